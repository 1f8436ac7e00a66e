#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

// A selectable muscle or bone (a body-part object). Gives the object its display
// name, switches its collider with the selected layer, and answers object
// selections: the tapped object stays at full strength (the name label, which hears
// the same selections, shows its name), the other objects of the shown layers dim to
// half strength, a second tap clears it.
class ObjectPropertyHandler : public Engine::Component {
public:
    static constexpr const char* TEXTURE_STATE_PARAM = "_TextureState";
    // The strength of dimmed objects.
    static constexpr float DIMMED_TEXTURE_STATE = 0.5f;

    // The layer the object belongs to (scene-configured).
    ARAPI::LayerType m_LayerType = ARAPI::LayerType::Skin;

    // Finds the collider (and disables it) and the renderer, subscribes to object
    // and layer selections and computes the display name. Once; later calls do nothing.
    void Init();
    // Disables and at once re-enables an enabled collider; a disabled one is left alone.
    void ToggleCollider();

    void OnObjectSelected(Engine::SceneObject* selection);
    void OnLayerSelectEvent(ARAPI::LayerType layerType);

    // Fills m_ObjectName from the scene object's name.
    void CalculateObjectName();
    // The display name of a scene-object name: side markers "_L"/"_R" become
    // "Left "/"Right ", the excluded words go, pieces are joined by spaces.
    static std::string DisplayName(std::string_view objectName);
    // The words removed from display names, in the order they are removed.
    static const std::vector<std::string>& ExcludedWords();

    const std::string& ObjectName() const { return m_ObjectName; }
    bool IsInitialised() const { return m_Init; }
    bool IsActiveLayer() const { return m_Active; }
    Engine::Collider* MeshCollider() const { return m_MeshCollider.Get(); }
    const Engine::MaterialPtr& SharedMaterial() const { return m_SharedMaterial; }
    // The body-part object selected now, shared by all handlers (none when none is).
    static Engine::SceneObject* SelectedObject() { return m_SelectedObject->Get(); }
    // Ends the object selection at once: no object selected, none dimmed (the label is
    // the selection's: Annotation::ClearObjectSelection hides it too).
    static void ClearSelection();

protected:
    void OnDestroyed() override;

private:
    Engine::Routine SetSelectionTo(Engine::Ref<Engine::SceneObject> target);
    Engine::Routine FadeAnimationCR(float textureValue);

    Engine::Ref<Engine::Collider> m_MeshCollider;
    std::string m_ObjectName;
    static inline Engine::PerWorld<std::unique_ptr<std::vector<std::string>>> m_ExcludedWords;
    Engine::MaterialPtr m_SharedMaterial;
    Engine::Ref<Engine::Renderer> m_Renderer;
    bool m_Init = false;
    Engine::EndOfFrame m_FrameDelay;
    bool m_Active = false;
    Engine::Subscriptions m_Subscriptions;  // from Init to destruction
    static inline Engine::PerWorld<Engine::Ref<Engine::SceneObject>> m_SelectedObject;
};

}  // namespace KeltavoAR
