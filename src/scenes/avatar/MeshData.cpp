/*
 * Edits and measures indexed triangle meshes in place, keeping positions, normals and winding
 * consistent with one another. Transform is the core: Transformed runs it on a copy, and MirroredX
 * passes that a reflection. Loops over triangles read the indices in threes and ignore an
 * incomplete group at the end.
 */
#include "scenes/avatar/MeshData.h"

#include <utility>

namespace Zephron {

void MeshData::Append(const MeshData& other) {
    // Taken before the insertion, so that the other mesh's index 0 maps to its first vertex here:
    // with 100 vertices present, index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::Transform(const glm::mat4& m) {
    const glm::mat3 linear(m);
    // The inverse transpose keeps normals perpendicular under uneven scaling. It needs an
    // invertible matrix, so a scale of zero on an axis is not allowed.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (auto& p : positions) p = glm::vec3(m * glm::vec4(p, 1.0f));
    for (auto& n : normals) {
        const glm::vec3 t = normalMatrix * n;
        const float len = glm::length(t);
        n = len > 0.0f ? t / len : glm::vec3(0, 1, 0);
    }
    if (glm::determinant(linear) < 0.0f)
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
}

MeshData MeshData::Transformed(const glm::mat4& m) const {
    MeshData copy = *this;
    copy.Transform(m);
    return copy;
}

MeshData MeshData::MirroredX() const {
    glm::mat4 m(1.0f);
    m[0][0] = -1.0f;
    return Transformed(m);
}

void MeshData::ComputeNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        // Adding the unnormalised cross product lets large triangles weigh more in the shared
        // normals.
        const glm::vec3 n = glm::cross(b - a, c - a);  // length = twice the area
        normals[indices[i]] += n;
        normals[indices[i + 1]] += n;
        normals[indices[i + 2]] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-20f ? n / len : glm::vec3(0, 1, 0);
    }
}

void MeshData::Flip() {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    for (auto& n : normals) n = -n;
}

float MeshData::SignedVolume() const {
    double v = 0.0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::dvec3 a(positions[indices[i]]);
        const glm::dvec3 b(positions[indices[i + 1]]);
        const glm::dvec3 c(positions[indices[i + 2]]);
        // Six times the signed volume of the tetrahedron from the origin to this triangle. Parts
        // outside a closed mesh cancel, wherever the origin lies.
        v += glm::dot(a, glm::cross(b, c));
    }
    return static_cast<float>(v / 6.0);
}

Box3 MeshData::Bounds() const {
    Box3 b;
    for (const auto& p : positions) b.Add(p);
    return b;
}

glm::vec3 MeshData::Centroid() const {
    if (positions.empty()) return glm::vec3(0.0f);
    glm::dvec3 sum(0.0);
    for (const auto& p : positions) sum += glm::dvec3(p);
    return glm::vec3(sum / static_cast<double>(positions.size()));
}

}  // namespace Zephron
