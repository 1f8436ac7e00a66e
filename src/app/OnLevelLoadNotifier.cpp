/*
 * Turns the engine's scene-loaded notifications into AR-mode calls to the host, chosen by build
 * index.
 */
#include "app/OnLevelLoadNotifier.h"

#include <fmt/format.h>

#include "app/SceneIndexes.h"
#include "bridge/ARAPI.h"
#include "engine/scene/SceneManager.h"

namespace KeltavoAR {


void OnLevelLoadNotifier::OnEnabled() {
    m_Subscriptions += Engine::SceneManager::SceneLoaded.SubscribeScoped(this, &OnLevelLoadNotifier::OnSceneLoaded);
}

void OnLevelLoadNotifier::OnDisabled() { m_Subscriptions.Clear(); }

void OnLevelLoadNotifier::OnSceneLoaded(int buildIndex) {
    // The flag is shared by all notifiers of the viewer, so a notifier in a later scene does not
    // swallow that scene's report.
    if (FIRST_LOAD) {
        FIRST_LOAD = false;
        return;
    }
    switch (buildIndex) {
        case AR_SCENE: ARAPI::EnterARMode(); break;
        case VIEWER_SCENE: ARAPI::LeaveARMode(); break;
        default: ARAPI::Log(fmt::format("Unrecognised level: {}", buildIndex), true); break;
    }
}

}  // namespace KeltavoAR
