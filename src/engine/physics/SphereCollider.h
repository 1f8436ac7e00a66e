#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A ball in the object's own space. Like every collider it takes on its object's
// scale, so a non-uniform scale makes it an ellipsoid matching the drawn shape.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const glm::vec3& center, float radius) : m_Center(center) { SetRadius(radius); }

    const glm::vec3& Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center) { m_Center = center; }
    float Radius() const { return m_Radius; }
    // Negative or broken values give a radius of zero, which nothing hits.
    void SetRadius(float radius) { m_Radius = radius > 0.0f ? radius : 0.0f; }

    Bounds LocalBounds() const override { return Bounds(m_Center, glm::vec3(2.0f * m_Radius)); }

protected:
    bool HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, LocalHit& hit) const override;

private:
    glm::vec3 m_Center{0.0f};
    float m_Radius = 0.5f;
};

}  // namespace Engine
