#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
//
// A mesh may also be made with its contents still to come (SetLater): it then knows its
// bounds and triangle count already, and reads its contents the first time anything
// asks for its vertices or indices.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : m_Name(std::move(name)) {}
    // A copy holds the contents, read first when still to come.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    const std::vector<glm::vec3>& Positions() const { return Filled().m_Positions; }
    const std::vector<glm::vec3>& Normals() const { return Filled().m_Normals; }
    const std::vector<Color>& Colors() const { return Filled().m_Colors; }
    const std::vector<glm::vec2>& Uvs() const { return Filled().m_Uvs; }
    const std::vector<std::uint32_t>& Indices() const { return Filled().m_Indices; }
    const std::vector<SubMesh>& SubMeshes() const { return Filled().m_SubMeshes; }

    // What a mesh made later is made of.
    struct Contents {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<std::uint32_t> indices;
    };
    // Contents to come: until they are read the mesh gives `bounds` (those of the
    // positions to come) and `triangles`; the first read of its vertices or indices calls
    // `read` (once, on whichever thread reads first) and takes what it gives as by Set,
    // without a new Version(): the mesh stays what it said it is.
    void SetLater(const Bounds& bounds, std::size_t triangles, std::function<Contents()> read);
    // Whether its contents are still to be read.
    bool Later() const { return m_Later && !m_Later->done.load(std::memory_order_acquire); }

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
    std::size_t VertexCount() const { return Filled().m_Positions.size(); }
    std::size_t TriangleCount() const { return Later() ? m_Later->triangles : m_Indices.size() / 3; }
    // Every index names a vertex, the index count is a multiple of three and the
    // optional attribute lists match the vertex count.
    bool IsValid() const;

    std::uint64_t Version() const { return m_Version; }

private:
    void Touch() { ++m_Version; }
    struct Pending {
        std::size_t triangles = 0;
        std::function<Contents()> read;
        std::once_flag once;
        std::atomic<bool> done{false};
    };
    const Mesh& Filled() const {
        if (Later()) Fill();
        return *this;
    }
    void Fill() const;
    void BoundPositions();
    // Changes wait for contents still to come, which they then replace.
    void Settle() { Filled(); }

    std::string m_Name;
    std::vector<glm::vec3> m_Positions;
    std::vector<glm::vec3> m_Normals;
    std::vector<Color> m_Colors;
    std::vector<glm::vec2> m_Uvs;
    std::vector<std::uint32_t> m_Indices;
    std::vector<SubMesh> m_SubMeshes;
    Bounds m_Bounds;
    std::uint64_t m_Version = 1;
    std::shared_ptr<Pending> m_Later;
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
