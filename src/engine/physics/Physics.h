#pragma once
#include <limits>
#include <vector>

#include "engine/physics/Ray.h"
#include "engine/physics/RayHit.h"
#include "engine/scene/Layers.h"

namespace Engine {

class Collider;

// Ray casts against the colliders of the physics world: every collider that is enabled
// on an active object. A layer mask has bit n set for layer n (see Layers::Mask); -1
// takes every layer. The ray's direction need not be a unit vector; distances are
// measured in world units along it. A ray whose origin or direction is not finite, or
// whose direction is zero, hits nothing, as does a maximum distance that is negative or
// not a number.
class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance; false and an empty record when nothing is hit.
    static bool NearestHit(const Ray& ray, RayHit& hit, float maxDistance = Infinity,
                        int layerMask = Layers::AllLayers);
    static bool NearestHit(const Ray& ray, float maxDistance = Infinity, int layerMask = Layers::AllLayers);
    // One hit per collider within maxDistance (the collider's nearest), nearest first.
    static std::vector<RayHit> AllHits(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = Layers::AllLayers);

    // The colliders in the world, in the order they joined it.
    static const std::vector<Collider*>& Colliders();
    // Whether a layer is in a mask (layers outside 0..31 are in none).
    static bool InMask(int layer, int layerMask) {
        return layer >= 0 && layer < Layers::Count && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
    }

private:
    friend class Collider;
    static void Join(Collider* collider);
    static void Leave(Collider* collider);
};

}  // namespace Engine
