#pragma once
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Tells the host that the viewer has started: the first StartupMessage to start
// after process start, or after a viewer reset, sends ZEPHRON_STARTUP_COMPLETE, and
// at the end of that frame, once it is drawn, ZEPHRON_FIRST_FRAME.
class StartupMessage : public Engine::Component {
public:
    // True at process start and after ResetStartupFlag; false once the
    // announcement has been sent. Lives as long as the viewer.
    static inline Engine::PerWorld<bool> FIRST_START{true};

    // Rearms the announcement (the viewer reset does this before reloading).
    static void ResetStartupFlag() { FIRST_START = true; }

protected:
    void OnStart() override;

private:
    Engine::Routine FirstFrameCR();
};

}  // namespace KeltavoAR
