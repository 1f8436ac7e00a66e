/*
 * Blends two colours channel by channel, alpha included, with t held to 0..1 so it never
 * extrapolates.
 */
#include "engine/math/Color.h"

#include "engine/math/Math.h"

namespace Engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Math::Saturate(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Engine
