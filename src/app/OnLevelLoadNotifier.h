#pragma once
#include "engine/app/Event.h"
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Reports scene changes to the host: loading the AR scene (build index 1) enters
// AR mode, loading the viewer scene (0) leaves it. The first scene of the viewer
// is not reported. Listens to the engine's scene-loaded notification while enabled.
class OnLevelLoadNotifier : public Engine::Component {
public:
    // True at process start; false after the first scene-loaded notification.
    static inline Engine::PerWorld<bool> FIRST_LOAD{true};

    // A scene-loaded notification with the loaded scene's build index.
    void OnSceneLoaded(int buildIndex);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Engine::Subscriptions m_Subscriptions;  // while enabled
};

}  // namespace KeltavoAR
