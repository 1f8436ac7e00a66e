#include "app/StartupMessage.h"

#include "bridge/ARAPI.h"

namespace KeltavoAR {


void StartupMessage::OnStart() {
    if (!FIRST_START) return;
    FIRST_START = false;
    ARAPI::StartupComplete();
    StartRoutine(FirstFrameCR());
}

Engine::Routine StartupMessage::FirstFrameCR() {
    // The end of the frame comes after its drawing (headless: after the frame has run).
    co_await Engine::EndOfFrame{};
    ARAPI::FirstFrame();
}

}  // namespace KeltavoAR
