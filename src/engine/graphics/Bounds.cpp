/*
 * Grows, tests and transforms boxes, going through the min and max corners and back to centre and
 * half-size with FromMinMax.
 */
#include "engine/graphics/Bounds.h"

#include <cmath>

namespace Engine {

// A default box is a point at the origin, so taking in (2, 0, 0) gives centre (1, 0, 0) and
// extents (1, 0, 0).
void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

bool Bounds::Contains(const glm::vec3& p) const {
    const glm::vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Boxes overlap when no axis separates the centres by more than the summed half-sizes; touching
// counts.
bool Bounds::Intersects(const Bounds& o) const {
    const glm::vec3 d = glm::abs(center - o.center);
    const glm::vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Starts inside out, so the first corner replaces both limits.
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the sides: i = 5 gives +x, -y, +z.
        const glm::vec3 corner = center + extents * glm::vec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                             (i & 4) ? 1.0f : -1.0f);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return FromMinMax(lo, hi);
}

}  // namespace Engine
