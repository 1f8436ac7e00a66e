/*
 * Builds, blends and measures unit quaternions, taking and giving angles in degrees. FromEuler
 * composes three AboutAxis turns and ToEuler reads the same order back out of the matrix, so the
 * two must change together. TurnTowards measures with Angle and then moves a fraction of the way
 * with Slerp.
 */
#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace Engine::Rotation {

// The constructor takes w first.
glm::quat Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

glm::quat AboutAxis(float degrees, const glm::vec3& axis) {
    float len = glm::length(axis);
    // An axis of any length is accepted, but a zero one has no direction to divide out and means
    // no turn.
    if (len == 0.0f) return Identity();
    return glm::angleAxis(degrees * Math::RadiansPerDegree, axis / len);
}

glm::quat FromEuler(float x, float y, float z) {
    // The rightmost factor acts on a vector first.
    return AboutAxis(y, {0, 1, 0}) * AboutAxis(x, {1, 0, 0}) * AboutAxis(z, {0, 0, 1});
}

glm::quat FromEuler(const glm::vec3& d) { return FromEuler(d.x, d.y, d.z); }

glm::vec3 ToEuler(const glm::quat& qIn) {
    // Decompose R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about a quarter of a degree of straight up or down, yaw and roll turn about the same
    // line and the usual terms shrink towards zero.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Negative angles come back wrapped: a pitch of -30 is returned as 330.
    return {Math::Wrap360(x * Math::DegreesPerRadian), Math::Wrap360(y * Math::DegreesPerRadian),
            Math::Wrap360(z * Math::DegreesPerRadian)};
}

glm::quat Facing(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::length(forward) < 1e-9f) return Identity();
    glm::vec3 f = glm::normalize(forward);
    // Up cross forward gives the right-hand side: y cross z is x, so facing +z with the default up
    // is the identity.
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up parallel to forward: pick any perpendicular.
        r = glm::cross(std::fabs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Math::Saturate(t);
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative takes the shorter arc.
    glm::quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Math::Saturate(t);
    glm::quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    // Blending the components leaves the unit sphere, hence the normalising below; the turning
    // speed is not quite even over t.
    glm::quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(q);
}

float Angle(const glm::quat& a, const glm::quat& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Differences below roughly 0.16 degrees count as zero, because acos is too coarse near 1.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Math::DegreesPerRadian;
}

glm::quat TurnTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and snaps onto the target once the rest is negligible. Otherwise 90
    // degrees apart with a limit of 30 gives t = 1/3.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

glm::quat Between(const glm::vec3& from, const glm::vec3& to) {
    // A zero vector has no direction, and normalising it would spread NaN.
    if (glm::length(from) == 0.0f || glm::length(to) == 0.0f) return Identity();
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

}  // namespace Engine::Rotation
