#pragma once
#include "engine/app/Event.h"

// Reduced motion, for people whom motion on screen makes unwell: the host's switch
// (NATIVE_SET_REDUCED_MOTION), one value for the viewer that scene loads and resets
// leave as it is. While it is on, nothing spins by itself, the intro shows its end at
// once, camera and avatar moves land at once and fades take a tenth of their time.
struct ReducedMotion {
    static inline Engine::PerWorld<bool> s_On{false};

    static bool On() { return s_On; }
    // The seconds of a camera or avatar move: none (it lands at once) while it is on.
    static float MoveSeconds(float seconds) { return s_On ? 0.0f : seconds; }
    // The seconds of a fade: a tenth while it is on.
    static float FadeSeconds(float seconds) { return s_On ? seconds * 0.1f : seconds; }
};
