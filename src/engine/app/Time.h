#pragma once

namespace Engine {

// Frame time. Scaled values follow the time scale; unscaled ones are wall frame time.
// The clocks since the first frame are kept in double precision: in single
// precision a clock of 60 steps a second loses its hundredths after about a day and
// a half and stops after about four and a half days (a step below half its
// resolution), and every wait for seconds with it.
class Time {
public:
    static float FrameStep() { return s_FrameStep; }
    static float RealFrameStep() { return s_RealFrameStep; }
    // Scaled time at the start of this frame, since the first frame.
    static double SinceStart() { return s_Time; }
    static double UnscaledSinceStart() { return s_UnscaledTime; }
    static int FrameCount() { return s_FrameCount; }
    // The number of the last frame begun: this frame's while one runs, the previous one between frames.
    static int LastBegunFrame() { return s_InFrame ? s_FrameCount : s_FrameCount - 1; }
    static float Scale() { return s_Scale; }
    static void SetScale(float scale) { s_Scale = scale < 0.0f ? 0.0f : scale; }

    // Called by the frame loop: sets the frame's deltas from the unscaled step.
    static void BeginFrame(float unscaledDelta);
    // Called by the frame loop once a frame is finished.
    static void EndFrame();
    // Back to the state of a fresh process (tests).
    static void Reset();

private:
    static inline float s_FrameStep = 0.0f;
    static inline float s_RealFrameStep = 0.0f;
    static inline double s_Time = 0.0;
    static inline double s_UnscaledTime = 0.0;
    static inline float s_Scale = 1.0f;
    static inline int s_FrameCount = 0;
    static inline bool s_InFrame = false;
    static inline float s_PendingScaled = 0.0f;
    static inline float s_PendingUnscaled = 0.0f;
};

}  // namespace Engine
