#pragma once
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

// Triangle given by a corner and its two edges from that corner (both sides hit).
// On a hit, u and v are the weights of the corners a + e1 and a + e2.
inline bool RayTriangle(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& a,
                        const glm::vec3& e1, const glm::vec3& e2, float maxDistance, float& distance,
                        float& u, float& v) {
    const glm::vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (det > -1e-30f && det < 1e-30f) return false;  // parallel to the plane
    const float inv = 1.0f / det;
    const glm::vec3 s = origin - a;
    const float uu = glm::dot(s, p) * inv;
    if (uu < 0.0f || uu > 1.0f) return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float vv = glm::dot(dir, q) * inv;
    if (vv < 0.0f || uu + vv > 1.0f) return false;
    const float t = glm::dot(e2, q) * inv;
    if (!(t > 0.0f && t <= maxDistance)) return false;
    distance = t;
    u = uu;
    v = vv;
    return true;
}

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
    const float leave = glm::min(glm::min(hi.x, hi.y), glm::min(hi.z, maxDistance));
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
