#include "app/StartupMessage.h"

#include "bridge/ARAPI.h"

namespace KeltavoAR {


void StartupMessage::OnStart() {
    if (!FIRST_START) return;
    FIRST_START = false;
    ARAPI::StartupComplete();
}

}  // namespace KeltavoAR
