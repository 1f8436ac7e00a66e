/*
 * Stores a corner and a size and derives the other edges on each call, so moving x or y moves the
 * whole rectangle.
 */
#pragma once
#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    // Minimum edges are inside and maximum edges outside, so neighbours do not both claim a point
    // on their shared edge.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const {
        return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
    }
    // The corners are not sorted; swapped ones give a negative size, which contains no point.
    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
};

}  // namespace Engine
