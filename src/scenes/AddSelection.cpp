/*
 * Wires body-part picking into a built scene by reading what earlier steps placed there. Organ
 * pieces first get handlers that carry their body part; the groups then gather those handlers by
 * part, take their colliders from the pieces' world bounds and their thresholds from the camera
 * anchors. The main group of each avatar goes to the ModelSelectionManager. The tutorials come
 * last, with a list of the scene's buttons taken at that moment. Avatars, camera anchors and
 * buttons must therefore exist before AddSelection runs, since nothing here looks for them again.
 */
#include "scenes/AddSelection.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "anatomy/ARGenderManager.h"
#include "anatomy/ChangeRenderOrder.h"
#include "app/SceneIndexes.h"
#include "camera/CameraManager.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/UIBuilding.h"
#include "scenes/avatar/AvatarBuilder.h"
#include "scenes/avatar/AvatarParts.h"
#include "selection/ModelSelectionBehaviour.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/SelectionGroup.h"
#include "tutorials/PinchToZoomTutorial.h"
#include "tutorials/TapToSelectTutorial.h"

namespace Zephron {

using Engine::SceneObject;
using KeltavoAR::OrganPropertyHandler;
using KeltavoAR::SelectionGroup;
using BodyParts = ARAPI::BodyParts;

namespace {

// Below the app shell's canvas, so the AR button and the cover stay on top.
constexpr int TUTORIAL_CANVAS_ORDER = 50;
// How far the group thresholds reach beyond the farthest camera anchor of their organs.
constexpr float THRESHOLD_MARGIN = 0.15f;
// How much a group's box is larger than its organs.
constexpr float GROUP_PADDING = 0.02f;

// One group to build: the name serves both the scene object and m_GroupName, and the organs select
// handlers by m_BodyPart. A listed part that the avatar lacks simply adds no member.
struct GroupPlan {
    const char* name;
    std::vector<BodyParts> organs;
};

// Each part is listed in one group, so a handler joins at most one of these besides the avatar's
// main group. The table is built on the first call and shared by reference afterwards.
const std::array<GroupPlan, 4>& Groups() {
    static const std::array<GroupPlan, 4> groups = {{
        {"Head", {BodyParts::brain, BodyParts::thyroid}},
        {"Chest", {BodyParts::heart, BodyParts::lungs}},
        {"Abdomen", {BodyParts::stomach, BodyParts::liver, BodyParts::bowels, BodyParts::pancreas, BodyParts::kidneys}},
        {"Pelvis", {BodyParts::bladder, BodyParts::prostate}},
    }};
    return groups;
}

// The camera anchors of a body part on an avatar (none without a camera manager).
std::vector<glm::vec3> AnchorPositions(const KeltavoAR::CameraManager* camera, BodyParts part, AvatarGender gender) {
    std::vector<glm::vec3> out;
    if (!camera) return out;
    // Records are matched by part, and each one holds an anchor for either avatar, so the gender
    // picks which of the two is read. An unset anchor is skipped.
    for (const KeltavoAR::CameraTargetObject& record : camera->m_Targets) {
        if (record.targetType != part) continue;
        const Engine::Ref<SceneObject>& anchor = gender == AvatarGender::Male ? record.target : record.femaleTarget;
        if (anchor) out.push_back(anchor->GetTransform().Position());
    }
    return out;
}

// An organ handler on every organ piece of one avatar; returned by body part.
std::vector<OrganPropertyHandler*> AddOrganHandlers(SceneObject& organs, AvatarGender gender) {
    std::vector<OrganPropertyHandler*> handlers;
    for (SceneObject* piece : organs.Children()) {
        // The lookup goes by object name and gender, so renaming a piece without its part entry
        // leaves it with no handler, and hence outside the groups.
        const AvatarPart* part = FindAvatarPart(piece->Name(), gender);
        if (!part || part->info->layer != AvatarLayerType::Organ) continue;
        auto* handler = piece->Attach<OrganPropertyHandler>();
        handler->m_OrganName = part->info->baseName;  // both lungs are one organ, so are both kidneys
        // The cast carries the number over unchanged, so AvatarBodyPart and BodyParts must keep
        // the same values for the same parts.
        handler->m_BodyPart = static_cast<BodyParts>(part->info->bodyPart);
        handlers.push_back(handler);
    }
    return handlers;
}

// The head, chest, abdomen and pelvis groups of one avatar, then its main group over
// every organ (no collider of its own, a threshold it never passes).
SelectionGroup* AddGroups(Engine::Scene& scene, SceneObject& root, const std::vector<OrganPropertyHandler*>& organs,
                          const KeltavoAR::CameraManager* camera, AvatarGender gender) {
    // The groups hang under the avatar's root, so they belong to that avatar's part of the scene
    // tree.
    SceneObject* holder = scene.CreateObject("SelectionGroups", &root);
    for (const GroupPlan& plan : Groups()) {
        std::vector<OrganPropertyHandler*> members;
        for (OrganPropertyHandler* o : organs)
            if (std::find(plan.organs.begin(), plan.organs.end(), o->m_BodyPart) != plan.organs.end()) members.push_back(o);
        // Without members there would be no bounds to size a collider from, so the group is left
        // out.
        if (members.empty()) continue;
        Engine::Bounds box;
        bool first = true;
        for (OrganPropertyHandler* o : members) {
            const Engine::Renderer* r = o->Owner().FindComponent<Engine::Renderer>();
            // An organ without a renderer does not widen the box, yet it still becomes a member
            // below.
            if (!r) continue;
            const Engine::Bounds b = r->WorldBounds();
            // The first real bounds replace the default box; encapsulating into the default would
            // mix its own extent into the result.
            if (first) box = b;
            else box.Encapsulate(b);
            first = false;
        }
        SceneObject* object = scene.CreateObject(plan.name, holder);
        object->SetLayer(std::string_view("3DBodyParts"));
        object->GetTransform().SetPosition(box.center);
        // The object already stands at the box's centre, so the collider's own offset is zero. The
        // padding counts twice because it applies to both sides: a box 0.30 wide gets a collider
        // 0.34 wide.
        object->Attach<Engine::BoxCollider>(glm::vec3(0.0f), box.Size() + glm::vec3(2.0f * GROUP_PADDING));
        auto* group = object->Attach<SelectionGroup>();
        group->m_GroupName = plan.name;
        float threshold = 0.0f;
        for (OrganPropertyHandler* o : members) {
            group->m_Organs.emplace_back(o);
            // The camera looks along +z from in front, so an anchor has a smaller z than the box
            // and the difference is its distance. With the box centre at z = 0.02 and anchors at
            // -0.60 and -0.85, the distances are 0.62 and 0.87; the larger wins and the margin
            // makes it 1.02.
            for (const glm::vec3& anchor : AnchorPositions(camera, o->m_BodyPart, gender))
                threshold = std::max(threshold, box.center.z - anchor.z);
        }
        // With no anchors found the threshold is the margin alone, 0.15.
        group->m_ThresholdDistance = threshold + THRESHOLD_MARGIN;
    }
    SceneObject* mainObject = scene.CreateObject(gender == AvatarGender::Male ? "MaleGroup" : "FemaleGroup", holder);
    auto* main = mainObject->Attach<SelectionGroup>();
    main->m_GroupName = gender == AvatarGender::Male ? "Male" : "Female";
    // This takes the full handler list, so organs that no plan names are still reached through the
    // main group.
    for (OrganPropertyHandler* o : organs) main->m_Organs.emplace_back(o);
    main->m_ThresholdDistance = 0.0f;
    return main;
}

// Makes an image centred on its parent, with the position as an offset from the middle, and
// returns the component for a tutorial to hold. The object is switched off only after it is fully
// set up.
Engine::UIImage* AddImage(Engine::Scene& scene, const char* name, SceneObject* parent, const char* image,
                          glm::vec2 position, glm::vec2 size, const Engine::Color& colour) {
    SceneObject* o = AddUIObject(scene, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* picture = o->Attach<Engine::UIImage>();
    picture->SetImageName(image);
    picture->SetColor(colour);
    picture->SetHitTestTarget(false);  // a tutorial's images never keep a tap from the body
    o->SetActive(false);               // shown by their tutorial
    return picture;
}

// Collects the buttons present at the time of the call; one added to the scene later is not in the
// list.
std::vector<Engine::Ref<Engine::UIButton>> SceneButtons(const Engine::Scene& scene) {
    std::vector<Engine::Ref<Engine::UIButton>> buttons;
    for (Engine::Component* c : scene.Components())
        if (auto* b = dynamic_cast<Engine::UIButton*>(c)) buttons.emplace_back(b);
    return buttons;
}

void AddTutorials(Engine::Scene& scene) {
    namespace N = SelectionObjects;
    // Both tutorials receive this same list, so it is gathered once, ahead of them.
    const std::vector<Engine::Ref<Engine::UIButton>> buttons = SceneButtons(scene);
    SceneObject* canvas = scene.CreateObject(N::TutorialCanvas);
    canvas->Attach<Engine::UICanvas>()->SetSortOrder(TUTORIAL_CANVAS_ORDER);
    SceneObject* area = scene.CreateObject(N::TutorialArea, canvas);
    Engine::UIRect& areaRect = Engine::EnsureRect(*area);
    areaRect.Stretch();
    // The centre pivot matches the 0.5 anchors of the objects below, so their positions count from
    // the middle of the area.
    areaRect.SetPivot({0.5f, 0.5f});

    // The marker is a 1 by 1 holder; its two images carry the visible size and sit at its centre.
    SceneObject* marker = AddUIObject(scene, N::SelectionMarker, area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
    auto* select = marker->Attach<KeltavoAR::TapToSelectTutorial>();
    select->m_MainSprite = AddImage(scene, "Marker", marker, "Circle", {0, 0}, {48, 48}, {1.0f, 0.85f, 0.2f, 0.85f});
    select->m_MaskSprite = AddImage(scene, "MarkerRing", marker, "Ring", {0, 0}, {48, 48}, {1.0f, 1.0f, 1.0f, 0.9f});
    select->m_TargetSize = 1.6f;
    select->m_ParentRectTransform = &areaRect;
    select->m_UIButtons = buttons;

    SceneObject* fingers = AddUIObject(scene, N::ZoomFingers, area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
    auto* pinch = fingers->Attach<KeltavoAR::PinchToZoomTutorial>();
    pinch->m_UpperSprite = AddImage(scene, "UpperFinger", fingers, "Circle", {40, 40}, {90, 90}, Engine::Color::White());
    pinch->m_LowerSprite = AddImage(scene, "LowerFinger", fingers, "Circle", {-40, -40}, {90, 90}, Engine::Color::White());
    // The targets lie on the same diagonal as the finger images and mirror each other about the
    // centre. From start to target the gap between them grows on each axis from 80 (40 to -40) to
    // 440 (220 to -220).
    SceneObject* upperTarget = scene.CreateObject("UpperFingerTarget", fingers);
    upperTarget->GetTransform().SetLocalPosition({220, 220, 0});
    SceneObject* lowerTarget = scene.CreateObject("LowerFingerTarget", fingers);
    lowerTarget->GetTransform().SetLocalPosition({-220, -220, 0});
    pinch->m_UpperTargetPos = upperTarget;
    pinch->m_LowerTargetPos = lowerTarget;
    pinch->m_UIButtons = buttons;
}

}  // namespace

// An avatar that is not found is passed on as null to the managers and gets no handlers or groups.
void AddSelection(Engine::Scene& scene, int buildIndex) {
    SceneObject* maleRoot = scene.FindObject(AvatarGroups::MaleRoot);
    SceneObject* femaleRoot = scene.FindObject(AvatarGroups::FemaleRoot);
    const KeltavoAR::CameraManager* camera = nullptr;
    // The cast overwrites camera on every pass, so after the loop it holds the first camera
    // manager, or null if there is none.
    for (Engine::Component* c : scene.Components())
        if ((camera = dynamic_cast<KeltavoAR::CameraManager*>(c))) break;

    SceneObject* object = scene.CreateObject(SelectionObjects::Manager);
    // Fields may be set after Attach because creation callbacks run once the whole scene is built.
    auto* manager = object->Attach<KeltavoAR::ModelSelectionManager>();
    manager->m_RequiredZoomFactor = REQUIRED_ZOOM;
    manager->IsAr = buildIndex == KeltavoAR::AR_SCENE;
    manager->m_MaleAvatar = maleRoot;
    manager->m_FemaleAvatar = femaleRoot;
    const std::array<std::pair<SceneObject*, AvatarGender>, 2> avatars = {{{maleRoot, AvatarGender::Male},
                                                                            {femaleRoot, AvatarGender::Female}}};
    for (const auto& [root, gender] : avatars) {
        if (!root) continue;
        SceneObject* organs = root->FindChild(AvatarGroups::Organs);
        if (!organs) continue;
        // The handlers are made as an argument, so they exist with their body parts set before
        // AddGroups sorts them.
        SelectionGroup* main = AddGroups(scene, *root, AddOrganHandlers(*organs, gender), camera, gender);
        if (gender == AvatarGender::Male) manager->m_MainMaleSelectionGroup = main;
        else manager->m_MainFemaleSelectionGroup = main;
    }

    // The tapped body part's name goes to the log ("Inside modelSelect" and the name).
    object->Attach<KeltavoAR::ModelSelectionBehaviour>()->isAR = buildIndex == KeltavoAR::AR_SCENE;

    auto* gender = object->Attach<KeltavoAR::ARGenderManager>();
    gender->m_MaleAvatar = maleRoot;
    gender->m_FemaleAvatar = femaleRoot;

    // The D key puts the organs back into opaque rendering (a debugging aid).
    auto* renderOrder = object->Attach<KeltavoAR::ChangeRenderOrder>();
    renderOrder->m_Materials = AvatarLayerMaterials(AvatarLayerType::Organ);

    // The button list is gathered inside this call, so buttons have to be added before it.
    AddTutorials(scene);
}

}  // namespace Zephron
