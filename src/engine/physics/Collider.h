#pragma once
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/graphics/Bounds.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RayHit.h"
#include "engine/scene/Component.h"

namespace Engine {

// A shape on a scene object that ray casts can hit. It follows its object's world
// transform (position, rotation and scale, also non-uniform) at the moment of the cast
// and sits on its object's layer. While the collider is enabled and its object active it
// is part of the physics world; otherwise ray casts pass through it.
class Collider : public Component {
public:
    ~Collider() override;

    // The box in the object's own space around the shape.
    virtual Bounds LocalBounds() const = 0;
    // The world box around the shape as its object now stands.
    Bounds WorldBounds() const;

    // The nearest hit of a world ray with this collider alone, ignoring layers, up to
    // maxDistance; false (and an empty record) when it misses or is not in the world.
    bool NearestHit(const Ray& ray, RayHit& hit, float maxDistance) const;

    // Whether the collider is in the physics world now.
    bool InWorld() const { return m_Registered; }

protected:
    struct LocalHit {
        float distance = 0.0f;  // in multiples of the local direction
        glm::vec3 normal{0.0f};  // outward normal in the object's own space (any length)
        int triangle = -1;
    };
    // The shape test in the object's own space. The direction is the world direction
    // carried into that space and need not be a unit vector; distances count in
    // multiples of it, so they equal world distances for a unit world direction.
    virtual bool HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                              LocalHit& hit) const = 0;

    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

private:
    friend class Physics;
    struct WorldHit {
        glm::vec3 point, normal;
        float distance;
        int triangle;
    };
    // The cast of a world ray with a unit direction (and its inverse per axis), with
    // the object's world matrix (linear part and translation) already known.
    bool CastWorld(const glm::mat3& linear, const glm::vec3& translation, const glm::vec3& origin,
                   const glm::vec3& dir, const glm::vec3& invDir, float maxDistance, WorldHit& hit) const;
    // The record of a hit on this collider.
    RayHit MakeRecord(const WorldHit& hit) const;

    bool m_Registered = false;
};

}  // namespace Engine
