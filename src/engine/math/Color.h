/*
 * A plain value of four floats that starts as opaque black and converts to and from glm vectors in
 * r, g, b, a order. Nothing here clamps a channel, so values outside 0 to 1 pass through
 * unchanged.
 */
#pragma once
#include <glm/glm.hpp>

namespace Engine {

// A colour of four channels, each 0 to 1.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
    static Color Lerp(const Color& a, const Color& b, float t);

    // Exact comparison without tolerance: colours that differ only by rounding are unequal, and a
    // NaN channel makes a colour unequal to itself.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    // Differs from Black only in its zero alpha.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace Engine
