/*
 * Returns process-wide state to its starting values: the engine's own parts first, then the
 * clearers that other owners registered. The clearer list itself is kept, so a reset can be
 * repeated. A clearer must not register another one, since that could invalidate the loop over the
 * list.
 */
#include "engine/app/ProcessState.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

namespace {
// Made on first use: registrations run during static initialisation.
std::vector<ProcessState::Clearer>& Clearers() {
    static std::vector<ProcessState::Clearer> clearers;
    return clearers;
}
}  // namespace

bool ProcessState::Register(Clearer clear) {
    if (clear) Clearers().push_back(clear);
    return true;
}

void ProcessState::ResetToFresh() {
    Runtime::Get().Reset();
    SceneManager::ClearRegistry();
    MaterialLibrary::Clear();
    Application::RestoreDefaults();
    for (Clearer clear : Clearers()) clear();
}

}  // namespace Engine
