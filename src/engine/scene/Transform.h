#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

// Declared only, because SceneObject holds a Transform by value and its header includes this one.
class SceneObject;

// Position, rotation and scale of a scene object, relative to its parent.
class Transform {
public:
    explicit Transform(SceneObject& owner) : m_Owner(owner) {}

    SceneObject& Owner() const { return m_Owner; }

    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const glm::vec3& p) { m_LocalPosition = p; }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const glm::quat& q) { m_LocalRotation = glm::normalize(q); }
    // Puts back a rotation read from LocalRotation() bit for bit (SetLocalRotation
    // normalises again, which can move the last bits); q must be of unit length.
    void RestoreLocalRotation(const glm::quat& q) { m_LocalRotation = q; }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const glm::vec3& s) { m_LocalScale = s; }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    // The world scale, ignoring any skew from rotated parents.
    glm::vec3 WorldScale() const;

    // Forward is +Z, right is +X and up is +Y. Each call climbs the parent chain.
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    // Inverts the full matrix at every call, so keep the result when converting many points.
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 PointToWorld(const glm::vec3& local) const;
    glm::vec3 PointToLocal(const glm::vec3& world) const;
    // Directions are only rotated: position and scale have no effect, so the length is kept,
    // unlike with PointToWorld.
    glm::vec3 DirectionToWorld(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 DirectionToLocal(const glm::vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }
    // Turns by Euler angles (degrees), about the object's own axes or the world's.
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    // Moves along the parent's axes; the object's own rotation doesn't turn delta.
    void Translate(const glm::vec3& delta) { m_LocalPosition += delta; }

private:
    SceneObject& m_Owner;
    glm::vec3 m_LocalPosition{0.0f};
    // The w component comes first, so this is no rotation.
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
};

}  // namespace Engine
