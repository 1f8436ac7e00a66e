#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/graphics/Bounds.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/TriangleBvh.h"

namespace Engine {

// The triangles of a mesh made ready for ray casts: built once, never changed, and
// shared by every mesh collider that uses the same mesh.
class CollisionMesh {
public:
    CollisionMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                  std::string name = "CollisionMesh");

    static std::shared_ptr<const CollisionMesh> Create(const std::vector<glm::vec3>& positions,
                                                       const std::vector<std::uint32_t>& indices,
                                                       std::string name = "CollisionMesh");
    // The collision mesh of a drawing mesh, built on first use and shared afterwards
    // until the mesh changes (its version moves on) or nobody holds it any more.
    // None for no mesh.
    static std::shared_ptr<const CollisionMesh> Of(const MeshPtr& mesh);

    const std::string& Name() const { return m_Name; }
    const TriangleBvh& Bvh() const { return m_Bvh; }
    std::size_t TriangleCount() const { return m_Bvh.TriangleCount(); }
    // The box around the triangles in the mesh's own space.
    const Bounds& LocalBounds() const { return m_Bounds; }

private:
    std::string m_Name;
    TriangleBvh m_Bvh;
    Bounds m_Bounds;
};

}  // namespace Engine
