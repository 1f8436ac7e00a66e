/*
 * Stateless helpers for clamping, blending, stepping and wrapping floats and vectors. The Lerp
 * functions, SmoothStep and FractionBetween limit their fraction through Saturate, while Mix
 * leaves it free. The damping functions keep their motion in the caller's velocity, which must be
 * passed back unchanged on the next call.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Math {

// The minimum is tested first, so it can win when min exceeds max. A NaN value fails both tests
// and comes back as it is.
float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float Saturate(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Saturate(t); }
// Without the clamp, t beyond 0..1 extrapolates: Mix(0, 10, 1.5) gives 15 where Lerp gives 10.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Saturate(t); }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Saturate(t); }
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

float FractionBetween(float a, float b, float value) {
    // Avoids dividing by zero. A descending range works too: from 10 to 0, the value 2.5 gives
    // -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return Saturate((value - a) / (b - a));
}

float SmoothStep(float from, float to, float t) {
    t = Saturate(t);
    // The curve 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float StepTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

glm::vec3 StepTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters for a negative maxDistance, which fails the first test and would lead
    // to a division by zero below.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

bool NearlyEqual(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 at 1000, with a floor of
    // eight epsilons so that values near zero can still match.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
}

// Floor rounds down, so negative values wrap upwards: -30 with length 360 gives 330. The clamp
// catches rounding just outside the range, so the result may equal length.
float Wrap(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float AngleDifference(float current, float target) {
    float delta = Wrap(target - current, 360.0f);
    // More than half a turn is shorter the other way: from 10 to 350 the wrapped 340 becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must fold back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float DampTowards(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of e^-x: 1 when no time passes and falling towards 0 for long
    // steps, so large frame times do not make the spring blow up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The spring pulls towards a target no further off than maxSpeed * smoothTime, which limits
    // the speed; the real target stays in original for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the output has reached or passed the target from either side. It then lands on the
    // target and the velocity becomes zero, so the next call starts from rest.
    if ((original - current > 0.0f) == (output > original)) {
        output = original;
        velocity = deltaTime > 0.0f ? (output - original) / deltaTime : 0.0f;
    }
    return output;
}

glm::vec3 DampTowards(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    const glm::vec3 original = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Shortens the whole vector instead of each axis, so the speed limit does not bend the
    // direction of travel.
    if (len > maxChange && len > 0.0f) change = change / len * maxChange;
    glm::vec3 clampedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = clampedTarget + (change + temp) * exp;
    // Overshoot in space: the output lies beyond the plane through the target that faces the
    // starting point.
    if (glm::dot(original - current, output - original) > 0.0f) {
        output = original;
        velocity = deltaTime > 0.0f ? (output - original) / deltaTime : glm::vec3(0.0f);
    }
    return output;
}

}  // namespace Engine::Math
