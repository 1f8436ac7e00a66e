#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "scenes/avatar/MeshData.h"

namespace Zephron {

// A signed distance field (negative inside) made of simple solids joined by a
// smooth union, so that a body's parts flow into one another without seams.
class DistanceField {
public:
    // Each solid joins the ones before it with a blend of width `blend` (metres).
    void AddEllipsoid(const glm::vec3& center, const glm::vec3& radii, float blend,
                      const glm::vec3& eulerDegrees = glm::vec3(0.0f));
    // A capsule whose radius tapers from ra at a to rb at b.
    void AddRoundCone(const glm::vec3& a, const glm::vec3& b, float ra, float rb, float blend);
    // A box with rounded edges (half extents include the rounding).
    void AddRoundBox(const glm::vec3& center, const glm::vec3& halfExtents, float rounding, float blend,
                     const glm::vec3& eulerDegrees = glm::vec3(0.0f));
    // The mirror image (x -> -x) of every solid added so far.
    void MirrorAll();

    float Evaluate(const glm::vec3& p) const;
    glm::vec3 Gradient(const glm::vec3& p, float h = 5e-4f) const;
    // Moves a point onto the zero surface along the gradient (a few Newton steps).
    glm::vec3 Project(const glm::vec3& p, float maxMove) const;
    // The first zero crossing on a ray that starts inside, searched up to maxT.
    // Returns the distance along the unit direction, or a negative value if the
    // ray starts outside or never leaves.
    float SurfaceAlong(const glm::vec3& origin, const glm::vec3& direction, float maxT) const;
    // Whether the point is inside the surface, allowing a tolerance (metres).
    bool Inside(const glm::vec3& p, float tolerance = 0.0f) const { return Evaluate(p) <= tolerance; }

    // Bounds of every solid, grown by its blend width.
    Box3 Bounds() const;
    std::size_t SolidCount() const { return m_Solids.size(); }

private:
    enum class Kind { Ellipsoid, RoundCone, RoundBox };
    struct Solid {
        Kind kind;
        glm::mat3 toLocal{1.0f};  // world direction -> solid's local axes
        glm::vec3 center{0.0f};
        glm::vec3 a{0.0f}, b{0.0f};
        glm::vec3 size{0.0f};
        float ra = 0.0f, rb = 0.0f;
        float blend = 0.0f;
        Box3 bounds;
    };
    static float EvaluateSolid(const Solid& s, const glm::vec3& p);
    static void ComputeBounds(Solid& s);

    std::vector<Solid> m_Solids;
};

// Extracts the zero surface of a field as a closed triangle mesh (a surface
// net over a regular grid of the given cell size); vertices are projected onto
// the surface and carry the field's normals.
MeshData ExtractSurface(const DistanceField& field, const Box3& region, float cellSize);

}  // namespace Zephron
