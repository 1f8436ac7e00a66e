#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A capsule in the object's own space: a cylinder along one axis with half-ball ends.
// The height is the full length including both ends; a height below twice the radius
// gives a ball.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;
    CapsuleCollider(const glm::vec3& center, float radius, float height, Axis axis = Axis::Y)
        : m_Center(center) {
        SetRadius(radius);
        SetHeight(height);
        SetDirection(axis);
    }

    const glm::vec3& Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center) { m_Center = center; }
    float Radius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius > 0.0f ? radius : 0.0f; }
    float Height() const { return m_Height; }
    void SetHeight(float height) { m_Height = height > 0.0f ? height : 0.0f; }
    Axis Direction() const { return m_Axis; }
    // A value that is not one of the three axes keeps the current one.
    void SetDirection(Axis axis) {
        if (axis == Axis::X || axis == Axis::Y || axis == Axis::Z) m_Axis = axis;
    }

    Bounds LocalBounds() const override;
    // The ends of the inner segment (the centres of the end balls).
    void Segment(glm::vec3& a, glm::vec3& b) const;

protected:
    bool HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, LocalHit& hit) const override;

private:
    glm::vec3 m_Center{0.0f};
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    Axis m_Axis = Axis::Y;
};

}  // namespace Engine
