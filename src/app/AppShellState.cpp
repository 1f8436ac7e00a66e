/*
 * Puts the static flags, statistics and reset count back to their starting values, which no scene
 * load does by itself.
 */
#include "app/AppShellState.h"

#include "app/AppParam.h"
#include "app/FPSDisplay.h"
#include "app/OnLevelLoadNotifier.h"
#include "app/StartupMessage.h"

namespace KeltavoAR {

void ResetAppShellProcessState() {
    StartupMessage::ResetStartupFlag();
    OnLevelLoadNotifier::FIRST_LOAD = true;
    FPSDisplay::ResetProcessState();
    AppParam::ResetProcessState();
}

}  // namespace KeltavoAR
