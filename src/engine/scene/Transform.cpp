/*
 * Computes world values on demand by climbing the parent chain; the setters do the reverse and
 * store local values. Nothing is cached, so moving a parent moves its descendants without any
 * update, and each world query costs more the deeper the object sits.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/SceneObject.h"

namespace Engine {

glm::mat4 Transform::LocalMatrix() const {
    // Points are scaled first, then rotated, then moved. With scale 2, no rotation and position
    // (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_LocalPosition);
    m *= glm::mat4_cast(m_LocalRotation);
    return glm::scale(m, m_LocalScale);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = LocalMatrix();
    for (const SceneObject* p = m_Owner.Parent(); p; p = p->Parent()) m = p->GetTransform().LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::Position() const {
    const SceneObject* parent = m_Owner.Parent();
    if (!parent) return m_LocalPosition;
    // Uses the parent's matrix alone, as an object's own rotation and scale don't move its origin.
    return glm::vec3(parent->GetTransform().LocalToWorld() * glm::vec4(m_LocalPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    const SceneObject* parent = m_Owner.Parent();
    if (!parent) {
        m_LocalPosition = world;
        return;
    }
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    m_LocalPosition = glm::vec3(glm::inverse(parent->GetTransform().LocalToWorld()) * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const {
    glm::quat q = m_LocalRotation;
    for (const SceneObject* p = m_Owner.Parent(); p; p = p->Parent()) q = p->GetTransform().m_LocalRotation * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    const SceneObject* parent = m_Owner.Parent();
    glm::quat parentRot = parent ? parent->GetTransform().Rotation() : glm::quat(1, 0, 0, 0);
    // Normalizing keeps rounding errors from building up over repeated turns.
    m_LocalRotation = glm::normalize(glm::inverse(parentRot) * world);
}

glm::vec3 Transform::WorldScale() const {
    glm::vec3 s = m_LocalScale;
    for (const SceneObject* p = m_Owner.Parent(); p; p = p->Parent()) s *= p->GetTransform().m_LocalScale;
    return s;
}

glm::vec3 Transform::PointToWorld(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::PointToLocal(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace Engine

#include "engine/math/Rotation.h"

namespace Engine {
void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat q = Rotation::FromEuler(eulerDegrees);
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(q * Rotation());
    else
        m_LocalRotation = glm::normalize(m_LocalRotation * q);
}
}  // namespace Engine
