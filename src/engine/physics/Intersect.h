#pragma once
#include <cmath>
#include <utility>

#include <glm/glm.hpp>

namespace Engine::Intersect {

// Ray tests against single shapes, in the shape's own space. The direction need not
// be a unit vector: distances are measured in multiples of it, so a ray carried into
// a scaled space keeps its world distances. A hit must lie at a distance greater than
// zero and no greater than maxDistance; a ray that starts inside a solid shape (or on
// its surface) does not hit it. The normal is the unit outward normal at the hit.

struct ShapeHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// Box given by its centre and its half size on each axis.
bool RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& center,
            const glm::vec3& halfSize, float maxDistance, ShapeHit& hit);

bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& center, float radius,
               float maxDistance, ShapeHit& hit);

// Capsule: the points within radius of the segment a-b (a == b gives a sphere).
bool RayCapsule(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                float radius, float maxDistance, ShapeHit& hit);

// A ray made ready for triangle tests. Its axes are renamed so that z is the one along
// which the direction is largest, and a shear takes the direction onto that axis; a
// triangle is then tested in two dimensions by the signs of its three edge functions.
// Every corner is sheared the same way in every triangle it belongs to, and an edge
// function is exactly the negative of the same edge's function in the neighbouring
// triangle, so a ray cannot pass between triangles that share an edge or a corner.
struct TriangleRay {
    glm::vec3 origin{0.0f};
    int kx = 0, ky = 1, kz = 2;  // the renamed axes
    float sx = 0.0f, sy = 0.0f, sz = 1.0f;  // the shear, and 1 / dir[kz]
    bool usable = false;  // false for a zero or broken direction, which hits nothing

    static TriangleRay From(const glm::vec3& origin, const glm::vec3& dir) {
        TriangleRay ray;
        ray.origin = origin;
        const glm::vec3 size = glm::abs(dir);
        ray.kz = size.x > size.y ? (size.x > size.z ? 0 : 2) : (size.y > size.z ? 1 : 2);
        ray.kx = ray.kz == 2 ? 0 : ray.kz + 1;
        ray.ky = ray.kx == 2 ? 0 : ray.kx + 1;
        // Keep the triangles' winding when the main axis points backwards.
        if (dir[ray.kz] < 0.0f) std::swap(ray.kx, ray.ky);
        ray.sz = 1.0f / dir[ray.kz];
        ray.sx = dir[ray.kx] * ray.sz;
        ray.sy = dir[ray.ky] * ray.sz;
        // One sum is finite exactly when all its terms are (short of overflow).
        ray.usable = std::isfinite(ray.sx + ray.sy + ray.sz + origin.x + origin.y + origin.z);
        return ray;
    }
};

// Triangle given by its corners (both sides hit). On a hit, u and v are the weights of
// the corners b and c. A ray exactly on an edge or a corner hits every triangle there.
bool RayTriangle(const TriangleRay& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 float maxDistance, float& distance, float& u, float& v);

inline bool RayTriangle(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                        const glm::vec3& c, float maxDistance, float& distance, float& u, float& v) {
    return RayTriangle(TriangleRay::From(origin, dir), a, b, c, maxDistance, distance, u, v);
}

// How much later than computed a ray may leave a box: eight roundings.
inline constexpr float kBoxExitWidening = 1.0f + 8.0f * 5.97e-8f;

// Where a ray enters an axis-aligned box: the entry distance (0 when the origin is
// inside), or a negative value when it misses within [0, maxDistance].
// invDir is 1 / dir per axis (see SafeInverse).
inline float RayAabbEntry(const glm::vec3& origin, const glm::vec3& invDir, const glm::vec3& bmin,
                          const glm::vec3& bmax, float maxDistance) {
    const glm::vec3 t1 = (bmin - origin) * invDir;
    const glm::vec3 t2 = (bmax - origin) * invDir;
    const glm::vec3 lo = glm::min(t1, t2);
    const glm::vec3 hi = glm::max(t1, t2);
    const float enter = glm::max(glm::max(lo.x, lo.y), glm::max(lo.z, 0.0f));
    // Each distance is off by a few roundings at most: a slightly later exit keeps a
    // ray that grazes the box from slipping past it.
    const float leave = glm::min(glm::min(glm::min(hi.x, hi.y), hi.z) * kBoxExitWidening, maxDistance);
    return enter <= leave ? enter : -1.0f;
}

// 1 / dir per axis, with zero components replaced by a tiny signed value so the box
// test never multiplies zero by infinity.
inline glm::vec3 SafeInverse(const glm::vec3& dir) {
    auto inv = [](float c) {
        constexpr float tiny = 1e-30f;
        if (c >= 0.0f && c < tiny) c = tiny;
        if (c < 0.0f && c > -tiny) c = -tiny;
        return 1.0f / c;
    };
    return {inv(dir.x), inv(dir.y), inv(dir.z)};
}

}  // namespace Engine::Intersect
