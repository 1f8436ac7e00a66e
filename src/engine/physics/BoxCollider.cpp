/*
 * Tests a ray against the box in the object's own space, halving the stored full size for RayBox;
 * a miss leaves hit untouched.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/Intersect.h"

namespace Engine {

bool BoxCollider::HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                               LocalHit& hit) const {
    Intersect::ShapeHit shape;
    if (!Intersect::RayBox(origin, dir, m_Center, m_Size * 0.5f, maxDistance, shape)) return false;
    hit.distance = shape.distance;
    hit.normal = shape.normal;
    return true;
}

}  // namespace Engine
