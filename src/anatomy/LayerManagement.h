#pragma once
#include <map>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
struct TapGesture;
}

namespace KeltavoAR {

class BeamInAnimation;
class ObjectPropertyHandler;

// Shows one anatomy layer at a time: answers the host's layer selection by starting
// the beam-in component's layer transition and switching the three muscle depths,
// reports the selected layer, initialises every body-part object at start and
// refreshes their colliders on every short tap.
class LayerManagement : public Engine::Component {
public:
    // One muscle depth on both avatars (scene data).
    struct MuscularGroup {
        ARAPI::LayerType layerType = ARAPI::LayerType::Muscular_Superficial;
        Engine::Ref<Engine::SceneObject> m_MaleMuscle;
        Engine::Ref<Engine::SceneObject> m_FemaleMuscle;
        // Male first, then female.
        void SetActive(bool active) const;
    };

    // Scene-configured.
    Engine::Ref<BeamInAnimation> m_LayerAnimations;
    std::vector<MuscularGroup> m_MuscleGroups;
    std::vector<Engine::Ref<Engine::SceneObject>> m_MuscleParents;
    std::vector<Engine::Ref<Engine::SceneObject>> m_SkeletalParents;

    void OnLayerSelectEvent(ARAPI::LayerType layerType);
    void OnRequestSelectedLayerEvent();
    void OnTapCallBack(const Engine::TapGesture& tap);
    void OnSetMuscularLayerEvent(ARAPI::LayerType layerType);

    // For on-screen controls: the same as the host selecting the organ layer ("0"),
    // the superficial muscles ("2") or the skeleton ("1").
    void SelectOrgan();
    void SelectMuscular();
    void SelectSkeletal();

    ARAPI::LayerType SelectedLayer() const { return m_SelectedLayer; }
    const std::vector<ObjectPropertyHandler*>& MuscleObjects() const { return m_MuscleObjects; }
    const std::vector<ObjectPropertyHandler*>& SkeletalObjects() const { return m_SkeletalObjects; }

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    // Owned by their scene objects, which live in the same scene as this component.
    std::vector<ObjectPropertyHandler*> m_MuscleObjects;
    std::vector<ObjectPropertyHandler*> m_SkeletalObjects;
    std::map<ARAPI::LayerType, MuscularGroup> m_MuscleLayerDictionary;
    ARAPI::LayerType m_SelectedLayer = ARAPI::LayerType::Organ;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
