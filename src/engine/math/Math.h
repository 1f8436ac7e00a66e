#pragma once
#include <glm/glm.hpp>
#include <limits>

namespace Engine {

// Scalar and vector helpers used across the viewer.
namespace Math {

constexpr float Pi = 3.14159265358979323846f;
constexpr float RadiansPerDegree = Pi / 180.0f;
constexpr float DegreesPerRadian = 180.0f / Pi;
constexpr float Infinity = std::numeric_limits<float>::infinity();

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Saturate(float value);
// Interpolation with t clamped to 0..1.
float Lerp(float a, float b, float t);
float Mix(float a, float b, float t);
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t);
// Where value lies between a and b, clamped to 0..1 (0 when a equals b).
float FractionBetween(float a, float b, float value);
// Hermite interpolation between from and to, t clamped to 0..1.
float SmoothStep(float from, float to, float t);
float StepTowards(float current, float target, float maxDelta);
glm::vec3 StepTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// Equal within a small tolerance relative to the magnitudes.
bool NearlyEqual(float a, float b);
// Shortest difference between two angles in degrees, in (-180, 180].
float AngleDifference(float current, float target);
// Wraps an angle in degrees into [0, 360).
float Wrap360(float degrees);
float Wrap(float t, float length);
float Sign(float value);  // 1 for zero and positive, -1 for negative

// A critically damped step towards target; velocity is carried between calls.
float DampTowards(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
glm::vec3 DampTowards(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = Infinity);

}  // namespace Math
}  // namespace Engine
