#pragma once

namespace Engine {
class Scene;
}

namespace Zephron {

// Adds the gestures and the camera to a built-in scene whose main camera and avatar
// pivot exist: TouchRotationBehaviour on the pivot "Avatar", GestureManager and
// GestureActions.
void AddGesturesAndCamera(Engine::Scene& scene);

}  // namespace Zephron
