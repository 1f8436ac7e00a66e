#pragma once
#include "engine/app/World.h"

namespace Engine {

// Frame time. Scaled values follow the time scale; unscaled ones are wall frame time.
// The clocks since the first frame are kept in double precision: in single
// precision a clock of 60 steps a second loses its hundredths after about a day and
// a half and stops after about four and a half days (a step below half its
// resolution), and every wait for seconds with it.
class Time {
public:
    static float FrameStep() { return S().frameStep; }
    static float RealFrameStep() { return S().realFrameStep; }
    // Scaled time at the start of this frame, since the first frame.
    static double SinceStart() { return S().time; }
    static double UnscaledSinceStart() { return S().unscaledTime; }
    static int FrameCount() { return S().frameCount; }
    // The number of the last frame begun: this frame's while one runs, the previous one between frames.
    static int LastBegunFrame() { return S().inFrame ? S().frameCount : S().frameCount - 1; }
    static float Scale() { return S().scale; }
    static void SetScale(float scale) { S().scale = scale < 0.0f ? 0.0f : scale; }

    // Called by the frame loop: sets the frame's deltas from the unscaled step.
    static void BeginFrame(float unscaledDelta);
    // Called by the frame loop once a frame is finished.
    static void EndFrame();
    // Back to time zero, scale 1.
    static void Reset() { S() = State{}; }

    // A world's clock.
    struct State {
        float frameStep = 0.0f;
        float realFrameStep = 0.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        float scale = 1.0f;
        int frameCount = 0;
        bool inFrame = false;
        float pendingScaled = 0.0f;
        float pendingUnscaled = 0.0f;
    };

private:
    static State& S() { return World::Current().Part<State>(); }
};

}  // namespace Engine
