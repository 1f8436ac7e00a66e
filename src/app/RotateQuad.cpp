#include "app/RotateQuad.h"

#include <glm/glm.hpp>

#include "engine/math/Rotation.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"

namespace KeltavoAR {

namespace {
// The main camera's object; a scene whose camera object has no camera yet is seen
// from its "Main Camera" object.
Engine::SceneObject* MainCameraObject() {
    if (Engine::Camera* camera = Engine::Camera::Main()) return &camera->Owner();
    return Engine::SceneManager::FindObject("Main Camera");
}
}  // namespace

void RotateQuad::OnUpdate() {
    Engine::SceneObject* camera = MainCameraObject();
    if (!camera) return;
    Engine::Transform& t = GetTransform();
    const glm::vec3 position = t.Position();
    glm::vec3 target = camera->GetTransform().Position();
    target.y = position.y;
    const glm::vec3 forward = target - position;
    // Straight above or below: there is no direction to turn to, and turning anyway
    // would spin the object by 180 degrees every frame.
    if (glm::dot(forward, forward) < 1e-12f) return;

    // Face the camera about the vertical axis, then turn half way round (plus the
    // small y part of the rotation), so the forward axis points away from it.
    t.SetRotation(Engine::Rotation::Facing(forward, glm::vec3(0, 1, 0)));
    const glm::quat q = t.Rotation();
    t.Rotate(glm::vec3(q.x, q.y + 180.0f, q.z));
}

}  // namespace KeltavoAR
