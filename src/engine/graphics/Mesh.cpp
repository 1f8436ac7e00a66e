/*
 * Stores triangle geometry that may be read on first use, and builds box, sphere and quad meshes
 * from it. The setters first call Settle, which runs a pending read, so that a late Fill cannot
 * overwrite newer data; then they replace their list and count the version up with Touch. Fill
 * writes the promised contents without Touch. The shape builders go through Set, which drops
 * colours and texture coordinates, so they add the latter afterwards.
 */
#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace Engine {

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
    Settle();
    m_Positions = std::move(positions);
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    Settle();
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    Settle();
    m_Colors = std::move(colors);
    Touch();
}

void Mesh::SetUvs(std::vector<glm::vec2> uvs) {
    Settle();
    m_Uvs = std::move(uvs);
    Touch();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    Settle();
    m_Indices = std::move(indices);
    // An earlier split would refer to the old list, so it is dropped; call SetSubMeshes after
    // this, not before.
    m_SubMeshes.assign(1, SubMesh{0, static_cast<std::uint32_t>(m_Indices.size())});
    Touch();
}

void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
    Settle();
    const auto total = static_cast<std::uint32_t>(m_Indices.size());
    for (SubMesh& s : subMeshes) {
        // The start is cut first so that total - indexStart cannot wrap below zero. With 12
        // indices, start 10 and count 6 become 10 and 2, and start 20 becomes 12 with count 0.
        s.indexStart = std::min(s.indexStart, total);
        s.indexCount = std::min(s.indexCount, total - s.indexStart);
    }
    m_SubMeshes = std::move(subMeshes);
    Touch();
}

void Mesh::Set(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<std::uint32_t> indices) {
    Settle();
    // Colours and texture coordinates belong to the old vertices and might not match the new
    // count.
    m_Colors.clear();
    m_Uvs.clear();
    m_Normals = std::move(normals);
    SetPositions(std::move(positions));
    SetIndices(std::move(indices));
}

void Mesh::Clear() {
    Settle();
    m_Positions.clear();
    m_Normals.clear();
    m_Colors.clear();
    m_Uvs.clear();
    m_Indices.clear();
    m_SubMeshes.clear();
    m_Bounds = Bounds();
    Touch();
}

void Mesh::RecalculateNormals() {
    Settle();
    std::vector<glm::vec3> normals(m_Positions.size(), glm::vec3(0.0f));
    const std::size_t n = m_Positions.size();
    // Stopping at i + 2 leaves out one or two leftover indices at the end.
    for (std::size_t i = 0; i + 2 < m_Indices.size(); i += 3) {
        const std::uint32_t a = m_Indices[i], b = m_Indices[i + 1], c = m_Indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // The cross product is twice as long as the triangle's area, so adding it without
        // normalising gives larger triangles more weight.
        const glm::vec3 face = glm::cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& v : normals) {
        const float len = glm::length(v);
        // A vertex that no triangle uses, or whose face normals cancel out, has no direction; it
        // points up instead of dividing by zero.
        v = len > 1e-20f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::SetLater(const Bounds& bounds, std::size_t triangles, std::function<Contents()> read) {
    Settle();
    // Clear resets the bounds, so the given ones are set after it. It also counts the version up,
    // which announces the new contents now rather than when they are read.
    Clear();
    m_Bounds = bounds;
    auto pending = std::make_shared<Pending>();
    pending->triangles = triangles;
    pending->read = std::move(read);
    // Set last: with m_Later in place, any call to Settle would start the read at once.
    m_Later = std::move(pending);
}

void Mesh::Fill() const {
    Pending& pending = *m_Later;
    // Threads that arrive during the read wait here until it has finished. If read throws, the
    // flag stays unset and the function is kept, so the next access tries again.
    std::call_once(pending.once, [this, &pending] {
        Contents contents = pending.read();
        // Lets go of whatever the function captured, as it is not needed again.
        pending.read = nullptr;
        // The contents were promised at the start: filling them in changes nothing that
        // was said of the mesh, so it keeps its version.
        auto& self = const_cast<Mesh&>(*this);
        self.m_Positions = std::move(contents.positions);
        self.m_Normals = std::move(contents.normals);
        self.m_Indices = std::move(contents.indices);
        self.m_SubMeshes.assign(1, SubMesh{0, static_cast<std::uint32_t>(self.m_Indices.size())});
        // Not RecalculateBounds: that calls Settle, which would enter Fill again while call_once
        // is still running, because done is not yet set.
        self.BoundPositions();
        // Stored after all the writes; the release pairs with the acquire in Later, so a thread
        // that sees true also sees the finished lists.
        pending.done.store(true, std::memory_order_release);
    });
}

Mesh::Mesh(const Mesh& other) { *this = other; }

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    other.Filled();
    m_Name = other.m_Name;
    m_Positions = other.m_Positions;
    m_Normals = other.m_Normals;
    m_Colors = other.m_Colors;
    m_Uvs = other.m_Uvs;
    m_Indices = other.m_Indices;
    m_SubMeshes = other.m_SubMeshes;
    m_Bounds = other.m_Bounds;
    m_Version = other.m_Version;
    // The lists are complete here, so the copy needs no pending read, and any read this mesh was
    // waiting for is dropped without running.
    m_Later = nullptr;
    return *this;
}

void Mesh::RecalculateBounds() {
    Settle();
    BoundPositions();
}

void Mesh::BoundPositions() {
    if (m_Positions.empty()) {
        m_Bounds = Bounds();
        return;
    }
    // Starts from a real vertex rather than zero, which would stretch the box to the origin for a
    // mesh that lies away from it.
    glm::vec3 lo = m_Positions.front(), hi = m_Positions.front();
    for (const glm::vec3& p : m_Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_Bounds = Bounds::FromMinMax(lo, hi);
}

// Runs a pending read first, since the check needs the real lists. Empty attribute lists count as
// absent, and a mesh with no contents passes.
bool Mesh::IsValid() const {
    Filled();
    if (m_Indices.size() % 3 != 0) return false;
    const std::size_t n = m_Positions.size();
    if (!m_Normals.empty() && m_Normals.size() != n) return false;
    if (!m_Colors.empty() && m_Colors.size() != n) return false;
    if (!m_Uvs.empty() && m_Uvs.size() != n) return false;
    for (std::uint32_t i : m_Indices)
        if (i >= n) return false;
    return true;
}

namespace MeshShapes {

MeshPtr Box(const glm::vec3& size, std::string name) {
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Each face: outward normal n and two tangents u, v with cross(u, v) = n.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        // Each face gets four vertices of its own, 24 in all, because corners shared between faces
        // could not hold a flat normal for each.
        const auto base = static_cast<std::uint32_t>(positions.size());
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // The bracket is a corner of the cube from -1 to 1, scaled by the half size. For size
            // (2, 4, 6), the first corner of the +x face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
            positions.push_back((n + u * su[k] + v * sv[k]) * h);
            normals.push_back(n);
            uvs.push_back({(su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f});
        }
        // cross(u, v) = n, so (0, 1, 2) faces along n.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->Set(std::move(positions), std::move(normals), std::move(indices));
    mesh->SetUvs(std::move(uvs));
    return mesh;
}

MeshPtr Sphere(const glm::vec3& radii, int rings, int segments, std::string name) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    std::vector<glm::vec3> positions, normals;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r <= rings; ++r) {
        const float theta = Math::Pi * static_cast<float>(r) / static_cast<float>(rings);  // from +y down
        // The last column repeats the first position, so each ring has segments + 1 vertices and
        // the index step never has to wrap round. With 2 rings and 3 segments that makes 3 * 4 =
        // 12 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * Math::Pi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            positions.push_back(unit * radii);
            // Dividing by the radii, not multiplying, keeps the normal at right angles to a
            // stretched surface; the radii must not be zero.
            normals.push_back(glm::normalize(unit / radii));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a lies on ring r and b straight below it. At the poles a ring shrinks to one point,
            // so one triangle of each cell would be flat and is left out: 2 rings and 3 segments
            // give 6 triangles, not 12.
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + row;
            // cross(round, down) points outwards, so each triangle lists round before down.
            if (r != rings - 1) indices.insert(indices.end(), {a, b + 1, b});
            if (r != 0) indices.insert(indices.end(), {a, a + 1, b + 1});
        }
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->Set(std::move(positions), std::move(normals), std::move(indices));
    return mesh;
}

MeshPtr Quad(const glm::vec2& size, std::string name) {
    const glm::vec2 h = size * 0.5f;
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // The order 0, 2, 1 makes the face look along -z: for size (2, 2), cross((2, 2, 0), (2, 0, 0))
    // = (0, 0, -4).
    mesh->Set({{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}},
              {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {0, 2, 1, 0, 3, 2});
    mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    return mesh;
}

}  // namespace MeshShapes
}  // namespace Engine
