#pragma once

namespace Engine {
class Scene;
}

namespace Zephron {

// Names of the objects added here.
inline constexpr const char* GESTURES_NAME = "Gestures";
inline constexpr const char* CAMERA_TARGETS_NAME = "CameraTargets";  // anchors: Default, Male/<part>, Female/<part>
inline constexpr const char* ANNOTATION_NAME = "Annotation";

// Adds the gestures, the camera moves and the name label to a built-in scene whose
// main camera and avatar pivot (with both avatars) exist: TouchRotationBehaviour on
// the pivot "Avatar", GestureManager and then GestureActions, CameraManager with an
// anchor pair for every body part from brain to skin and the male avatar's top and
// bottom markers, and the Annotation label.
void AddGesturesAndCamera(Engine::Scene& scene);

}  // namespace Zephron
