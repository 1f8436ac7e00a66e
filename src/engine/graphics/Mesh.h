#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/graphics/Bounds.h"
#include "engine/math/Color.h"

namespace Engine {

// A range of a mesh's index list drawn with one material.
struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

// Triangle geometry: positions, normals, optional per-vertex colours and texture
// coordinates, three 32-bit indices per triangle. A triangle (a, b, c) faces the way
// cross(b - a, c - a) points, which in our left-handed space is clockwise seen from
// its front. Every change counts up Version(), so the renderer knows to upload again.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    const std::vector<glm::vec3>& Positions() const { return m_Positions; }
    const std::vector<glm::vec3>& Normals() const { return m_Normals; }
    const std::vector<Color>& Colors() const { return m_Colors; }
    const std::vector<glm::vec2>& Uvs() const { return m_Uvs; }
    const std::vector<std::uint32_t>& Indices() const { return m_Indices; }
    const std::vector<SubMesh>& SubMeshes() const { return m_SubMeshes; }

    // Setting positions recalculates the bounds.
    void SetPositions(std::vector<glm::vec3> positions);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUvs(std::vector<glm::vec2> uvs);
    // Also makes the whole index list one sub-mesh.
    void SetIndices(std::vector<std::uint32_t> indices);
    // Splits the index list into ranges, one per material; ranges outside the list are cut.
    void SetSubMeshes(std::vector<SubMesh> subMeshes);
    // Replaces everything at once.
    void Set(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<std::uint32_t> indices);
    void Clear();

    // Smooth normals from the area-weighted normals of the triangles at each vertex.
    void RecalculateNormals();
    void RecalculateBounds();

    // Local bounds of the positions (zero size at the origin when empty).
    const Bounds& LocalBounds() const { return m_Bounds; }
    std::size_t VertexCount() const { return m_Positions.size(); }
    std::size_t TriangleCount() const { return m_Indices.size() / 3; }
    // Every index names a vertex, the index count is a multiple of three and the
    // optional attribute lists match the vertex count.
    bool IsValid() const;

    std::uint64_t Version() const { return m_Version; }

private:
    void Touch() { ++m_Version; }

    std::string m_Name;
    std::vector<glm::vec3> m_Positions;
    std::vector<glm::vec3> m_Normals;
    std::vector<Color> m_Colors;
    std::vector<glm::vec2> m_Uvs;
    std::vector<std::uint32_t> m_Indices;
    std::vector<SubMesh> m_SubMeshes;
    Bounds m_Bounds;
    std::uint64_t m_Version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Simple closed shapes, mainly for tests and helpers; all face outwards.
namespace MeshShapes {
// A box of the given full size centred on the origin, with flat faces.
MeshPtr Box(const glm::vec3& size, std::string name = "Box");
// A sphere (or ellipsoid, by radii) about the origin.
MeshPtr Sphere(const glm::vec3& radii, int rings = 16, int segments = 24, std::string name = "Sphere");
// A flat rectangle in the x-y plane facing -z (towards a camera looking along +z).
MeshPtr Quad(const glm::vec2& size, std::string name = "Quad");
}  // namespace MeshShapes

}  // namespace Engine
