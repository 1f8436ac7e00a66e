#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Object.h"

namespace Engine {

class Collider;
class SceneObject;

// What a ray cast hit. A default-made record is the empty record of a miss: no
// collider, no scene object. The handles read as none once their targets are destroyed.
struct RayHit {
    glm::vec3 point{0.0f};  // world point where the ray meets the collider's surface
    glm::vec3 normal{0.0f};  // unit surface normal there, facing the ray's origin side
    float distance = 0.0f;  // from the ray's origin, in world units
    Ref<Collider> collider;
    Ref<SceneObject> object;  // the collider's scene object
    int triangleIndex = -1;  // the mesh triangle hit, for mesh colliders

    bool HasHit() const { return static_cast<bool>(collider); }
    explicit operator bool() const { return HasHit(); }
};

}  // namespace Engine
