#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// A bounding volume hierarchy over the triangles of one mesh, built once and then only
// read, so one copy can serve every collider that shares the mesh. Rays are cast in
// the mesh's own space.
//
// The build orders the triangles along a space-filling curve through their centres,
// splits the ordered list where the curve crosses the largest cell boundary (down to
// runs of at most twelve triangles, the leaves), and then folds the binary tree into
// nodes of four children, each time opening the child with the largest surface. A node
// holds its children's boxes side by side and a leaf its triangles in packets of four,
// so one ray is tested against four boxes or four triangles at once.
class TriangleBvh {
public:
    struct Hit {
        float distance = 0.0f;  // in multiples of the ray direction
        std::uint32_t triangle = 0;  // index of the triangle in the source index list
        float u = 0.0f, v = 0.0f;  // weights of the triangle's second and third corner
        glm::vec3 normal{0.0f};  // unit face normal, turned against the ray
    };

    struct Stats {
        std::size_t nodes = 0;  // four-child nodes
        std::size_t leaves = 0;
        int depth = 0;  // levels of four-child nodes
        std::size_t largestLeaf = 0;
    };

    // What a build would keep of a triangle list: how many triangles, and the box
    // around them (both zero when none), found without building anything.
    struct Survey {
        std::size_t triangles = 0;
        glm::vec3 min{0.0f}, max{0.0f};
    };
    static Survey SurveyTriangles(const glm::vec3* positions, std::size_t positionCount,
                                  const std::uint32_t* indices, std::size_t indexCount);

    TriangleBvh() = default;
    // Triangles are corner index triples; a triple with an index out of range or a
    // corner that is not a finite point is left out, as is a trailing partial triple.
    TriangleBvh(const glm::vec3* positions, std::size_t positionCount, const std::uint32_t* indices,
                std::size_t indexCount);
    TriangleBvh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices)
        : TriangleBvh(positions.data(), positions.size(), indices.data(), indices.size()) {}

    // The nearest triangle hit at a distance in (0, maxDistance]. Both faces are hit.
    bool NearestHit(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, Hit& hit) const;

    bool Empty() const { return m_TriangleCount == 0; }
    std::size_t TriangleCount() const { return m_TriangleCount; }
    // Bounds of all kept triangles (both zero when empty).
    const glm::vec3& BoundsMin() const { return m_Min; }
    const glm::vec3& BoundsMax() const { return m_Max; }
    Stats ComputeStats() const;
    // Whether the triangles of a leaf are tested four at a time in SSE (false: one by
    // one with Intersect::RayTriangle, as in builds without SSE and with ZEPHRON_SCALAR_RAYS).
    static bool LanesInSimd();

private:
    // Children are node indices, or leaves: the top bit set, then two bits of the
    // leaf's packet count less one and the index of its first packet of triangles.
    static constexpr std::uint32_t kLeafBit = 0x80000000u;
    static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;
    static constexpr int kCountShift = 29;
    static constexpr std::uint32_t kPacketMask = (1u << kCountShift) - 1;

    struct alignas(64) Node {
        float bounds[6][4];  // min x, y, z then max x, y, z of the four children
        std::uint32_t child[4];
    };
    // Up to four triangles of a leaf side by side: per lane the three corners exactly as
    // the mesh gives them (so neighbours test the very same points). Unused lanes hold
    // corners that are not numbers, never hit.
    struct alignas(16) Packet {
        float a[3][4];
        float b[3][4];
        float c[3][4];
    };

    std::vector<Node> m_Nodes;
    std::vector<Packet> m_Packets;  // each leaf's packets one after another
    std::vector<std::uint32_t> m_Source;  // source triangle index of each packet lane
    std::size_t m_TriangleCount = 0;
    std::uint32_t m_Root = kNoChild;
    glm::vec3 m_Min{0.0f}, m_Max{0.0f};  // around the triangles
    glm::vec3 m_CullMin{0.0f}, m_CullMax{0.0f};  // the root box with slack
};

}  // namespace Engine
