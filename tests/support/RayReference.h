#pragma once
// A plain reference for ray casts against triangle meshes, and the meshes and rays that
// check the bounding volume hierarchy against it. The reference tests every triangle,
// in double precision, with a test that cannot slip through shared edges: the ray is
// sheared onto an axis and each triangle is judged by the signs of its three edge
// functions, which two neighbours compute from the same two corners.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace RayReference {

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    std::size_t Triangles() const { return indices.size() / 3; }
    glm::vec3 Corner(std::size_t triangle, int k) const { return positions[indices[3 * triangle + static_cast<std::size_t>(k)]]; }
};

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
};

struct Hit {
    double distance = 0.0;  // in multiples of the direction
    std::size_t triangle = 0;
    double cosine = 0.0;  // of the angle between the ray and the triangle's normal
};

// The nearest triangle hit at a distance in (0, maxDistance], testing every triangle.
inline bool Nearest(const Mesh& mesh, const glm::vec3& origin, const glm::vec3& dir, double maxDistance, Hit& hit) {
    const glm::dvec3 o(origin), d(dir);
    const glm::dvec3 size = glm::abs(d);
    int kz = size.x > size.y ? (size.x > size.z ? 0 : 2) : (size.y > size.z ? 1 : 2);
    int kx = (kz + 1) % 3, ky = (kx + 1) % 3;
    if (d[kz] < 0.0) std::swap(kx, ky);
    if (d[kz] == 0.0) return false;
    const double sx = d[kx] / d[kz], sy = d[ky] / d[kz], sz = 1.0 / d[kz];
    // Corners sheared once each, so neighbours see exactly the same points.
    std::vector<glm::dvec3> sheared(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::dvec3 p = glm::dvec3(mesh.positions[i]) - o;
        sheared[i] = {p[kx] - sx * p[kz], p[ky] - sy * p[kz], sz * p[kz]};
    }
    bool found = false;
    double best = maxDistance;
    for (std::size_t t = 0; t < mesh.Triangles(); ++t) {
        const glm::dvec3& A = sheared[mesh.indices[3 * t]];
        const glm::dvec3& B = sheared[mesh.indices[3 * t + 1]];
        const glm::dvec3& C = sheared[mesh.indices[3 * t + 2]];
        const double U = C.x * B.y - C.y * B.x;
        const double V = A.x * C.y - A.y * C.x;
        const double W = B.x * A.y - B.y * A.x;
        if ((U < 0 || V < 0 || W < 0) && (U > 0 || V > 0 || W > 0)) continue;
        const double det = U + V + W;
        if (det == 0.0) continue;
        const double distance = (U * A.z + V * B.z + W * C.z) / det;
        if (!(distance > 0.0 && distance <= best)) continue;
        best = distance;
        found = true;
        hit.distance = distance;
        hit.triangle = t;
    }
    if (found) {
        const glm::dvec3 a(mesh.Corner(hit.triangle, 0)), b(mesh.Corner(hit.triangle, 1)), c(mesh.Corner(hit.triangle, 2));
        const glm::dvec3 n = glm::cross(b - a, c - a);
        const double nl = glm::length(n), dl = glm::length(d);
        hit.cosine = nl > 0.0 && dl > 0.0 ? std::fabs(glm::dot(n, d)) / (nl * dl) : 0.0;
    }
    return found;
}

// Whether a cast's answer matches a reference answer: both miss, or both hit at
// distances whose gap is no more than a few roundings of the coordinates involved, grown
// as the ray meets the surface more obliquely (there a small shift sideways is a long
// way along the ray).
inline bool Matches(const Ray& ray, bool hit, float distance, bool wanted, const Hit& want) {
    if (hit != wanted) return false;
    if (!hit) return true;
    const double length = glm::length(glm::dvec3(ray.direction));
    const double reach = glm::length(glm::dvec3(ray.origin)) + want.distance * length;  // coordinates' size
    const double tolerance = 1e-5 * reach / std::max(want.cosine, 1e-3) / length;
    return std::fabs(double(distance) - want.distance) <= tolerance;
}

struct Verdict {
    bool agrees = false;
    bool grazing = false;  // agrees only with a ray moved sideways within rounding
    bool wanted = false;  // the reference's own answer
    Hit want;
};

// How far a point lies from a triangle, in double precision.
inline double DistanceToTriangle(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) {
    const auto segment = [&](const glm::dvec3& x, const glm::dvec3& y) {
        const glm::dvec3 e = y - x;
        const double ee = glm::dot(e, e);
        const double s = ee > 0.0 ? std::clamp(glm::dot(p - x, e) / ee, 0.0, 1.0) : 0.0;
        return glm::length(p - (x + e * s));
    };
    const glm::dvec3 n = glm::cross(b - a, c - a);
    const double nn = glm::dot(n, n);
    if (nn > 0.0) {
        const glm::dvec3 q = p - n * (glm::dot(p - a, n) / nn);  // onto the plane
        if (glm::dot(glm::cross(b - a, q - a), n) >= 0 && glm::dot(glm::cross(c - b, q - b), n) >= 0 &&
            glm::dot(glm::cross(a - c, q - c), n) >= 0)
            return glm::length(p - q);
    }
    return std::min({segment(a, b), segment(b, c), segment(c, a)});
}

// Judges a cast's answer (hit or miss, and the distance and triangle of a hit) against
// the reference. Where they differ, the ray may cross the surface where single precision
// cannot tell which of two triangles it meets, or graze a rim where it cannot tell a
// touch from a near miss. The answer then still agrees when it fits what the reference
// gives for the same ray and for it moved sideways by a few roundings of its coordinates
// (eight directions round it): a miss when one of them misses; a hit when its point lies
// on the reported triangle (within those roundings) and not every one of them meets the
// surface nearer. A ray slipping through a surface that it crosses squarely never
// agrees: every moved ray meets that surface first.
inline Verdict Judge(const Mesh& mesh, const Ray& ray, bool hit, float distance, std::size_t triangle) {
    Verdict verdict;
    verdict.wanted = Nearest(mesh, ray.origin, ray.direction, INFINITY, verdict.want);
    verdict.agrees = Matches(ray, hit, distance, verdict.wanted, verdict.want);
    if (verdict.agrees) return verdict;
    const double length = glm::length(glm::dvec3(ray.direction));
    const glm::dvec3 d = glm::dvec3(ray.direction) / length;
    const glm::dvec3 side = glm::normalize(glm::cross(d, std::fabs(d.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0)));
    const glm::dvec3 up = glm::cross(d, side);
    const double reach = glm::length(glm::dvec3(ray.origin)) + (verdict.wanted ? verdict.want.distance : double(distance)) * length;
    const double shift = 4e-7 * reach;
    const double tolerance = 1e-5 * reach / length;
    bool anyMiss = !verdict.wanted;
    double farthest = verdict.wanted ? verdict.want.distance : -INFINITY;
    for (int k = 0; k < 8; ++k) {
        const double angle = k * 3.14159265358979 / 4.0;
        const glm::vec3 origin(glm::dvec3(ray.origin) + shift * (std::cos(angle) * side + std::sin(angle) * up));
        Hit other;
        if (!Nearest(mesh, origin, ray.direction, INFINITY, other)) {
            anyMiss = true;
            continue;
        }
        farthest = std::max(farthest, other.distance);
    }
    if (!hit) {
        verdict.agrees = verdict.grazing = anyMiss;
        return verdict;
    }
    if (triangle >= mesh.Triangles()) return verdict;
    const glm::dvec3 a(mesh.Corner(triangle, 0)), b(mesh.Corner(triangle, 1)), c(mesh.Corner(triangle, 2));
    const glm::dvec3 point = glm::dvec3(ray.origin) + glm::dvec3(ray.direction) * double(distance);
    const bool onTriangle = DistanceToTriangle(point, a, b, c) <= 4.0 * shift;
    // Along a surface seen edge on, a point off by a rounding sideways is far off along the ray.
    const glm::dvec3 n = glm::cross(b - a, c - a);
    const double cosine = glm::length(n) > 0.0 ? std::fabs(glm::dot(glm::normalize(n), d)) : 0.0;
    const double slack = tolerance / std::max(cosine, 1e-3);
    verdict.agrees = verdict.grazing = onTriangle && (anyMiss || double(distance) <= farthest + slack);
    return verdict;
}

constexpr float kPi = 3.14159265358979f;

// A capsule-like closed surface with bumps, 1.8 units tall, of exactly `triangles`
// triangles (an even count): rings of vertices from pole to pole joined by quads, and
// a fan at each pole. Every edge is shared by exactly two triangles.
inline Mesh ClosedBody(int triangles, glm::vec3 centre = glm::vec3(0.0f)) {
    const auto point = [](float theta, float phi) {
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        const float bumps = 1.0f + 0.12f * std::sin(5.0f * phi) * std::sin(3.0f * theta) +
                            0.06f * std::sin(11.0f * phi + 2.0f * theta) + 0.04f * std::cos(17.0f * theta);
        const float stretch = std::clamp(4.0f * std::cos(theta), -1.0f, 1.0f);
        return n * (0.3f * bumps) + glm::vec3(0.0f, 0.6f * stretch, 0.0f);
    };
    const int half = triangles / 2;
    int segments = static_cast<int>(std::sqrt(static_cast<double>(half)));
    while (half % segments != 0) --segments;
    const int bands = half / segments + 1;
    Mesh m;
    m.positions.push_back(point(0.0f, 0.0f) + centre);
    for (int r = 1; r < bands; ++r)
        for (int s = 0; s < segments; ++s) m.positions.push_back(point(kPi * r / bands, 2.0f * kPi * s / segments) + centre);
    m.positions.push_back(point(kPi, 0.0f) + centre);
    const auto ring = [&](int r, int s) { return static_cast<std::uint32_t>(1 + (r - 1) * segments + s % segments); };
    const auto bottom = static_cast<std::uint32_t>(m.positions.size() - 1);
    for (int s = 0; s < segments; ++s) {
        m.indices.insert(m.indices.end(), {0u, ring(1, s + 1), ring(1, s)});
        m.indices.insert(m.indices.end(), {bottom, ring(bands - 1, s), ring(bands - 1, s + 1)});
    }
    for (int r = 1; r < bands - 1; ++r)
        for (int s = 0; s < segments; ++s) {
            m.indices.insert(m.indices.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s)});
            m.indices.insert(m.indices.end(), {ring(r + 1, s), ring(r, s + 1), ring(r + 1, s + 1)});
        }
    return m;
}

// A point on a sphere of the given radius about a centre.
inline glm::vec3 OnSphere(std::mt19937& rng, const glm::vec3& centre, float radius) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float z = 1.0f - 2.0f * unit(rng), angle = 2.0f * kPi * unit(rng), s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return centre + glm::vec3(s * std::cos(angle), z, s * std::sin(angle)) * radius;
}

// Rays from a sphere around the mesh: towards random points on random triangles, or
// (one in four) in a random direction through the mesh's neighbourhood.
inline std::vector<Ray> RandomRays(const Mesh& mesh, std::size_t count, unsigned seed, const glm::vec3& centre,
                                   float radius) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<std::size_t> pick(0, mesh.Triangles() - 1);
    std::vector<Ray> rays;
    rays.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 origin = OnSphere(rng, centre, radius);
        glm::vec3 target;
        if (i % 4 == 3) {
            target = OnSphere(rng, centre, radius * 0.4f * unit(rng));
        } else {
            const std::size_t t = pick(rng);
            float u = unit(rng), v = unit(rng);
            if (u + v > 1.0f) {
                u = 1.0f - u;
                v = 1.0f - v;
            }
            const glm::vec3 a = mesh.Corner(t, 0), b = mesh.Corner(t, 1), c = mesh.Corner(t, 2);
            target = a + (b - a) * u + (c - a) * v;
        }
        // Mixed lengths: distances count in multiples of the direction.
        rays.push_back({origin, (target - origin) * (0.5f + 0.75f * static_cast<float>(i % 3))});
    }
    return rays;
}

// Rays from a sphere around the mesh aimed exactly at its corners and at the middles of
// its edges, where a ray is most likely to slip between two triangles.
inline std::vector<Ray> EdgeAimedRays(const Mesh& mesh, std::size_t count, unsigned seed, const glm::vec3& centre,
                                      float radius) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, mesh.Triangles() - 1);
    std::uniform_int_distribution<int> corner(0, 2);
    std::vector<Ray> rays;
    rays.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t t = pick(rng);
        const int k = corner(rng);
        const glm::vec3 a = mesh.Corner(t, k), b = mesh.Corner(t, (k + 1) % 3);
        const glm::vec3 target = i % 2 == 0 ? a : (a + b) * 0.5f;
        const glm::vec3 origin = OnSphere(rng, centre, radius);
        rays.push_back({origin, target - origin});
    }
    return rays;
}

}  // namespace RayReference
