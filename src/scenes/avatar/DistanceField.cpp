/*
 * Builds a solid shape from ellipsoids, tapered capsules and rounded boxes, and turns its zero
 * surface into triangles. The Add methods store a solid together with its bounding box, and
 * Evaluate folds the stored solids in insertion order into one distance, using the boxes to skip
 * those too far away to matter. Gradient samples Evaluate around a point, and Project and
 * SurfaceAlong build on these to find the surface. ExtractSurface samples the field on a grid,
 * puts a vertex in each cell the surface crosses and joins neighbouring cells with quads. Solids
 * must be in place before querying, and MirrorAll copies just those added before it.
 */
#include "scenes/avatar/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace Zephron {
namespace {

// The product is Rz * Ry * Rx, so a vector is turned about x first, then y, then z. Shapes::Place
// uses the same order, so equal angles give equal orientations in both.
glm::mat3 RotationFromEuler(const glm::vec3& eulerDegrees) {
    glm::mat4 m(1.0f);
    m = glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    return glm::mat3(m);
}

// Blends only where the two distances differ by less than k; elsewhere it is the plain minimum.
// The dip is deepest where they are equal: a = b = 0.1 with k = 0.04 gives h = 1 and 0.1 - 0.01 =
// 0.09, a quarter of k below the minimum.
float SmoothMin(float a, float b, float k) {
    if (k <= 0.0f) return std::min(a, b);
    const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// Zero anywhere inside the box, so a point within a solid's box gets no credit for depth.
float BoxDistance(const Box3& b, const glm::vec3& p) {
    const glm::vec3 d = glm::max(glm::max(b.min - p, p - b.max), glm::vec3(0.0f));
    return glm::length(d);
}

}  // namespace

void DistanceField::AddEllipsoid(const glm::vec3& center, const glm::vec3& radii, float blend,
                                 const glm::vec3& eulerDegrees) {
    if (!(radii.x > 0.0f && radii.y > 0.0f && radii.z > 0.0f)) return;  // a flat solid has no inside
    Solid s;
    s.kind = Kind::Ellipsoid;
    s.center = center;
    s.size = radii;
    // The transpose of a rotation is its inverse, so this takes world offsets into the ellipsoid's
    // own axes.
    s.toLocal = glm::transpose(RotationFromEuler(eulerDegrees));
    s.blend = blend;
    ComputeBounds(s);
    m_Solids.push_back(s);
}

void DistanceField::AddRoundCone(const glm::vec3& a, const glm::vec3& b, float ra, float rb, float blend) {
    Solid s;
    s.kind = Kind::RoundCone;
    s.a = a;
    s.b = b;
    s.ra = ra;
    s.rb = rb;
    s.blend = blend;
    ComputeBounds(s);
    m_Solids.push_back(s);
}

void DistanceField::AddRoundBox(const glm::vec3& center, const glm::vec3& halfExtents, float rounding, float blend,
                                const glm::vec3& eulerDegrees) {
    Solid s;
    s.kind = Kind::RoundBox;
    s.center = center;
    s.size = halfExtents;
    // Rounding may not exceed the smallest half extent, or the inner box in EvaluateSolid would
    // get a negative size. Half extents of 0.1, 0.05 and 0.02 with a rounding of 0.03 store 0.02.
    s.ra = std::min(rounding, std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z)));
    s.toLocal = glm::transpose(RotationFromEuler(eulerDegrees));
    s.blend = blend;
    ComputeBounds(s);
    m_Solids.push_back(s);
}

// A solid centred on x = 0 is doubled as well, and joining two equal distances lowers the field by
// a quarter of the blend, so it comes out slightly thicker. Adding such solids after this call
// avoids that.
void DistanceField::MirrorAll() {
    // The count is taken first because the loop appends to the same vector; testing the live size
    // would never end.
    const std::size_t n = m_Solids.size();
    const glm::mat3 flip(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
    for (std::size_t i = 0; i < n; ++i) {
        // This must be a copy, since push_back can reallocate and leave a reference dangling.
        Solid s = m_Solids[i];
        s.center.x = -s.center.x;
        s.a.x = -s.a.x;
        s.b.x = -s.b.x;
        // A mirrored solid: local = toLocal * flip * p' keeps symmetric solids valid.
        s.toLocal = s.toLocal * flip;
        ComputeBounds(s);
        m_Solids.push_back(s);
    }
}

// Must run again after any change to a solid's position, size or rotation, because Evaluate trusts
// the box when skipping. The blend width is left out here and added by the users of the box.
void DistanceField::ComputeBounds(Solid& s) {
    Box3 b;
    switch (s.kind) {
        case Kind::Ellipsoid:
        case Kind::RoundBox: {
            const glm::mat3 toWorld = glm::transpose(s.toLocal);
            // Sums how far each local half axis reaches along a world axis. Sizes 0.3, 0.1, 0.1
            // turned 90 degrees about z give extents 0.1, 0.3, 0.1. For a tilted ellipsoid the box
            // is larger than necessary, which costs time but cuts nothing off.
            glm::vec3 ext(0.0f);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) ext[r] += std::fabs(toWorld[c][r]) * s.size[c];
            b.Add(s.center - ext);
            b.Add(s.center + ext);
            break;
        }
        case Kind::RoundCone:
            b.Add(s.a - glm::vec3(s.ra));
            b.Add(s.a + glm::vec3(s.ra));
            b.Add(s.b - glm::vec3(s.rb));
            b.Add(s.b + glm::vec3(s.rb));
            break;
    }
    s.bounds = b;
}

float DistanceField::EvaluateSolid(const Solid& s, const glm::vec3& p) {
    switch (s.kind) {
        case Kind::Ellipsoid: {
            const glm::vec3 q = s.toLocal * (p - s.center);
            // Estimates the distance by dividing the scaled overshoot by its slope. It is exact
            // for a sphere: radius 0.2 and a point 0.3 from the centre give k0 = 1.5, k1 = 7.5 and
            // 1.5 * 0.5 / 7.5 = 0.1. With unequal radii it is an approximation, though its sign is
            // right.
            const float k0 = glm::length(q / s.size);
            const float k1 = glm::length(q / (s.size * s.size));
            // At the centre both lengths vanish and the quotient would be 0 / 0, so the depth to
            // the nearest side is returned.
            if (k1 < 1e-12f) return -std::min(s.size.x, std::min(s.size.y, s.size.z));
            return k0 * (k0 - 1.0f) / k1;
        }
        case Kind::RoundBox: {
            // Measures against a box shrunk by the rounding; subtracting the rounding afterwards
            // swells it back to full size with round edges. The first term below counts outside
            // the inner box, the second inside it.
            const glm::vec3 q = glm::abs(s.toLocal * (p - s.center)) - (s.size - glm::vec3(s.ra));
            return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) -
                   s.ra;
        }
        case Kind::RoundCone: {
            // Exact distance to a capsule with linearly varying radius.
            const glm::vec3 ba = s.b - s.a;
            // The end points must differ, because the inverse of this squared length is used
            // below.
            const float l2 = glm::dot(ba, ba);
            const float rr = s.ra - s.rb;
            // Stays positive only while the radii differ by less than the axis length, as the
            // square root for the slanted side requires.
            const float a2 = l2 - rr * rr;
            const float il2 = 1.0f / l2;
            const glm::vec3 pa = p - s.a;
            const float y = glm::dot(pa, ba);
            const float z = y - l2;
            // The offset from the axis, multiplied by l2 to postpone the division. x2, y2 and z2
            // carry the same squared factor, which il2 removes after the square root.
            const glm::vec3 w = pa * l2 - ba * y;
            const float x2 = glm::dot(w, w);
            const float y2 = y * y * l2;
            const float z2 = z * z * l2;
            const float k = (rr > 0.0f ? 1.0f : (rr < 0.0f ? -1.0f : 0.0f)) * rr * rr * x2;
            const float sz = z > 0.0f ? 1.0f : (z < 0.0f ? -1.0f : 0.0f);
            const float sy = y > 0.0f ? 1.0f : (y < 0.0f ? -1.0f : 0.0f);
            // Past the b end the nearest surface is the sphere at b, before the a end it is the
            // sphere at a, and between them it is the slanted side. Comparing with k tilts the
            // borders between these zones when the radii differ.
            if (sz * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - s.rb;
            if (sy * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - s.ra;
            return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - s.ra;
        }
    }
    return 1e9f;
}

float DistanceField::Evaluate(const glm::vec3& p) const {
    // An empty field stays at this large value, so every point counts as outside. It also lets the
    // first solid pass through SmoothMin unblended.
    float d = 1e9f;
    for (const Solid& s : m_Solids) {
        // A solid at least a blend width farther than the current distance cannot change the
        // smooth minimum. Once d is at or below -blend, even a solid around the point is skipped,
        // so deep inside the value may understate the depth while the sign stays negative.
        if (BoxDistance(s.bounds, p) >= d + s.blend) continue;
        d = SmoothMin(d, EvaluateSolid(s, p), s.blend);
    }
    return d;
}

// Central differences cost six evaluations. The result is not normalised, because its length tells
// Project how fast the field changes.
glm::vec3 DistanceField::Gradient(const glm::vec3& p, float h) const {
    const glm::vec3 dx(h, 0, 0), dy(0, h, 0), dz(0, 0, h);
    return glm::vec3(Evaluate(p + dx) - Evaluate(p - dx), Evaluate(p + dy) - Evaluate(p - dy),
                     Evaluate(p + dz) - Evaluate(p - dz)) /
           (2.0f * h);
}

glm::vec3 DistanceField::Project(const glm::vec3& start, float maxMove) const {
    glm::vec3 p = start;
    for (int i = 0; i < 4; ++i) {
        const float f = Evaluate(p);
        if (std::fabs(f) < 1e-5f) break;
        const glm::vec3 g = Gradient(p);
        const float g2 = glm::dot(g, g);
        // Where the field is locally flat there is no direction to follow, so the point is
        // returned as it stands, possibly off the surface.
        if (g2 < 1e-10f) break;
        // Dividing by the squared length corrects for slopes other than 1: f = 0.01 with a
        // gradient of length 0.5 moves the point by 0.02.
        p -= g * (f / g2);
        const glm::vec3 moved = p - start;
        const float len = glm::length(moved);
        // The limit applies to the total move from the start, not to one step.
        if (len > maxMove) p = start + moved * (maxMove / len);
    }
    return p;
}

float DistanceField::SurfaceAlong(const glm::vec3& origin, const glm::vec3& direction, float maxT) const {
    // March outwards from the inside to the first exit.
    float t = 0.0f;
    float f = Evaluate(origin);
    if (f > 0.0f) return -1.0f;
    while (t < maxT) {
        // Takes 90% of the known depth, as blended distances are not exact, so a depth of 0.05
        // advances 0.045. The minimum step keeps the march moving close to the surface, where the
        // depth tends to zero.
        const float step = std::max(-f * 0.9f, 5e-4f);
        const float nt = std::min(t + step, maxT);
        const float nf = Evaluate(origin + direction * nt);
        if (nf >= 0.0f) {
            float lo = t, hi = nt;  // inside at lo, outside at hi
            // Twenty halvings shrink the bracket about a million times.
            for (int k = 0; k < 20; ++k) {
                const float mid = 0.5f * (lo + hi);
                (Evaluate(origin + direction * mid) < 0.0f ? lo : hi) = mid;
            }
            return 0.5f * (lo + hi);
        }
        if (nt >= maxT) break;
        t = nt;
        f = nf;
    }
    return -1.0f;
}

Box3 DistanceField::Bounds() const {
    Box3 b;
    for (const Solid& s : m_Solids) {
        // A smooth union bulges outside the solids it joins, so the bare boxes could clip the
        // surface.
        b.Add(s.bounds.min - glm::vec3(s.blend));
        b.Add(s.bounds.max + glm::vec3(s.blend));
    }
    return b;
}

MeshData ExtractSurface(const DistanceField& field, const Box3& region, float h) {
    MeshData mesh;
    if (region.Empty() || h <= 0.0f) return mesh;
    // Two spare cells on each side keep the grid's border outside the region, so a surface within
    // the region closes before it. A region 1 wide with h = 0.25 spans 2 after padding and gets 9
    // points along that axis.
    const glm::vec3 origin = region.min - glm::vec3(2.0f * h);
    const glm::vec3 size = region.Size() + glm::vec3(4.0f * h);
    const int nx = static_cast<int>(std::ceil(size.x / h)) + 1;
    const int ny = static_cast<int>(std::ceil(size.y / h)) + 1;
    const int nz = static_cast<int>(std::ceil(size.z / h)) + 1;
    auto gridIndex = [&](int i, int j, int k) {
        return (static_cast<std::size_t>(k) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(j)) *
                   static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(i);
    };
    auto gridPoint = [&](int i, int j, int k) {
        return origin + glm::vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) * h;
    };

    // Sampling once per grid point lets neighbouring cells share values. Halving h costs about
    // eight times the memory and evaluations.
    std::vector<float> values(static_cast<std::size_t>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) values[gridIndex(i, j, k)] = field.Evaluate(gridPoint(i, j, k));

    // One vertex per cell that the surface passes through.
    std::vector<std::int32_t> cellVertex(values.size(), -1);
    // Bits 0, 1 and 2 of a corner's number are its x, y and z offsets. The edge table depends on
    // this numbering and lists four edges along x, then y, then z.
    static const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int kEdge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = values[gridIndex(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2])];
                    // Exactly zero counts as outside. The edge and quad tests below use the same
                    // comparison, and they must agree or holes would appear.
                    if (v[c] < 0.0f) ++inside;
                }
                if (inside == 0 || inside == 8) continue;
                glm::vec3 sum(0.0f);
                int count = 0;
                for (const auto& e : kEdge) {
                    const float a = v[e[0]], b = v[e[1]];
                    if ((a < 0.0f) == (b < 0.0f)) continue;
                    // Linear interpolation to the crossing: a = -0.003 and b = 0.006 give t = 1/3.
                    // The signs differ here, so the divisor is never zero.
                    const float t = a / (a - b);
                    const glm::vec3 pa(static_cast<float>(kCorner[e[0]][0]), static_cast<float>(kCorner[e[0]][1]),
                                       static_cast<float>(kCorner[e[0]][2]));
                    const glm::vec3 pb(static_cast<float>(kCorner[e[1]][0]), static_cast<float>(kCorner[e[1]][1]),
                                       static_cast<float>(kCorner[e[1]][2]));
                    sum += pa + (pb - pa) * t;
                    ++count;
                }
                const glm::vec3 p = gridPoint(i, j, k) + (sum / static_cast<float>(count)) * h;
                // The average of the crossings lies only near the surface; projecting it, by at
                // most one cell, removes most of the error.
                const glm::vec3 q = field.Project(p, h);
                cellVertex[gridIndex(i, j, k)] = static_cast<std::int32_t>(mesh.positions.size());
                mesh.positions.push_back(q);
                const glm::vec3 g = field.Gradient(q);
                const float len = glm::length(g);
                mesh.normals.push_back(len > 0.0f ? g / len : glm::vec3(0, 1, 0));
            }

    auto addQuad = [&](std::size_t c0, std::size_t c1, std::size_t c2, std::size_t c3) {
        const std::int32_t q[4] = {cellVertex[c0], cellVertex[c1], cellVertex[c2], cellVertex[c3]};
        if (q[0] < 0 || q[1] < 0 || q[2] < 0 || q[3] < 0) return;
        const auto& P = mesh.positions;
        const float d02 = glm::length(P[q[0]] - P[q[2]]);
        const float d13 = glm::length(P[q[1]] - P[q[3]]);
        const std::int32_t tris[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
        const std::int32_t alt[2][3] = {{q[0], q[1], q[3]}, {q[1], q[2], q[3]}};
        // Splits along the shorter diagonal, which avoids thin triangles.
        const auto& use = d02 <= d13 ? tris : alt;
        for (const auto& t : use) {
            std::uint32_t a = static_cast<std::uint32_t>(t[0]), b = static_cast<std::uint32_t>(t[1]),
                          c = static_cast<std::uint32_t>(t[2]);
            const glm::vec3 n = glm::cross(P[b] - P[a], P[c] - P[a]);
            const glm::vec3 avg = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
            // The cells are passed in the same order whichever end of the edge is inside, so the
            // winding is settled here by the field's normals.
            if (glm::dot(n, avg) < 0.0f) std::swap(b, c);
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
        }
    };
    // Starts at 1 because the quads reach back to cells at index minus one. Each sign change along
    // a grid edge yields one quad through the four cells sharing that edge.
    for (int k = 1; k + 1 < nz; ++k)
        for (int j = 1; j + 1 < ny; ++j)
            for (int i = 1; i + 1 < nx; ++i) {
                const bool in0 = values[gridIndex(i, j, k)] < 0.0f;
                if (in0 != (values[gridIndex(i + 1, j, k)] < 0.0f))
                    addQuad(gridIndex(i, j - 1, k - 1), gridIndex(i, j, k - 1), gridIndex(i, j, k),
                            gridIndex(i, j - 1, k));
                if (in0 != (values[gridIndex(i, j + 1, k)] < 0.0f))
                    addQuad(gridIndex(i - 1, j, k - 1), gridIndex(i, j, k - 1), gridIndex(i, j, k),
                            gridIndex(i - 1, j, k));
                if (in0 != (values[gridIndex(i, j, k + 1)] < 0.0f))
                    addQuad(gridIndex(i - 1, j - 1, k), gridIndex(i, j - 1, k), gridIndex(i, j, k),
                            gridIndex(i - 1, j, k));
            }
    return mesh;
}

}  // namespace Zephron
