#include "engine/physics/CollisionMesh.h"

#include <unordered_map>

namespace Engine {

CollisionMesh::CollisionMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                             std::string name)
    : m_Name(std::move(name)),
      m_Bvh(positions, indices),
      m_Bounds(Bounds::FromMinMax(m_Bvh.BoundsMin(), m_Bvh.BoundsMax())) {}

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(const std::vector<glm::vec3>& positions,
                                                           const std::vector<std::uint32_t>& indices,
                                                           std::string name) {
    return std::make_shared<const CollisionMesh>(positions, indices, std::move(name));
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Of(const MeshPtr& mesh) {
    if (!mesh) return nullptr;
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::uint64_t version = 0;
        std::weak_ptr<const CollisionMesh> built;
    };
    static std::unordered_map<const Mesh*, Entry> cache;

    Entry& entry = cache[mesh.get()];
    if (entry.source.lock() == mesh && entry.version == mesh->Version())
        if (auto built = entry.built.lock()) return built;
    auto built = Create(mesh->Positions(), mesh->Indices(), mesh->Name());
    entry = Entry{mesh, mesh->Version(), built};
    // Forget entries whose mesh or collision mesh has gone.
    if (cache.size() > 64) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.source.expired() || it->second.built.expired())
                it = cache.erase(it);
            else
                ++it;
        }
    }
    return built;
}

}  // namespace Engine
