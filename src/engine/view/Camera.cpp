/*
 * Keeps a list of enabled cameras for each world and converts points between world space, viewport
 * fractions and screen pixels. A camera joins the list when enabled and leaves it when disabled or
 * destroyed, and Main searches that list in order. The conversions use the object's position and
 * rotation directly rather than the matrices, and the pixel variants only rescale to or from the
 * viewport ones.
 */
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/Application.h"

#include "engine/app/World.h"

namespace Engine {

namespace {

// The cameras of the current world's scene.
struct CameraList {
    std::vector<Camera*> all;
};
// Looks the list up in whichever world is current at the call, so a camera must be enabled,
// disabled and destroyed under the same current world.
std::vector<Camera*>& Cameras() { return World::Current().Part<CameraList>().all; }

constexpr float kMinNear = 1e-5f;
constexpr float kDegToRad = 0.017453292519943295f;

// A depth used as a divisor: one that is (almost) zero keeps its sign but stays off zero,
// so points in the camera's plane map far out instead of to infinity.
float SafeDepth(float z) {
    constexpr float tiny = 1e-7f;
    if (z >= 0.0f && z < tiny) return tiny;
    if (z < 0.0f && z > -tiny) return -tiny;
    return z;
}

}  // namespace

Camera::~Camera() {
    auto& cameras = Cameras();
    // Erasing a pointer that is not in the list changes nothing, so this works whether or not
    // OnDisabled ran before.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

void Camera::OnEnabled() {
    if (m_Registered) return;
    Cameras().push_back(this);
    m_Registered = true;
}

void Camera::OnDisabled() {
    if (!m_Registered) return;
    auto& cameras = Cameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    m_Registered = false;
}

void Camera::OnDestroyed() { OnDisabled(); }

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->IsLive() || c->Owner().IsBeingDestroyed()) continue;
        // A marked camera wins wherever it stands: with A unmarked before B marked the result is
        // B, and with neither marked it is A.
        if (c->m_IsMain) return c;
        if (!first) first = c;
    }
    return first;
}

const std::vector<Camera*>& Camera::All() { return Cameras(); }

void Camera::SetFieldOfView(float degrees) {
    // NaN would pass through std::clamp unchanged; infinities need no test, as they clamp to an
    // end of the range.
    if (std::isnan(degrees)) return;
    m_FieldOfView = std::clamp(degrees, 0.001f, 179.0f);
}

void Camera::SetNearClip(float distance) {
    if (!std::isfinite(distance)) return;
    m_Near = std::max(distance, kMinNear);
    // Raising the near plane past the far one pushes the far one out: near 2000 with far 1000
    // gives a far plane at about 2002.
    if (!(m_Far > m_Near)) m_Far = m_Near * 1.001f + kMinNear;
}

void Camera::SetFarClip(float distance) {
    if (!std::isfinite(distance)) return;
    m_Far = distance > m_Near ? distance : m_Near * 1.001f + kMinNear;
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

float Camera::HalfHeight() const { return std::tan(m_FieldOfView * 0.5f * kDegToRad); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(m_FieldOfView * kDegToRad, Aspect(), m_Near, m_Far);
}

glm::vec3 Camera::ProjectToViewport(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    const glm::vec3 v = glm::inverse(t.Rotation()) * (world - t.Position());
    const float h = HalfHeight();
    const float z = SafeDepth(v.z);
    // The division uses the guarded depth, but the returned depth is the true v.z, so it can be
    // zero or, behind the camera, negative. A point on the upper edge of the view has v.y equal to
    // z * h, which gives 1.
    return {0.5f + 0.5f * v.x / (z * h * Aspect()), 0.5f + 0.5f * v.y / (z * h), v.z};
}

glm::vec3 Camera::UnprojectViewport(const glm::vec3& viewport) const {
    const Transform& t = GetTransform();
    const float h = HalfHeight();
    const float depth = viewport.z;
    const glm::vec3 v((viewport.x * 2.0f - 1.0f) * h * Aspect() * depth, (viewport.y * 2.0f - 1.0f) * h * depth, depth);
    return t.Position() + t.Rotation() * v;
}

glm::vec3 Camera::PixelsToViewport(const glm::vec3& screen) const {
    return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToPixels(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

glm::vec3 Camera::ProjectToPixels(const glm::vec3& world) const {
    return ViewportToPixels(ProjectToViewport(world));
}

glm::vec3 Camera::UnprojectPixels(const glm::vec3& screen) const {
    return UnprojectViewport(PixelsToViewport(screen));
}

Ray Camera::RayThroughViewport(const glm::vec3& viewport) const {
    const Transform& t = GetTransform();
    const float h = HalfHeight();
    // The point at depth 1 gives the direction; the ray starts where it crosses the near plane.
    const glm::vec3 v((viewport.x * 2.0f - 1.0f) * h * Aspect(), (viewport.y * 2.0f - 1.0f) * h, 1.0f);
    const glm::quat rotation = t.Rotation();
    Ray ray;
    // v has depth 1, so scaling it by m_Near lands exactly on the near plane; it must not be
    // normalised before this.
    ray.origin = t.Position() + rotation * (v * m_Near);
    ray.direction = glm::normalize(rotation * v);
    return ray;
}

Ray Camera::RayThroughPixel(const glm::vec3& screen) const { return RayThroughViewport(PixelsToViewport(screen)); }

}  // namespace Engine
