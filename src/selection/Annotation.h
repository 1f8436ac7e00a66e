#pragma once
#include <string>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Engine {
class Collider;
class Renderer;
class UIText;
}  // namespace Engine

namespace KeltavoAR {

// The floating name label of the 3D view. A selected body-part object shows its name
// here; after every frame's updates the label is placed on the line from the camera
// to the centre of the object's drawn bounds, a fixed distance in front of the
// camera, so it stays over the object; where that would put part of it off the
// screen, it is moved sideways (at the same depth) until the whole label is on screen.
// A second tap on the object, deselection, a layer or a gender change hides it.
class Annotation : public Engine::Component {
public:
    // ---- Scene-configured (found among the children when not set) ----
    Engine::Ref<Engine::UIText> m_label;
    Engine::Ref<Engine::SceneObject> m_BackGround;
    float m_DistanceToCamera = 0.5f;

    // The label of the current scene (a destroyed one counts as none).
    static Annotation* Instance();
    // Ends the body-part object selection at once (ObjectPropertyHandler::ClearSelection)
    // and hides the label.
    static void ClearObjectSelection();

    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool active) { m_IsActive = active; }

    // Shows a_Name over the target's object; nothing without a name, text or background.
    void EnableAnnotation(Engine::Collider* target, const std::string& a_Name);
    void DisableAnnotation();
    // One world unit in front of the main camera.
    void Relocate();

    void OnLayerSelectEvent(ARAPI::LayerType layerType);
    void OnSetAvatarGenderEvent(ARAPI::Gender avatarGender);
    void OnObjectSelected(Engine::SceneObject* selection);
    // A body-part object (muscle or bone) a tap hit, or none: a body part of the shown
    // layers shows its name, or hides it when it was the selected one.
    void OnBodyPartSelected(Engine::SceneObject* selection);

    const Engine::Renderer* AttachedObject() const { return m_AttachedObject.Get(); }

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;

private:
    // Moves the label (a world canvas on this object) parallel to the screen so that
    // its whole rectangle is on screen; centred on an axis where it is larger than the screen.
    void KeepOnScreen();

    static inline Engine::PerWorld<Engine::Ref<Annotation>> m_Instance;

    bool m_IsActive = false;
    Engine::Ref<Engine::Renderer> m_AttachedObject;
    Engine::Ref<Engine::SceneObject> m_MainCamera;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
