#include "input/CameraBounds.h"

#include <cmath>

#include "engine/math/Math.h"

namespace KeltavoAR {

namespace {
// The lower bound is tested first, so reversed bounds give the lower one for values below it.
float LowerFirst(float value, float lower, float upper) {
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}
}  // namespace

glm::vec3 CameraBounds::ClampXYPositionForZoom(const glm::vec3& position, float zoom01, float modelVsCamDot,
                                               float centreY) const {
    const glm::vec2 hi = Engine::Math::Lerp(m_MinZoomValuesPos, m_MaxZoomValuesPos, zoom01);
    const glm::vec2 lo = Engine::Math::Lerp(m_MinZoomValuesNeg, m_MaxZoomValuesNeg, zoom01);
    const float k = Engine::Math::Lerp(m_XSideViewMultiplier, 1.0f, std::fabs(modelVsCamDot));
    const float x = LowerFirst(position.x, lo.x * k, hi.x * k);
    const float e = (1.0f - zoom01) * (centreY - BOUNDS_CALIBRATION_HEIGHT);
    const float y = LowerFirst(position.y, e + lo.y, e + hi.y);
    return {x, y, position.z};
}

}  // namespace KeltavoAR
