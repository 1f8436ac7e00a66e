#include "scenes/AddGesturesAndCamera.h"

#include "engine/scene/Scene.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/BuiltinScenes.h"

namespace Zephron {

void AddGesturesAndCamera(Engine::Scene& scene) {
    Engine::SceneObject* pivot = scene.FindObject(AVATAR_PIVOT_NAME);
    Engine::SceneObject* camera = scene.FindObject(MAIN_CAMERA_NAME);
    auto* rotation = pivot->Attach<KeltavoAR::TouchRotationBehaviour>();

    Engine::SceneObject* input = scene.CreateObject("Gestures");
    auto* gestures = input->Attach<KeltavoAR::GestureManager>();
    gestures->m_TouchRotationBehaviour = rotation;
    gestures->m_CameraTransform = camera;
}

}  // namespace Zephron
