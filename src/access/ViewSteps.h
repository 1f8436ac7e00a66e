#pragma once
#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneInstance.h"

namespace KeltavoAR {

class GestureManager;
class LayerManagement;
class StructureControl;

// The host's steps instead of gestures (NATIVE_STEP_VIEW), for people who use a screen
// reader's actions or keys rather than fingers: the avatar turns and the camera zooms
// by fixed steps through the gestures' own moves; a walk goes forward and back through
// the structures the layer shows, in the order of ARAPI::Structures(); the structure
// the walk is on is selected as a tap selects it, and the selection ends as a tap into
// empty space ends it.
class ViewSteps : public Engine::Component {
public:
    // ---- Scene-configured ----
    Engine::Ref<StructureControl> m_Structures;
    Engine::Ref<LayerManagement> m_LayerManagement;
    Engine::Ref<GestureManager> m_Gestures;

    // The scene's instance (none once it is destroyed; then the first in the scene).
    static ViewSteps* Instance();

    void OnStepViewEvent(ARAPI::ViewStep step);

    // The structure the walk is on, or -1 (none yet, or it is no longer reachable,
    // or the layer or the avatar changed since it got there).
    int WalkStructure() const;
    // Its place among the reachable structures, from 1, and how many they are; 0 and
    // their number while the walk is on none.
    std::pair<int, int> WalkPlaceAndCount() const;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Walk(bool forward);
    void SelectWalked();
    void Refuse(ARAPI::ViewStep step, const char* why) const;
    void MoveWalkTo(int structure);
    // The walk is on a structure of the layer and the avatar shown (reachable or not).
    bool SameWalk() const;

    static inline Engine::PerWorld<Engine::SceneInstance<ViewSteps>> m_Instance;
    int m_Walk = -1;
    ARAPI::LayerType m_WalkLayer = ARAPI::LayerType::Organ;
    ARAPI::Gender m_WalkGender = ARAPI::Gender::Male;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
