/*
 * Fixes a frame's scaled and unscaled steps when it begins and adds them to the clocks only when
 * it ends, so the clocks stand still during a frame.
 */
#include "engine/app/Time.h"

#include <cmath>

namespace Engine {

void Time::BeginFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0.0f) || !std::isfinite(unscaledDelta)) unscaledDelta = 0.0f;  // NaN, negative, infinite
    s_InFrame = true;
    s_RealFrameStep = unscaledDelta;
    s_FrameStep = unscaledDelta * s_Scale;
    // A scale changed during the frame therefore first counts in the next one.
    s_PendingScaled = s_FrameStep;
    s_PendingUnscaled = s_RealFrameStep;
}

void Time::EndFrame() {
    s_InFrame = false;
    s_Time += s_PendingScaled;
    s_UnscaledTime += s_PendingUnscaled;
    s_PendingScaled = s_PendingUnscaled = 0.0f;
    ++s_FrameCount;
}

void Time::Reset() {
    s_FrameStep = s_RealFrameStep = 0.0f;
    s_Time = s_UnscaledTime = 0.0;
    s_PendingScaled = s_PendingUnscaled = 0.0f;
    s_Scale = 1.0f;
    s_FrameCount = 0;
    s_InFrame = false;
}

}  // namespace Engine
