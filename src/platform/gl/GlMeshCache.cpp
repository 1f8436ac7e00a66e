/*
 * Keeps GPU copies of meshes, keyed by the mesh's address and uploaded on demand. Get compares the
 * stored version with the mesh's and calls Upload when they differ; Sweep and Release delete the
 * buffers through Free. Entries hold the mesh weakly, so the cache does not keep it alive. Calls
 * that upload or delete need the GL context current, and this includes the destructor, which calls
 * Release.
 */
#include "platform/gl/GlMeshCache.h"

#include <vector>

#include <fmt/format.h>

#include "engine/app/Log.h"
#include "platform/gl/GlHeaders.h"

namespace Zephron {

namespace {
// Counted in frames, not time.
constexpr std::uint64_t kUnusedFrames = 600;
}  // namespace

// The returned pointer leads into the map entry. It survives later insertions but not a Sweep or
// Release that removes the entry.
const GlMesh* GlMeshCache::Get(const Engine::MeshPtr& mesh, std::uint64_t frame) {
    if (!mesh) return nullptr;
    Entry& e = m_Entries[mesh.get()];
    if (e.owner.lock() != mesh) {  // new, or a new mesh at the address of a freed one
        e.owner = mesh;
        e.version = 0;
        e.reported = false;
    }
    if (e.version != mesh->Version()) Upload(e, *mesh);
    e.lastFrame = frame;
    return e.gl.valid ? &e.gl : nullptr;
}

void GlMeshCache::Upload(Entry& e, const Engine::Mesh& mesh) {
    // Recorded before the checks, so a broken or empty mesh is not examined again on each Get
    // until its version changes.
    e.version = mesh.Version();
    e.gl.valid = false;
    if (!mesh.IsValid()) {
        if (!e.reported)
            Engine::Log::Error(fmt::format("Mesh {} is not drawn: its indices or attribute lists do not match", mesh.Name()));
        e.reported = true;
        return;
    }
    if (mesh.Indices().empty()) return;

    std::vector<glm::vec3> computedNormals;
    const std::vector<glm::vec3>* normals = &mesh.Normals();
    if (normals->empty()) {
        // Normals are computed on a copy because the mesh is const here and belongs to the caller.
        Engine::Mesh copy = mesh;
        copy.RecalculateNormals();
        computedNormals = copy.Normals();
        normals = &computedNormals;
    }
    // Position and normal, then the colour when the mesh has colours.
    const auto& positions = mesh.Positions();
    const auto& colors = mesh.Colors();
    const bool hasColors = !colors.empty();
    // Three floats each for position and normal, plus four for colour, giving a stride of 24 or 40
    // bytes.
    const int floatsPerVertex = hasColors ? 10 : 6;
    std::vector<float> vertices;
    vertices.reserve(positions.size() * static_cast<std::size_t>(floatsPerVertex));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const glm::vec3& p = positions[i];
        const glm::vec3& n = (*normals)[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        if (hasColors) vertices.insert(vertices.end(), {colors[i].r, colors[i].g, colors[i].b, colors[i].a});
    }
    if (!e.gl.vao) glGenVertexArrays(1, &e.gl.vao);
    if (!e.gl.vbo) glGenBuffers(1, &e.gl.vbo);
    if (!e.gl.ibo) glGenBuffers(1, &e.gl.ibo);
    // Bound first because the vertex array records the attribute setup and the index buffer
    // binding that follow.
    glBindVertexArray(e.gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = floatsPerVertex * static_cast<GLsizei>(sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    if (hasColors) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    } else {
        // The vertex array may be left from an earlier upload with colours, whose attribute would
        // still be enabled.
        glDisableVertexAttribArray(2);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gl.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // Unbound first so that later index buffer bindings do not change this mesh's vertex array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    e.gl.valid = true;
}

void GlMeshCache::Free(Entry& e) {
    if (e.gl.vao) glDeleteVertexArrays(1, &e.gl.vao);
    if (e.gl.vbo) glDeleteBuffers(1, &e.gl.vbo);
    if (e.gl.ibo) glDeleteBuffers(1, &e.gl.ibo);
    // Zeroed names make a second Free harmless and let Upload create new ones.
    e.gl = GlMesh{};
}

void GlMeshCache::Sweep(std::uint64_t frame) {
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        // The subtraction is unsigned, so frame must not be lower than a stored lastFrame. A mesh
        // last fetched at frame 100 stays at 700 and goes at 701; if it still lives, the next Get
        // uploads it again.
        if (it->second.owner.expired() || frame - it->second.lastFrame > kUnusedFrames) {
            Free(it->second);
            it = m_Entries.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Release() {
    for (auto& entry : m_Entries) Free(entry.second);
    m_Entries.clear();
}

}  // namespace Zephron
