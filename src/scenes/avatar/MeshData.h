#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Zephron {

// Axis-aligned box; empty until the first point is added.
struct Box3 {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool Empty() const { return min.x > max.x; }
    void Add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const Box3& b) {
        if (b.Empty()) return;
        Add(b.min);
        Add(b.max);
    }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    bool Contains(const glm::vec3& p, float margin = 0.0f) const {
        return p.x >= min.x - margin && p.y >= min.y - margin && p.z >= min.z - margin &&
               p.x <= max.x + margin && p.y <= max.y + margin && p.z <= max.z + margin;
    }
};

// Plain triangle geometry of one avatar piece: positions, unit normals and
// three indices per triangle. Triangles wind so that cross(b - a, c - a) points
// along the outward normal.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    bool IsEmpty() const { return indices.empty(); }

    // Adds another mesh's vertices and triangles (overlapping shells are allowed).
    void Append(const MeshData& other);
    // Applies an affine transform; normals follow, and a mirroring transform
    // reverses the winding so that triangles keep facing outwards.
    void Transform(const glm::mat4& m);
    MeshData Transformed(const glm::mat4& m) const;
    // The mirror image across the plane x = 0 (left to right side of the body).
    MeshData MirroredX() const;
    // Recomputes smooth normals from the area-weighted triangle normals.
    void ComputeNormals();
    // Reverses every triangle's winding and the normals.
    void Flip();
    // Signed enclosed volume (positive for outward-facing closed shells).
    float SignedVolume() const;
    Box3 Bounds() const;
    glm::vec3 Centroid() const;
};

}  // namespace Zephron
