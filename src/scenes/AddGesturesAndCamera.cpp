#include "scenes/AddGesturesAndCamera.h"

#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"
#include "input/GestureActions.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/BuiltinScenes.h"

namespace Zephron {

namespace {

// The feel of the phone: a finger drag across the screen turns the avatar by half a
// turn, and panning moves the view about as far as the finger moves, with a short glide.
void ConfigureRotation(KeltavoAR::TouchRotationBehaviour& rotation) {
    rotation.m_RotationSpeed = 180.0f;
    rotation.m_MomentumMultiplier = 30.0f;
    rotation.m_MomentumLossMultiplier = 360.0f;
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

}  // namespace

void AddGesturesAndCamera(Engine::Scene& scene) {
    Engine::SceneObject* pivot = scene.FindObject(AVATAR_PIVOT_NAME);
    Engine::SceneObject* camera = scene.FindObject(MAIN_CAMERA_NAME);
    auto* rotation = pivot->Attach<KeltavoAR::TouchRotationBehaviour>();
    ConfigureRotation(*rotation);

    // The gesture manager before the gesture actions: it clears UserInput in its
    // update, the actions set it in theirs (updates run in creation order).
    Engine::SceneObject* input = scene.CreateObject("Gestures");
    auto* gestures = input->Attach<KeltavoAR::GestureManager>();
    gestures->m_TouchRotationBehaviour = rotation;
    gestures->m_CameraTransform = camera;
    ConfigureGestures(*gestures);

    auto* actions = input->Attach<KeltavoAR::GestureActions>();
    actions->m_TouchRotationBehaviour = rotation;
    actions->m_Cam = camera->FindComponent<Engine::Camera>();
    ConfigureActions(*actions);
}

}  // namespace Zephron
