/*
 * Turns triangles into a search tree for ray casts, at once from a list or on demand from a
 * drawing mesh. A mesh-based instance normally starts with only surveyed bounds and a count, and
 * Bvh() builds the tree when first called. Of() shares one instance per mesh and version through a
 * cache in the current world, whose weak references keep nothing alive.
 */
#include "engine/physics/CollisionMesh.h"

#include <algorithm>
#include <unordered_map>

#include "engine/app/World.h"

namespace Engine {

CollisionMesh::CollisionMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                             std::string name)
    : m_Name(std::move(name)), m_Bvh(positions, indices) {
    m_Bounds = Bounds::FromMinMax(m_Bvh.BoundsMin(), m_Bvh.BoundsMax());
    m_TriangleCount = m_Bvh.TriangleCount();
    // With the flag set here Build() is never reached, which matters because there is no m_Source
    // to read.
    m_Built.store(true, std::memory_order_release);
}

CollisionMesh::CollisionMesh(const MeshPtr& source)
    : m_Name(source->Name()), m_Source(source), m_SourceVersion(source->Version()), m_Waiting(source->Later()) {
    // A mesh whose contents are still to come is read when the collider is first asked.
    if (m_Waiting) return;
    const TriangleBvh::Survey survey = TriangleBvh::SurveyTriangles(
        source->Positions().data(), source->Positions().size(), source->Indices().data(), source->Indices().size());
    m_Bounds = Bounds::FromMinMax(survey.min, survey.max);
    m_TriangleCount = survey.triangles;
}

void CollisionMesh::Build() const {
    std::call_once(m_BuildOnce, [this] {
        const Mesh& mesh = *m_Source;
        m_Bvh = TriangleBvh(mesh.Positions(), mesh.Indices());
        m_Bounds = Bounds::FromMinMax(m_Bvh.BoundsMin(), m_Bvh.BoundsMax());
        m_TriangleCount = m_Bvh.TriangleCount();
        // Set last: the release pairs with the acquire in IsBuilt(), so a thread that sees true
        // also sees the finished tree, bounds and count.
        m_Built.store(true, std::memory_order_release);
    });
}

const TriangleBvh& CollisionMesh::Bvh() const {
    if (!IsBuilt()) Build();
    return m_Bvh;
}

std::size_t CollisionMesh::TriangleCount() const {
    // m_Waiting is never cleared, so such a mesh calls Build() on every query; after the first,
    // call_once makes that a no-op.
    if (m_Waiting || SourceChanged()) Build();
    return m_TriangleCount;
}

const Bounds& CollisionMesh::LocalBounds() const {
    if (m_Waiting || SourceChanged()) Build();
    return m_Bounds;
}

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
        std::weak_ptr<const CollisionMesh> made;
    };
    struct Cache {
        std::unordered_map<const Mesh*, Entry> entries;
        std::size_t sweepAt = 64;
    };
    Cache& world = World::Current().Part<Cache>();
    auto& cache = world.entries;
    std::size_t& sweepAt = world.sweepAt;

    Entry& entry = cache[mesh.get()];
    // The key is a bare address that a new mesh may reuse once the old one is gone, so the weak
    // reference must still lock to this very mesh.
    if (entry.source.lock() == mesh && entry.version == mesh->Version())
        if (auto made = entry.made.lock()) return made;
    std::shared_ptr<const CollisionMesh> made(new CollisionMesh(mesh));
    entry = Entry{mesh, mesh->Version(), made};
    // Forget entries whose mesh or collision mesh has gone, once the cache has grown
    // to twice what it held after the last sweep.
    if (cache.size() > sweepAt) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.source.expired() || it->second.made.expired())
                it = cache.erase(it);
            else
                ++it;
        }
        // With 50 survivors the next sweep comes at 101 entries; with 20 the floor of 64 applies.
        sweepAt = std::max<std::size_t>(64, cache.size() * 2);
    }
    return made;
}

}  // namespace Engine
