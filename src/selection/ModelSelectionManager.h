#pragma once
#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/physics/RayHit.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/touch/GestureRecogniser.h"
#include "state/SelectedAvatarGender.h"
#include "state/ObjectSelection.h"

#include <glm/glm.hpp>

namespace KeltavoAR {

class SelectionGroup;

// Turns taps on the 3D view into the selection notifications: a short tap is held back
// 0.3 s so a double tap can cancel it, then a ray from the main camera through the
// tapped point is cast into the "3DBodyParts" colliders. Also holds the avatar gender
// and the zoom gate for selection, and switches the two avatars.
class ModelSelectionManager : public Engine::Component {
public:
    using SelectionGroupEvents = Engine::Event<const Engine::RayHit&>;
    using OragnSelectionEvents = Engine::Event<Engine::SceneObject*>;
    using ObjectSelectionEvent = Engine::Event<Engine::SceneObject*>;

    // A tap hit a selection group, or nothing (then with an empty hit record).
    static inline Engine::PerWorld<SelectionGroupEvents> OnGroupSelected;
    // The organ object a tap hit, or none.
    static inline Engine::PerWorld<OragnSelectionEvents> OnOrganSelected;
    // The body-part object a tap hit, or none; the event itself lives in ObjectSelection,
    // which the anatomy hears too.
    static inline Engine::PerWorld<ObjectSelectionEvent>& OnObjectSelected = ObjectSelection::s_Event;
    // Raised around the notifications of one tap: before them (true) and after them
    // (false), with the object the tap hit (none when it hit nothing).
    static inline Engine::PerWorld<Engine::Event<bool, Engine::SceneObject*>> OnTapSelection;

    // The selected avatar gender; survives scene changes and resets. The value itself
    // lives in SelectedAvatarGender, which the camera and the anatomy read too.
    static inline Engine::PerWorld<ARAPI::Gender>& s_Gender = SelectedAvatarGender::s_Value;

    // Scene-configured.
    Engine::Ref<Engine::SceneObject> m_MaleAvatar;
    Engine::Ref<Engine::SceneObject> m_FemaleAvatar;
    Engine::Ref<SelectionGroup> m_MainMaleSelectionGroup;
    Engine::Ref<SelectionGroup> m_MainFemaleSelectionGroup;
    bool IsAr = false;                  // the AR scene: taps select at any zoom
    float m_RequiredZoomFactor = 0.0f;  // zoom percentage at or above which taps select

    // The manager of the current scene (a destroyed one counts as none; then the first
    // one in the scene is looked up and kept).
    static ModelSelectionManager* Instance();
    static ARAPI::Gender SelectedGender();
    float RequiredZoom() const { return m_RequiredZoomFactor; }
    // Whether the zoom is high enough for taps to select.
    bool IsValiedForSelection() const;
    int LayerMask() const { return m_LayerMask; }

    void SelectAvatarGender(ARAPI::Gender gender);
    void OnTapPressed(const glm::vec3& screenPosition);
    // The notifications of a tap that hit a body-part object (not a selection group), or
    // of a tap into empty space for none, whatever the zoom: a selection made without
    // a finger (the host's view steps).
    static void TapOn(Engine::SceneObject* object);
    void OnDeSelectOrganEvent();
    static bool IsPointerOverUIObject();

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void TouchInput();
    void OnTapCallBack(const Engine::TapGesture& tap);
    void CallbackDoubleTap(const Engine::TapGesture& tap);
    Engine::Routine TapWait(Engine::TapGesture tap);

    static inline Engine::PerWorld<Engine::Ref<ModelSelectionManager>> m_Instance;
    int m_LayerMask = -1;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
