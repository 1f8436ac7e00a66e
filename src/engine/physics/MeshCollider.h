#pragma once
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A triangle mesh in the object's own space. Both faces of every triangle are hit;
// the hit normal faces the ray. A ray that starts inside a closed mesh hits its inside.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    explicit MeshCollider(const MeshPtr& mesh) : m_Mesh(CollisionMesh::Of(mesh)) {}
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : m_Mesh(std::move(mesh)) {}

    const std::shared_ptr<const CollisionMesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh) { m_Mesh = std::move(mesh); }
    // Uses the shared collision mesh of a drawing mesh (built on first use).
    void SetMesh(const MeshPtr& mesh) { m_Mesh = CollisionMesh::Of(mesh); }

    Bounds LocalBounds() const override { return m_Mesh ? m_Mesh->LocalBounds() : Bounds(); }

protected:
    bool HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, LocalHit& hit) const override;

private:
    std::shared_ptr<const CollisionMesh> m_Mesh;
};

}  // namespace Engine
