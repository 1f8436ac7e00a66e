#include "engine/physics/Intersect.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

// The triangle test relies on every product and difference being rounded on its own
// (the build also turns contraction off for this file).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace Engine::Intersect {

namespace {

// A corner relative to the ray's origin, sheared so that the ray runs along z.
struct Sheared {
    float x, y, z;
};

inline Sheared Shear(const TriangleRay& ray, const glm::vec3& p) {
    const float z = p[ray.kz] - ray.origin[ray.kz];
    return {(p[ray.kx] - ray.origin[ray.kx]) - ray.sx * z, (p[ray.ky] - ray.origin[ray.ky]) - ray.sy * z, z};
}

// The direction as a unit vector and its length; false for a zero or broken direction.
bool Normalise(const glm::vec3& dir, glm::vec3& unit, float& length) {
    length = glm::length(dir);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    unit = dir / length;
    return true;
}

// Sphere test on a unit direction; distances in units of that direction.
bool UnitRaySphere(const glm::vec3& origin, const glm::vec3& unit, const glm::vec3& center, float radius,
                   float& t) {
    const glm::vec3 oc = origin - center;
    const float c = glm::dot(oc, oc) - radius * radius;
    if (!(c > 0.0f)) return false;  // starts inside or on the surface
    const float b = glm::dot(oc, unit);
    if (b >= 0.0f) return false;  // heads away from the centre
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t > 0.0f;
}


}  // namespace

bool RayTriangle(const TriangleRay& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 float maxDistance, float& distance, float& u, float& v) {
    if (!ray.usable) return false;
    const Sheared A = Shear(ray, a), B = Shear(ray, b), C = Shear(ray, c);
    // Rounding keeps the sign of a difference of rounded products or makes it zero, so
    // the signs are exact wherever they are not zero; a zero counts as either sign.
    const float U = C.x * B.y - C.y * B.x;
    const float V = A.x * C.y - A.y * C.x;
    const float W = B.x * A.y - B.y * A.x;
    if ((U < 0.0f || V < 0.0f || W < 0.0f) && (U > 0.0f || V > 0.0f || W > 0.0f)) return false;
    const float det = U + V + W;
    if (det == 0.0f) return false;  // edge on, or a triangle without area
    const float T = (U * A.z + V * B.z + W * C.z) * ray.sz;
    const float inverse = 1.0f / det;
    const float t = T * inverse;
    if (!(t > 0.0f && t <= maxDistance && t < INFINITY)) return false;
    distance = t;
    u = V * inverse;
    v = W * inverse;
    return true;
}

bool RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& center, const glm::vec3& halfSize,
            float maxDistance, ShapeHit& hit) {
    const glm::vec3 o = origin - center;
    float enter = -INFINITY;
    float leave = INFINITY;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float h = std::fabs(halfSize[axis]);
        if (dir[axis] == 0.0f) {
            if (o[axis] < -h || o[axis] > h) return false;
            continue;
        }
        const float inv = 1.0f / dir[axis];
        float t1 = (-h - o[axis]) * inv;
        float t2 = (h - o[axis]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = axis;
        }
        leave = std::min(leave, t2);
    }
    if (enterAxis < 0 || !(enter > 0.0f) || enter > leave || !(enter <= maxDistance)) return false;
    hit.distance = enter;
    hit.normal = glm::vec3(0.0f);
    hit.normal[enterAxis] = dir[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& center, float radius,
               float maxDistance, ShapeHit& hit) {
    glm::vec3 unit;
    float length;
    if (!(radius > 0.0f) || !Normalise(dir, unit, length)) return false;
    float t;
    if (!UnitRaySphere(origin, unit, center, radius, t)) return false;
    const float distance = t / length;
    if (!(distance <= maxDistance)) return false;
    hit.distance = distance;
    hit.normal = glm::normalize(origin + unit * t - center);
    return true;
}

bool RayCapsule(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                float radius, float maxDistance, ShapeHit& hit) {
    glm::vec3 unit;
    float length;
    if (!(radius > 0.0f) || !Normalise(dir, unit, length)) return false;

    const glm::vec3 ba = b - a;
    const glm::vec3 oa = origin - a;
    const float baba = glm::dot(ba, ba);
    const float baoa = glm::dot(ba, oa);
    // A ray that starts inside (or on) the capsule does not hit it.
    {
        const float s = baba > 0.0f ? glm::clamp(baoa / baba, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 off = oa - ba * s;
        if (!(glm::dot(off, off) > radius * radius)) return false;
    }

    // The capsule is the union of a finite cylinder and two end balls; the first entry
    // into the union is the nearest of the entries into its pieces.
    float best = INFINITY;
    glm::vec3 normal(0.0f);
    if (baba > 0.0f) {
        const float bard = glm::dot(ba, unit);
        const float k = baba - bard * bard;
        if (k > 1e-7f * baba) {
            const float rdoa = glm::dot(unit, oa);
            const float oaoa = glm::dot(oa, oa);
            const float kb = baba * rdoa - baoa * bard;
            const float kc = baba * oaoa - baoa * baoa - radius * radius * baba;
            const float h = kb * kb - k * kc;
            if (h >= 0.0f) {
                const float t = (-kb - std::sqrt(h)) / k;
                const float y = baoa + t * bard;
                if (t > 0.0f && y > 0.0f && y < baba) {
                    best = t;
                    normal = oa + unit * t - ba * (y / baba);
                }
            }
        }
    }
    for (const glm::vec3* end : {&a, &b}) {
        float t;
        if (UnitRaySphere(origin, unit, *end, radius, t) && t < best) {
            best = t;
            normal = origin + unit * t - *end;
        }
        if (baba == 0.0f) break;
    }
    if (!(best < INFINITY)) return false;
    const float distance = best / length;
    if (!(distance <= maxDistance)) return false;
    hit.distance = distance;
    const float nl = glm::length(normal);
    hit.normal = nl > 0.0f ? normal / nl : -unit;
    return true;
}

}  // namespace Engine::Intersect
