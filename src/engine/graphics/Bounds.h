#pragma once
#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned box in some space, kept as centre and half-size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // A box of the given full size around a centre.
    Bounds(const glm::vec3& centerPoint, const glm::vec3& size) : center(centerPoint), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) { return {(min + max) * 0.5f, max - min}; }

    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }

    // Grows the box to hold a point or another box.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // The box around the eight corners of this box carried through a matrix
    // (rotation, scale and translation).
    Bounds Transformed(const glm::mat4& matrix) const;

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

}  // namespace Engine
