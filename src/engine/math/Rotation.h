#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

// Rotations in degrees, left-handed (x right, y up, z away): a positive turn about
// y is clockwise seen from above, so +90 about y takes +z to +x.
namespace Rotation {

glm::quat Identity();
glm::quat AboutAxis(float degrees, const glm::vec3& axis);
// Applied about z, then x, then y.
glm::quat FromEuler(float xDegrees, float yDegrees, float zDegrees);
glm::quat FromEuler(const glm::vec3& degrees);
// Euler angles of a rotation, each in [0, 360).
glm::vec3 ToEuler(const glm::quat& q);
// Looks along forward with up as near to up as possible; identity for a zero forward.
glm::quat Facing(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Spherical interpolation, t clamped to 0..1.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
// Normalised linear interpolation along the shorter way, t clamped to 0..1.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);
glm::quat TurnTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
glm::quat Between(const glm::vec3& from, const glm::vec3& to);

}  // namespace Rotation
}  // namespace Engine
