#pragma once

namespace Engine {

// Values that live for the whole process and outlive scenes: the engine's frame
// state, its scene registry, material library and application settings, and the
// static values of the system's own classes (flags, statistics, events). A fresh
// process has them as they start; ResetToFresh puts all of them back in one place
// (tests, the fuzz target, each session of the headless runner).
//
// Owners outside the engine register a clearer from the source file that holds the
// values, so every value that is linked into a program is also cleared:
//     [[maybe_unused]] const bool cleared = Engine::ProcessState::Register(&Owner::ClearProcessState);
class ProcessState {
public:
    using Clearer = void (*)();

    // Adds a clearer (run after the engine's own state is reset, in the order of
    // registration); returns true so that it can initialise a static.
    static bool Register(Clearer clear);
    // Back to a fresh process: the scene is unloaded (its components are destroyed and
    // unsubscribe), routines, time, input, the inbox, the scene registry, the material
    // library and the application settings are reset, then every clearer runs.
    static void ResetToFresh();
};

}  // namespace Engine
