#pragma once

namespace KeltavoAR {

// Back to the app shell's process-wide state of a fresh process: start-up and
// first-load flags, frame-rate statistics, waiting resets (tests).
void ResetAppShellProcessState();

}  // namespace KeltavoAR
