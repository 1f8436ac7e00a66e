#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"

namespace Engine {

// A perspective camera at its object's world position, looking along its object's
// forward axis (+z of the object), with the object's up axis up; the object's scale
// is ignored. It covers the whole screen, so its aspect is the screen's width over
// height.
//
// Spaces: the world is left-handed (x right, y up, z away from the viewer). Screen
// points are pixels from the bottom left corner of the screen, viewport points run
// from 0 to 1 across and up. The third coordinate of a screen or viewport point is its
// depth: its distance in front of the camera along the camera's view direction, so a
// point at depth 0 lies in the camera's own plane (for a perspective camera, every
// screen point at depth 0 is the camera position).
class Camera : public Component {
public:
    ~Camera() override;

    // The main camera: the first active, enabled camera marked as main, or when none
    // is marked, the first active, enabled camera; none when there is no camera.
    static Camera* Main();
    // Every active, enabled camera in the order they became so.
    static const std::vector<Camera*>& All();

    bool IsMain() const { return m_IsMain; }
    void SetMain(bool isMain) { m_IsMain = isMain; }

    // Vertical field of view in degrees, kept within 0.001 to 179.
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    // Distances of the near and far clip planes. The near plane stays above zero and
    // the far plane beyond the near one; values that are not finite are ignored.
    float NearClip() const { return m_Near; }
    void SetNearClip(float distance);
    float FarClip() const { return m_Far; }
    void SetFarClip(float distance);

    // The colour the picture is cleared to before drawing.
    const Color& BackgroundColor() const { return m_Background; }
    void SetBackgroundColor(const Color& color) { m_Background = color; }

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World space to camera space: x right, y up, z along the view direction.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space as OpenGL takes it (depth -1 at the near plane, +1 at
    // the far plane; normalised x right and y up). No axis is mirrored, so a triangle
    // that turns clockwise in the world as seen by the camera turns clockwise on screen.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    glm::vec3 ProjectToViewport(const glm::vec3& world) const;
    glm::vec3 UnprojectViewport(const glm::vec3& viewport) const;
    glm::vec3 ProjectToPixels(const glm::vec3& world) const;
    glm::vec3 UnprojectPixels(const glm::vec3& screen) const;
    glm::vec3 PixelsToViewport(const glm::vec3& screen) const;
    glm::vec3 ViewportToPixels(const glm::vec3& viewport) const;

    // The ray from the near plane through a screen (or viewport) point, pointing away
    // from the camera; its direction is a unit vector. The point's depth is ignored.
    Ray RayThroughPixel(const glm::vec3& screen) const;
    Ray RayThroughPixel(const glm::vec2& screen) const { return RayThroughPixel(glm::vec3(screen, 0.0f)); }
    Ray RayThroughViewport(const glm::vec3& viewport) const;

protected:
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

private:
    // Half the view's height and width at depth 1.
    float HalfHeight() const;

    bool m_IsMain = false;
    bool m_Registered = false;
    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    Color m_Background{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Engine
