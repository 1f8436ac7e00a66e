/*
 * Tests a ball against a ray in the object's own space, copying distance and normal out only on a
 * hit.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/Intersect.h"

namespace Engine {

bool SphereCollider::HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                  LocalHit& hit) const {
    Intersect::ShapeHit shape;
    if (!Intersect::RaySphere(origin, dir, m_Center, m_Radius, maxDistance, shape)) return false;
    hit.distance = shape.distance;
    hit.normal = shape.normal;
    return true;
}

}  // namespace Engine
