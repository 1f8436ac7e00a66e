#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A box in the object's own space, given by its centre and full size.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const glm::vec3& center, const glm::vec3& size) : m_Center(center), m_Size(glm::abs(size)) {}

    const glm::vec3& Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center) { m_Center = center; }
    const glm::vec3& Size() const { return m_Size; }
    // Negative sizes count as their magnitude.
    void SetSize(const glm::vec3& size) { m_Size = glm::abs(size); }

    Bounds LocalBounds() const override { return Bounds(m_Center, m_Size); }

protected:
    bool HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, LocalHit& hit) const override;

private:
    glm::vec3 m_Center{0.0f};
    glm::vec3 m_Size{1.0f};
};

}  // namespace Engine
