#include "engine/app/Time.h"

#include <cmath>

namespace Engine {

void Time::BeginFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0.0f) || !std::isfinite(unscaledDelta)) unscaledDelta = 0.0f;  // NaN, negative, infinite
    State& s = S();
    s.inFrame = true;
    s.realFrameStep = unscaledDelta;
    s.frameStep = unscaledDelta * s.scale;
    s.pendingScaled = s.frameStep;
    s.pendingUnscaled = s.realFrameStep;
}

void Time::EndFrame() {
    State& s = S();
    s.inFrame = false;
    s.time += s.pendingScaled;
    s.unscaledTime += s.pendingUnscaled;
    s.pendingScaled = s.pendingUnscaled = 0.0f;
    ++s.frameCount;
}

}  // namespace Engine
