/*
 * Keeps the list of colliders in the current world and casts rays against it. A cast checks and
 * normalises the ray, then walks the list, skips colliders that are off the mask or not live,
 * works out world matrices through a cache that lasts for that one cast, and lets each collider
 * test itself. A collider must leave under the same world it joined, because its flag does not say
 * which list holds it.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Intersect.h"
#include "engine/scene/SceneObject.h"

#include "engine/app/World.h"

namespace Engine {

namespace {

// The colliders of the current world's scene.
struct Colliders {
    std::vector<Collider*> all;
};
std::vector<Collider*>& Joined() { return Engine::World::Current().Part<Colliders>().all; }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The ray with a unit direction; false for a ray or distance that cannot hit anything.
bool Prepare(const Ray& ray, float maxDistance, glm::vec3& dir) {
    if (!Finite(ray.origin) || std::isnan(maxDistance) || maxDistance < 0.0f) return false;
    const float length = glm::length(ray.direction);
    // The negated comparison also rejects a length that is not a number.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    dir = ray.direction / length;
    return true;
}

// World matrices (linear part and translation) of the objects met during one cast.
// Colliders mostly share a few parents, whose matrices are then worked out once.
class PoseCache {
public:
    void World(const SceneObject& object, glm::mat3& linear, glm::vec3& translation) {
        const Transform& t = object.GetTransform();
        // Scale acts before rotation: with scale (2, 1, 1) and a quarter turn about z, the local x
        // axis becomes (2, 0, 0) and then (0, 2, 0).
        const glm::mat3 local = glm::mat3_cast(t.LocalRotation()) * glm::mat3(glm::vec3(t.LocalScale().x, 0, 0),
                                                                              glm::vec3(0, t.LocalScale().y, 0),
                                                                              glm::vec3(0, 0, t.LocalScale().z));
        const SceneObject* parent = object.Parent();
        if (!parent) {
            linear = local;
            translation = t.LocalPosition();
            return;
        }
        // The reference points into the cache, where a later Parent() call may overwrite it, so it
        // is used up before this returns.
        const Entry& p = Parent(*parent);
        linear = p.linear * local;
        translation = p.linear * t.LocalPosition() + p.translation;
    }

private:
    struct Entry {
        const SceneObject* object;
        glm::mat3 linear;
        glm::vec3 translation;
    };
    const Entry& Parent(const SceneObject& object) {
        for (std::size_t i = m_Count; i-- > 0;)
            if (m_Entries[i].object == &object) return m_Entries[i];
        Entry e{&object, glm::mat3(1.0f), glm::vec3(0.0f)};
        // This climbs to the root by recursion and may itself add entries, so the free slot must
        // be picked afterwards. Ancestors are therefore stored from the root down.
        World(object, e.linear, e.translation);
        if (m_Count == kSize) m_Count = 0;  // start over rather than grow
        m_Entries[m_Count] = e;
        return m_Entries[m_Count++];
    }

    static constexpr std::size_t kSize = 16;
    Entry m_Entries[kSize];
    std::size_t m_Count = 0;
};

}  // namespace

void Physics::Join(Collider* collider) {
    if (collider->m_Registered) return;
    Joined().push_back(collider);
    collider->m_Registered = true;
}

void Physics::Leave(Collider* collider) {
    if (!collider->m_Registered) return;
    auto& world = Joined();
    // The rest keep their order, which decides ties in both kinds of cast.
    world.erase(std::remove(world.begin(), world.end(), collider), world.end());
    collider->m_Registered = false;
}

const std::vector<Collider*>& Physics::Colliders() { return Joined(); }

bool Physics::NearestHit(const Ray& ray, RayHit& hit, float maxDistance, int layerMask) {
    hit = RayHit{};
    glm::vec3 dir;
    if (!Prepare(ray, maxDistance, dir)) return false;
    const glm::vec3 inv = Intersect::SafeInverse(dir);
    float best = maxDistance;
    const Collider* nearest = nullptr;
    Collider::WorldHit nearestHit{};
    PoseCache poses;
    for (const Collider* c : Joined()) {
        if (!InMask(c->Owner().Layer(), layerMask) || !c->IsLive()) continue;
        glm::mat3 linear;
        glm::vec3 translation;
        poses.World(c->Owner(), linear, translation);
        Collider::WorldHit candidate;
        // Passing best shortens the reach as hits are found. The first hit is taken even at
        // exactly maxDistance, where the strict comparison alone would drop it: with a limit of 10
        // and two hits at 10, the collider that joined first wins.
        if (c->CastWorld(linear, translation, ray.origin, dir, inv, best, candidate) &&
            (!nearest || candidate.distance < best)) {
            nearest = c;
            nearestHit = candidate;
            best = candidate.distance;
        }
    }
    if (!nearest) return false;
    hit = nearest->MakeRecord(nearestHit);
    return true;
}

bool Physics::NearestHit(const Ray& ray, float maxDistance, int layerMask) {
    RayHit hit;
    return NearestHit(ray, hit, maxDistance, layerMask);
}

std::vector<RayHit> Physics::AllHits(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RayHit> hits;
    glm::vec3 dir;
    if (!Prepare(ray, maxDistance, dir)) return hits;
    const glm::vec3 inv = Intersect::SafeInverse(dir);
    PoseCache poses;
    for (const Collider* c : Joined()) {
        if (!InMask(c->Owner().Layer(), layerMask) || !c->IsLive()) continue;
        glm::mat3 linear;
        glm::vec3 translation;
        poses.World(c->Owner(), linear, translation);
        Collider::WorldHit hit;
        // The full maxDistance is used each time, since colliders behind the nearest one must be
        // reported too.
        if (c->CastWorld(linear, translation, ray.origin, dir, inv, maxDistance, hit))
            hits.push_back(c->MakeRecord(hit));
    }
    // A stable sort leaves hits at equal distances in the order their colliders joined.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace Engine
