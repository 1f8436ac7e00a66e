#pragma once
#include <glm/glm.hpp>

namespace KeltavoAR {

// The limits within which two-finger gestures may move the camera sideways and up
// and down. They are interpolated between the values at zoom fraction 0 and 1, the
// x limits narrow when the avatar is seen from the side, and the y limits follow the
// default camera height, fading out as the zoom grows.
struct CameraBounds {
    glm::vec2 m_MaxZoomValuesPos{0.0f};  // upper x and y limits at zoom fraction 1
    glm::vec2 m_MaxZoomValuesNeg{0.0f};  // lower x and y limits at zoom fraction 1
    glm::vec2 m_MinZoomValuesPos{0.0f};  // upper x and y limits at zoom fraction 0
    glm::vec2 m_MinZoomValuesNeg{0.0f};  // lower x and y limits at zoom fraction 0
    float m_XSideViewMultiplier = 0.0f;  // factor of the x limits seen exactly from the side

    static constexpr float BOUNDS_CALIBRATION_HEIGHT = -0.099f;

    // The position pulled into the limits for a zoom fraction, the dot product of the
    // avatar's and the camera's forward directions, and the default camera height.
    // z is kept.
    glm::vec3 ClampXYPositionForZoom(const glm::vec3& position, float zoom01, float modelVsCamDot,
                                     float centreY) const;
};

}  // namespace KeltavoAR
