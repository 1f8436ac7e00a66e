/*
 * Reports completed start-up to the host once, then stays silent on later scene loads until the
 * static flag is reset.
 */
#include "app/StartupMessage.h"

#include "bridge/ARAPI.h"
#include "engine/app/ProcessState.h"

namespace KeltavoAR {

namespace {
[[maybe_unused]] const bool cleared = Engine::ProcessState::Register(&StartupMessage::ResetStartupFlag);
}  // namespace

void StartupMessage::OnStart() {
    if (!FIRST_START) return;
    FIRST_START = false;
    ARAPI::StartupComplete();
}

}  // namespace KeltavoAR
