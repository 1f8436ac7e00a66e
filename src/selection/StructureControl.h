#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneInstance.h"

namespace KeltavoAR {

class CameraPoseControl;
class LayerManagement;

// Every structure of the avatar by the name hosts know it (ARAPI::Structures()): the
// host's focus on one (the camera flies to it, then it is selected), its own colours,
// its visibility, the isolation of some and the x-ray of the rest, and the report of
// taps that select or deselect one. On both avatars alike: a structure's colour,
// visibility and isolation hold for its object on each.
//
// Isolated structures are shown alone: the others are hidden while the x-ray is off
// (1), and drawn at the x-ray's opacity while it is on. The x-ray draws everything that
// is neither selected nor isolated at its opacity.
class StructureControl : public Engine::Component {
public:
    // One structure in the scene (scene data), in the order of ARAPI::Structures().
    struct Structure {
        Engine::Ref<Engine::SceneObject> male;    // its object on each avatar (none where it has none)
        Engine::Ref<Engine::SceneObject> female;
        glm::vec3 maleView{0.0f};                 // where the camera stands to show it, looking along +z
        glm::vec3 femaleView{0.0f};
        bool fromBehind = false;                  // it is shown from the back: the avatar turns half round
    };

    // ---- Scene-configured ----
    std::vector<Structure> m_Structures;
    Engine::Ref<LayerManagement> m_LayerManagement;
    Engine::Ref<CameraPoseControl> m_Camera;

    // The scene's instance (none once it is destroyed; then the first in the scene).
    static StructureControl* Instance();

    void OnFocusStructureEvent(int structure, int style, float seconds);
    void OnSetStructureColoursEvent(const ARAPI::StructureColourMap& colours);
    void OnSetStructureVisibilityEvent(const ARAPI::StructureFlagMap& visibility);
    void OnIsolateStructuresEvent(const ARAPI::StructureList& structures);
    void OnSetXRayEvent(float level);
    // The host puts the camera where it wants it: an organ selection ends where the
    // camera is, so that its own glide out does not take the camera away again.
    void OnSetCameraEvent(const ARAPI::CameraPose& pose, float seconds);
    void OnTapSelection(bool before, Engine::SceneObject* hit);

    // The structure of a scene object, or -1.
    int StructureOf(const Engine::SceneObject* object) const;
    // The muscle, bone or joint selected now (its name shown), or -1.
    int LabelledStructure() const;
    // Selects a muscle, bone or joint on the shown avatar as a tap on it does.
    void SelectObjectStructure(int structure);

    // ---- Without a finger ----
    // Whether a structure can be reached now: of the layer shown (the muscles of the
    // depth shown and those below it), on the shown avatar, not hidden by the host nor
    // left out of an isolation. Never the skin.
    bool Reachable(int structure) const;
    // Every reachable structure, in the order of ARAPI::Structures().
    std::vector<int> ReachableStructures() const;
    // Whether the structure is the one selected now: its organ, or the muscle, bone or
    // joint whose name is shown.
    bool IsSelected(int structure) const;
    // Selects a reachable structure as a tap on it selects it, at any zoom: the same
    // notifications and host messages (an organ is opened for selection first, as its
    // group opens when the camera comes close). False when it is not reachable.
    bool SelectAsTapped(int structure);

    // ---- What a person set, for the view state ----
    ARAPI::StructureColourMap Colours() const;  // in the order of the structures
    ARAPI::StructureList Hidden() const;
    ARAPI::StructureList Isolated() const;
    float XRay() const { return m_XRay; }
    void RestoreLook(const ARAPI::StructureColourMap& colours, const ARAPI::StructureList& hidden,
                     const ARAPI::StructureList& isolated, float xray);
    // Draws every structure as the state says now.
    void Apply();

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;

private:
    struct Piece {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::Renderer> renderer;
        int structure = -1;
    };
    Engine::SceneObject* OnShownAvatar(int structure) const;
    int FirstStructureOf(ARAPI::BodyParts organ) const;
    void SelectFocused(int structure);
    std::size_t Count() const;

    static inline Engine::PerWorld<Engine::SceneInstance<StructureControl>> m_Instance;
    std::vector<Piece> m_Pieces;
    std::unordered_map<const Engine::SceneObject*, int> m_ByObject;
    std::vector<std::optional<Engine::Color>> m_Colours;
    std::vector<bool> m_Hidden;
    std::vector<bool> m_Isolated;
    bool m_Isolating = false;
    float m_XRay = 1.0f;
    bool m_Dirty = true;
    ARAPI::BodyParts m_AppliedOrgan = ARAPI::BodyParts::none;
    int m_AppliedLabel = -1;
    // The organ object tapped or focused when its organ was selected.
    int m_OrganStructure = -1;
    // The selection when the tap being resolved began.
    ARAPI::BodyParts m_TapOrgan = ARAPI::BodyParts::none;
    int m_TapLabel = -1;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
