#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/graphics/Mesh.h"

namespace Zephron {

// A mesh's vertex and index buffers on the GPU.
struct GlMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    bool valid = false;
};

// The GPU copies of the meshes the renderer met, uploaded again when a mesh's
// version changes and freed once the mesh is gone or unused for a while.
class GlMeshCache {
public:
    ~GlMeshCache() { Release(); }
    // The buffers of the mesh (uploading them if needed); none for an empty or
    // broken mesh (a broken one is reported once in the log).
    const GlMesh* Get(const Engine::MeshPtr& mesh, std::uint64_t frame);
    // Frees the buffers of meshes that are gone or were not drawn for many frames.
    void Sweep(std::uint64_t frame);
    void Release();
    std::size_t Size() const { return m_Entries.size(); }

private:
    struct Entry {
        std::weak_ptr<Engine::Mesh> owner;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
        bool reported = false;
        GlMesh gl;
    };
    void Upload(Entry& entry, const Engine::Mesh& mesh);
    static void Free(Entry& entry);

    std::unordered_map<const Engine::Mesh*, Entry> m_Entries;
};

}  // namespace Zephron
