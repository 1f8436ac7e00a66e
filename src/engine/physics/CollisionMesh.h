#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/graphics/Bounds.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/TriangleBvh.h"

namespace Engine {

// The triangles of a mesh made ready for ray casts, shared by every mesh collider that
// uses the same mesh. Its search structure is built once and then only read: at once
// when it is made from a triangle list, or at the first ray cast that reaches it when
// it is made for a drawing mesh (Of), so that a scene of many meshes starts without
// building them and holds only those that rays have reached.
class CollisionMesh {
public:
    CollisionMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                  std::string name = "CollisionMesh");

    static std::shared_ptr<const CollisionMesh> Create(const std::vector<glm::vec3>& positions,
                                                       const std::vector<std::uint32_t>& indices,
                                                       std::string name = "CollisionMesh");
    // The collision mesh of a drawing mesh, made on first use and shared afterwards
    // until the mesh changes (its version moves on) or nobody holds it any more.
    // Until its first ray cast it follows its mesh; from then on it keeps the
    // triangles it was built from. None for no mesh.
    static std::shared_ptr<const CollisionMesh> Of(const MeshPtr& mesh);

    const std::string& Name() const { return m_Name; }
    // The search structure, built now if it is still waiting for its first cast.
    const TriangleBvh& Bvh() const;
    // Whether the search structure has been built.
    bool IsBuilt() const { return m_Built.load(std::memory_order_acquire); }
    // The triangles a cast can hit (those with valid corners).
    std::size_t TriangleCount() const;
    // The box around the triangles in the mesh's own space.
    const Bounds& LocalBounds() const;

private:
    explicit CollisionMesh(const MeshPtr& source);
    // Builds the search structure from the mesh it waits for, once.
    void Build() const;
    // Whether the mesh it waits for has changed since it was surveyed.
    bool SourceChanged() const { return !IsBuilt() && m_Source && m_Source->Version() != m_SourceVersion; }

    std::string m_Name;
    std::shared_ptr<const Mesh> m_Source;  // the mesh it is made for (none when made from a list)
    std::uint64_t m_SourceVersion = 0;
    bool m_Waiting = false;  // made for a mesh whose contents were still to come: built when first asked
    mutable std::once_flag m_BuildOnce;
    mutable std::atomic<bool> m_Built{false};
    mutable TriangleBvh m_Bvh;
    mutable Bounds m_Bounds;
    mutable std::size_t m_TriangleCount = 0;
};

}  // namespace Engine
