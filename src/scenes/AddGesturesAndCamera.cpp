#include "scenes/AddGesturesAndCamera.h"

#include <string>

#include "camera/CameraManager.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/view/Camera.h"
#include "input/GestureActions.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/CameraAnchors.h"
#include "scenes/UIBuilding.h"
#include "scenes/avatar/AvatarParts.h"
#include "selection/Annotation.h"

namespace Zephron {

namespace {

// The feel of the phone: a finger drag across the screen turns the avatar by half a
// turn, and panning moves the view about as far as the finger moves, with a short glide.
void ConfigureRotation(KeltavoAR::TouchRotationBehaviour& rotation) {
    rotation.m_RotationSpeed = 180.0f;
    rotation.m_MomentumLossMultiplier = 300.0f;  // a flick coasts for about half a second
}

void ConfigureGestures(KeltavoAR::GestureManager& gestures) {
    gestures.m_CameraPanSpeed = 0.4f;
    gestures.m_MomentumMultiplier = 1.0f;
    gestures.m_MomentumLossMultiplier = 0.2f;
    gestures.m_MaxMomentum = 0.1f;
}

// Pan limits that keep the avatar (about 1.8 units tall, its pivot at its middle) in
// view: almost none at the default zoom, the whole body within reach when close.
KeltavoAR::CameraBounds AvatarBounds() {
    KeltavoAR::CameraBounds bounds;
    bounds.m_MinZoomValuesPos = {0.05f, 0.05f};
    bounds.m_MinZoomValuesNeg = {-0.05f, -0.2f};
    bounds.m_MaxZoomValuesPos = {0.45f, 0.85f};
    bounds.m_MaxZoomValuesNeg = {-0.45f, -0.85f};
    bounds.m_XSideViewMultiplier = 0.6f;
    return bounds;
}

void ConfigureActions(KeltavoAR::GestureActions& actions) {
    actions.m_ZoomNavigationSensitivity = 0.003f;
    actions.m_PanNavigationSensitivity = 0.4f;
    actions.m_MomentumMultiplier = 60.0f;
    actions.m_CameraBounds = AvatarBounds();
}

// An anchor object for each avatar and body part, placed from the part's bounds on
// the avatar as it stands under the pivot.
Engine::SceneObject* AddAnchor(Engine::Scene& scene, Engine::SceneObject* parent, Engine::SceneObject* avatarRoot,
                               AvatarGender gender, AvatarBodyPart part, bool fromBehind, const AnchorView& view) {
    const Engine::Bounds local = AvatarPartBounds(gender, part);
    Engine::Bounds world = local;
    world.center = avatarRoot->GetTransform().PointToWorld(local.center);
    if (fromBehind) world = TurnedHalfWay(world);
    Engine::SceneObject* anchor = scene.CreateObject(ARAPI::ToString(part), parent);
    anchor->GetTransform().SetPosition(AnchorPosition(world, view));
    return anchor;
}

void AddCameraManager(Engine::Scene& scene, Engine::SceneObject* pivot, Engine::SceneObject* camera,
                      KeltavoAR::TouchRotationBehaviour* rotation, KeltavoAR::GestureActions* actions) {
    Engine::SceneObject* maleRoot = pivot->FindChild(AvatarGroups::MaleRoot);
    Engine::SceneObject* femaleRoot = pivot->FindChild(AvatarGroups::FemaleRoot);
    const Engine::Camera* cam = camera->FindComponent<Engine::Camera>();
    const AnchorView view{cam ? cam->FieldOfView() : 40.0f, 9.0f / 16.0f};

    Engine::SceneObject* targets = scene.CreateObject(CAMERA_TARGETS_NAME);
    Engine::SceneObject* overview = scene.CreateObject("Default", targets);
    overview->GetTransform().SetPosition(DEFAULT_CAMERA_POSITION);
    Engine::SceneObject* male = scene.CreateObject("Male", targets);
    Engine::SceneObject* female = scene.CreateObject("Female", targets);

    Engine::SceneObject* managerObject = scene.CreateObject("CameraManager");
    // Scene-configured fields are in place before the component's creation callback,
    // which builds the target map (creation callbacks run once the scene is built).
    auto* manager = managerObject->Attach<KeltavoAR::CameraManager>();
    manager->m_DefaultTarget = {overview, overview, ARAPI::BodyParts::none, false};
    for (std::int32_t i = 0; i <= static_cast<std::int32_t>(ARAPI::BodyParts::skin); ++i) {
        const auto part = static_cast<ARAPI::BodyParts>(i);
        // The kidneys lie at the back: the avatar turns round to show them.
        const bool fromBehind = part == ARAPI::BodyParts::kidneys;
        KeltavoAR::CameraTargetObject record;
        record.target = AddAnchor(scene, male, maleRoot, AvatarGender::Male, part, fromBehind, view);
        record.femaleTarget = AddAnchor(scene, female, femaleRoot, AvatarGender::Female, part, fromBehind, view);
        record.targetType = part;
        record.useReverseRotation = fromBehind;
        manager->m_Targets.push_back(record);
    }
    manager->m_RotationBehaviour = rotation;
    manager->m_TopMarker = maleRoot->FindChild(AvatarGroups::Top);
    manager->m_BottomMarker = maleRoot->FindChild(AvatarGroups::Bottom);
    manager->m_GestureActions = actions;
}

// The floating name label: a world canvas that the label keeps in front of the
// camera, its background (switched on and off) holding the text.
void AddAnnotation(Engine::Scene& scene) {
    Engine::SceneObject* label = scene.CreateObject(ANNOTATION_NAME);
    auto* canvas = label->Attach<Engine::UICanvas>();
    canvas->SetRenderSpace(Engine::UICanvas::Space::World);
    canvas->SetSize({480.0f, 96.0f});
    // At the label's 0.5 units from the camera, one canvas pixel is about one screen pixel.
    canvas->SetWorldUnitsPerPixel(0.00019f);
    Engine::SceneObject* background = scene.CreateObject("Background", label);
    Engine::EnsureRect(*background).Stretch();
    background->Attach<Engine::UIImage>()->SetColor(Engine::Color(0.06f, 0.08f, 0.12f, 0.8f));
    Engine::SceneObject* text = scene.CreateObject("Text", background);
    Engine::EnsureRect(*text).Stretch();
    AddText(*text, "", 44.0f, Engine::TextAlignment::Center, Engine::Color::White());
    label->Attach<KeltavoAR::Annotation>();
}

}  // namespace

void AddGesturesAndCamera(Engine::Scene& scene) {
    Engine::SceneObject* pivot = scene.FindObject(AVATAR_PIVOT_NAME);
    Engine::SceneObject* camera = scene.FindObject(MAIN_CAMERA_NAME);
    auto* rotation = pivot->Attach<KeltavoAR::TouchRotationBehaviour>();
    ConfigureRotation(*rotation);

    // The gesture manager before the gesture actions: it clears UserInput in its
    // update, the actions set it in theirs (updates run in creation order).
    Engine::SceneObject* input = scene.CreateObject(GESTURES_NAME);
    auto* gestures = input->Attach<KeltavoAR::GestureManager>();
    gestures->m_TouchRotationBehaviour = rotation;
    gestures->m_CameraTransform = camera;
    ConfigureGestures(*gestures);

    auto* actions = input->Attach<KeltavoAR::GestureActions>();
    actions->m_TouchRotationBehaviour = rotation;
    actions->m_Cam = camera->FindComponent<Engine::Camera>();
    ConfigureActions(*actions);

    AddCameraManager(scene, pivot, camera, rotation, actions);
    AddAnnotation(scene);
}

}  // namespace Zephron
