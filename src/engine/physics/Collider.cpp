/*
 * Ties a shape to the physics world and casts world rays against it. Enabling joins the world;
 * disabling, destruction and the destructor leave it. NearestHit checks and normalises the ray,
 * then CastWorld tests the world box, carries the ray into the object's space for the derived
 * class's HitLocal and brings the result back. MakeRecord turns that into the public hit record.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/Intersect.h"
#include "engine/physics/Physics.h"

namespace Engine {

namespace {

// The world box around a local box carried through an affine map.
void WorldBox(const Bounds& local, const glm::mat3& linear, const glm::vec3& translation, glm::vec3& lo,
              glm::vec3& hi) {
    const glm::vec3 c = linear * local.center + translation;
    // Summing the absolute columns scaled by the extents gives the tightest axis-aligned box
    // around the turned box. A cube with extents 1 turned 45 degrees about y gets about 1.414 in x
    // and z and keeps 1 in y.
    const glm::vec3 e = glm::abs(linear[0]) * local.extents.x + glm::abs(linear[1]) * local.extents.y +
                        glm::abs(linear[2]) * local.extents.z;
    lo = c - e;
    hi = c + e;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Leave can run more than once for the same collider, for instance on disabling and again here.
Collider::~Collider() { Physics::Leave(this); }

void Collider::OnEnabled() { Physics::Join(this); }

void Collider::OnDisabled() { Physics::Leave(this); }

void Collider::OnDestroyed() { Physics::Leave(this); }

Bounds Collider::WorldBounds() const {
    const glm::mat4 m = GetTransform().LocalToWorld();
    glm::vec3 lo, hi;
    WorldBox(LocalBounds(), glm::mat3(m), glm::vec3(m[3]), lo, hi);
    return Bounds::FromMinMax(lo, hi);
}

bool Collider::NearestHit(const Ray& ray, RayHit& hit, float maxDistance) const {
    // Cleared first, so each failing return below leaves an empty record.
    hit = RayHit{};
    if (!m_Registered || !IsLive()) return false;
    const float length = glm::length(ray.direction);
    // The negated comparison also rejects a NaN length. An infinite maxDistance is allowed.
    if (!Finite(ray.origin) || !(length > 0.0f) || !std::isfinite(length) || std::isnan(maxDistance) ||
        maxDistance < 0.0f)
        return false;
    const glm::vec3 dir = ray.direction / length;
    const glm::mat4 m = GetTransform().LocalToWorld();
    WorldHit world;
    if (!CastWorld(glm::mat3(m), glm::vec3(m[3]), ray.origin, dir, Intersect::SafeInverse(dir), maxDistance, world))
        return false;
    hit = MakeRecord(world);
    return true;
}

RayHit Collider::MakeRecord(const WorldHit& world) const {
    RayHit hit;
    hit.point = world.point;
    hit.normal = world.normal;
    hit.distance = world.distance;
    // The cast is const, but the record refers to the collider as mutable, so constness is dropped
    // here.
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    hit.object = Ref<SceneObject>(&Owner());
    hit.triangleIndex = world.triangle;
    return hit;
}

bool Collider::CastWorld(const glm::mat3& linear, const glm::vec3& translation, const glm::vec3& origin,
                         const glm::vec3& dir, const glm::vec3& invDir, float maxDistance, WorldHit& hit) const {
    glm::vec3 lo, hi;
    WorldBox(LocalBounds(), linear, translation, lo, hi);
    // Missing the world box is the cheap way out, before the matrix inverse and the exact shape
    // test.
    if (Intersect::RayAabbEntry(origin, invDir, lo, hi, maxDistance) < 0.0f) return false;

    // A space squashed flat (a zero scale) holds nothing to hit.
    const float det = glm::determinant(linear);
    // Written as a negated comparison so that a NaN determinant is refused as well.
    if (!(std::fabs(det) > 1e-30f) || !std::isfinite(det)) return false;
    const glm::mat3 inverse = glm::inverse(linear);
    const glm::vec3 localOrigin = inverse * (origin - translation);
    // Deliberately not normalised, so that local distances stay world distances. At scale 2 a unit
    // direction becomes 0.5 long, and a surface 10 away lies 5 local units off: 5 / 0.5 is 10
    // again.
    const glm::vec3 localDir = inverse * dir;

    LocalHit local;
    if (!HitLocal(localOrigin, localDir, maxDistance, local)) return false;
    // Normals go through the inverse transpose, which keeps them perpendicular to the surface
    // under non-uniform scale.
    glm::vec3 normal = glm::transpose(inverse) * local.normal;
    const float nl = glm::length(normal);
    // A normal that vanished or overflowed is replaced by one facing back along the ray.
    normal = nl > 0.0f && std::isfinite(nl) ? normal / nl : -dir;
    hit.point = origin + dir * local.distance;
    hit.normal = normal;
    hit.distance = local.distance;
    hit.triangle = local.triangle;
    return true;
}

}  // namespace Engine
