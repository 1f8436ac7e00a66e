/*
 * Reduces the capsule to an inner segment and a radius, which is the form the ray test takes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/physics/Intersect.h"

namespace Engine {

void CapsuleCollider::Segment(glm::vec3& a, glm::vec3& b) const {
    glm::vec3 axis(0.0f);
    // The height includes both ends: height 2 and radius 0.5 leave 0.5 on each side of the centre.
    // When the radius uses up the height, both ends meet in the centre.
    axis[static_cast<int>(m_Axis)] = std::max(0.0f, m_Height * 0.5f - m_Radius);
    a = m_Center - axis;
    b = m_Center + axis;
}

Bounds CapsuleCollider::LocalBounds() const {
    glm::vec3 size(2.0f * m_Radius);
    // Follows the same ball rule as Segment, so the box always encloses the shape that is cast
    // against.
    size[static_cast<int>(m_Axis)] = std::max(m_Height, 2.0f * m_Radius);
    return Bounds(m_Center, size);
}

bool CapsuleCollider::HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                   LocalHit& hit) const {
    glm::vec3 a, b;
    Segment(a, b);
    Intersect::ShapeHit shape;
    if (!Intersect::RayCapsule(origin, dir, a, b, m_Radius, maxDistance, shape)) return false;
    hit.distance = shape.distance;
    hit.normal = shape.normal;
    return true;
}

}  // namespace Engine
