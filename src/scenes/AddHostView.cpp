/*
 * Connects the host's view requests to a scene that is already built. The avatars' part table is
 * expanded into one flat list of structures, which goes to the bridge; a second walk over the same
 * table finds each structure's object on both avatars and works out where the camera stands for
 * it. The results go to components on one new object, which share the camera control and the layer
 * management. The scene's other components are looked up here, not created, so they must exist
 * before this runs.
 */
#include "scenes/AddHostView.h"

#include <cctype>
#include <string>

#include "anatomy/BeamInAnimation.h"
#include "anatomy/LayerManagement.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "anatomy/OrganZoomDetail.h"
#include "anatomy/ZoomEffectParam.h"
#include "camera/CameraManager.h"
#include "camera/CameraPoseControl.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"
#include "input/GestureActions.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/CameraAnchors.h"
#include "scenes/avatar/AvatarParts.h"
#include "selection/StructureControl.h"
#include "selection/ViewStateKeeper.h"

namespace Zephron {

using Engine::SceneObject;
using Layer = ARAPI::LayerType;

namespace {

// How far behind the pivot a structure's centre must lie to be shown from the back.
constexpr float BEHIND_DEPTH = 0.02f;

// The cast to unsigned char is needed because std::isspace is undefined for negative char values,
// which bytes beyond ASCII can be. Text of nothing but spaces comes back empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
    return text;
}

// Muscles and bones show the label of their objects; organs and the skin, which show
// none, are named the same way, with the side first.
std::string ShownName(const AvatarPartInfo& info, bool right) {
    if (info.layer != Layer::Organ && info.layer != Layer::Skin)
        return Trimmed(KeltavoAR::ObjectPropertyHandler::DisplayName(AvatarStructureName(info, right)));
    // The side is put in front here, so the label is made from the base name, which carries no
    // side: a pair shown as "Kidney" would give "Left Kidney" and "Right Kidney". A single piece
    // returns without a prefix.
    const std::string name = Trimmed(KeltavoAR::ObjectPropertyHandler::DisplayName(info.baseName));
    if (info.side != AvatarSide::Pair) return name;
    return (right ? "Right " : "Left ") + name;
}

// Returns the first component in the scene's order that is a T or derived from it, or null when
// there is none, so with several of a kind the earliest one wins.
template <class T>
T* FindInScene(const Engine::Scene& scene) {
    for (Engine::Component* c : scene.Components())
        if (auto* found = dynamic_cast<T*>(c)) return found;
    return nullptr;
}

// Where the camera stands to show one structure's object, looking along +z.
glm::vec3 ViewOf(const ARAPI::StructureInfo& info, SceneObject* object, AvatarGender gender, bool fromBehind,
                 const AnchorView& view) {
    Engine::Bounds world;
    if (info.layer == Layer::Organ || info.layer == Layer::Skin) {
        // What the organ's own camera anchor shows (both lungs, both kidneys); the whole
        // body for the skin. The pieces stand in their avatar's own space.
        const Engine::Bounds local = AvatarPartBounds(gender, info.bodyPart);
        world = local;
        // Only the centre is moved into world space and the size stays as it was, which holds as
        // long as the avatar is neither scaled nor turned while the scene is built.
        world.center = object->GetTransform().PointToWorld(local.center);
    } else if (const Engine::Renderer* renderer = object->FindComponent<Engine::Renderer>()) {
        world = renderer->WorldBounds();
    }
    // The bounds are taken with the avatar facing the camera, so a structure shown from the back
    // needs them turned first; otherwise the camera would be placed for the wrong side.
    if (fromBehind) world = TurnedHalfWay(world);
    return AnchorPosition(world, view);
}

}  // namespace

// Walks the part table in order and adds one entry for a single piece and two for a pair, left
// first. AddHostView counts through the result with the same loops, so a change to the order or to
// the pair test here must be made there as well.
std::vector<ARAPI::StructureInfo> AvatarStructures() {
    std::vector<ARAPI::StructureInfo> out;
    for (const AvatarPartInfo& info : AvatarPartTable()) {
        ARAPI::StructureInfo s;
        s.layer = info.layer;
        s.bodyPart = info.bodyPart;
        s.genders = info.genders == AvatarGenders::Both       ? ARAPI::StructureGenders::Both
                    : info.genders == AvatarGenders::MaleOnly ? ARAPI::StructureGenders::Male
                                                              : ARAPI::StructureGenders::Female;
        // The same record serves both sides: layer, body part and genders stay, and only the two
        // names are replaced before each copy is added.
        for (bool right : {false, true}) {
            if (right && info.side != AvatarSide::Pair) break;
            s.name = AvatarStructureName(info, right);
            s.displayName = ShownName(info, right);
            out.push_back(s);
        }
    }
    return out;
}

void AddHostView(Engine::Scene& scene) {
    const std::vector<ARAPI::StructureInfo> structures = AvatarStructures();
    ARAPI::SetStructures(structures);

    SceneObject* maleRoot = scene.FindObject(AvatarGroups::MaleRoot);
    SceneObject* femaleRoot = scene.FindObject(AvatarGroups::FemaleRoot);
    SceneObject* pivot = scene.FindObject(AVATAR_PIVOT_NAME);
    const SceneObject* cameraObject = scene.FindObject(MAIN_CAMERA_NAME);
    const Engine::Camera* cam = cameraObject ? cameraObject->FindComponent<Engine::Camera>() : nullptr;
    const AnchorView view{cam ? cam->FieldOfView() : 40.0f, 9.0f / 16.0f};
    auto* rotation = pivot ? pivot->FindComponent<KeltavoAR::TouchRotationBehaviour>() : nullptr;

    SceneObject* holder = scene.CreateObject(HOST_VIEW_NAME);
    auto* camera = holder->Attach<KeltavoAR::CameraPoseControl>();
    camera->m_RotationBehaviour = rotation;

    auto* control = holder->Attach<KeltavoAR::StructureControl>();
    control->m_LayerManagement = FindInScene<KeltavoAR::LayerManagement>(scene);
    control->m_Camera = camera;
    // The pieces of each avatar by their structure name.
    const auto pieceOf = [](SceneObject* root, AvatarGender gender, const AvatarPartInfo& info, bool right) -> SceneObject* {
        // Null when the avatar is missing, lacks the part, or has no object of that name. Only
        // direct children of the listed groups are compared, so a piece nested deeper or in
        // another group is not found.
        if (!root || !AvatarHasPart(info, gender)) return nullptr;
        const std::string name = AvatarObjectName(info, gender, right);
        for (SceneObject* group : {root, root->FindChild(AvatarGroups::Organs), root->FindChild(AvatarGroups::Skeleton),
                                   root->FindChild("Muscles/Superficial"), root->FindChild("Muscles/Intermediate"),
                                   root->FindChild("Muscles/Deep")})
            if (group)
                for (SceneObject* child : group->Children())
                    if (child->Name() == name) return child;
        return nullptr;
    };
    std::size_t index = 0;
    for (const AvatarPartInfo& info : AvatarPartTable()) {
        for (bool right : {false, true}) {
            if (right && info.side != AvatarSide::Pair) break;
            // The index advances once for each entry that AvatarStructures made, which keeps the
            // table row, the side and the structure in step.
            const ARAPI::StructureInfo& s = structures[index++];
            KeltavoAR::StructureControl::Structure entry;
            SceneObject* male = pieceOf(maleRoot, AvatarGender::Male, info, right);
            SceneObject* female = pieceOf(femaleRoot, AvatarGender::Female, info, right);
            entry.male = male;
            entry.female = female;
            // One object decides the viewing side for both avatars: the male piece, or the female
            // one where the male has none.
            SceneObject* reference = male ? male : female;
            const Engine::Renderer* renderer = reference ? reference->FindComponent<Engine::Renderer>() : nullptr;
            // The avatar faces -z, towards the camera, so a larger z lies nearer its back. A bone
            // or muscle centred at z = 0.05 is shown from behind, one at 0.01 from the front.
            // Without a renderer it is shown from the front.
            entry.fromBehind = s.layer == Layer::Organ ? s.bodyPart == ARAPI::BodyParts::kidneys
                               : s.layer == Layer::Skin ? false
                                                        : renderer && renderer->WorldBounds().center.z > BEHIND_DEPTH;
            if (male) entry.maleView = ViewOf(s, male, AvatarGender::Male, entry.fromBehind, view);
            if (female) entry.femaleView = ViewOf(s, female, AvatarGender::Female, entry.fromBehind, view);
            control->m_Structures.push_back(entry);
        }
    }

    auto* keeper = holder->Attach<KeltavoAR::ViewStateKeeper>();
    keeper->m_LayerAnimations = FindInScene<KeltavoAR::BeamInAnimation>(scene);
    keeper->m_LayerManagement = control->m_LayerManagement;
    keeper->m_OrganZoomDetail = FindInScene<KeltavoAR::OrganZoomDetail>(scene);
    keeper->m_SurfaceDetail = FindInScene<KeltavoAR::ZoomEffectParam>(scene);
    keeper->m_Structures = control;
    keeper->m_Camera = camera;
    keeper->m_CameraManager = FindInScene<KeltavoAR::CameraManager>(scene);
    keeper->m_Gestures = FindInScene<KeltavoAR::GestureManager>(scene);
    keeper->m_GestureActions = FindInScene<KeltavoAR::GestureActions>(scene);
    keeper->m_Rotation = rotation;
    // Adds up to six groups for each avatar, the male's first and the muscle group before its
    // three depths. Groups that are not found are skipped, so positions in the list are not fixed.
    for (SceneObject* root : {maleRoot, femaleRoot}) {
        if (!root) continue;
        for (const char* path : {AvatarGroups::Organs, AvatarGroups::Skeleton, AvatarGroups::Muscles, "Muscles/Superficial",
                                 "Muscles/Intermediate", "Muscles/Deep"})
            if (SceneObject* group = root->FindChild(path)) keeper->m_Groups.push_back(group);
    }
}

}  // namespace Zephron
