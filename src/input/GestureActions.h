#pragma once
#include <glm/glm.hpp>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/touch/Input.h"
#include "input/CameraBounds.h"

namespace Engine {
class Camera;
}

namespace KeltavoAR {

class TouchRotationBehaviour;

// The two-finger gestures on the 3D view: spreading or closing fingers 0 and 1 zooms
// the main camera in or back towards the default position, moving them the same way
// pans it sideways and up and down with momentum that glides on after they lift.
// Every position written passes through m_CameraBounds; the zoom never goes behind
// the default position nor nearer to the pivot than a tenth of the default distance.
class GestureActions : public Engine::Component {
public:
    // ---- Scene-configured ----
    float m_ZoomNavigationSensitivity = 0.05f;  // per pixel of finger distance and unit of camera distance
    float m_PanNavigationSensitivity = 0.025f;  // per screen width moved and unit of camera distance
    Engine::Ref<TouchRotationBehaviour> m_TouchRotationBehaviour;  // the avatar pivot
    float m_MomentumLossMultiplier = 10.0f;
    float m_MomentumMultiplier = 10.0f;
    float m_MaxMomentum = 5.0f;
    CameraBounds m_CameraBounds;
    // Converts the pinch centre into a world point; the main camera when not configured.
    Engine::Ref<Engine::Camera> m_Cam;

    // Records the camera's current position and distance as the default view.
    void UpdateCameraDefaultPosition();
    void OnRequestZoomTutorialEvent(bool enable);
    void OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts bodyPart);
    void OnTutorialCompleteEvent();
    // Ends the two-finger pan's glide at once.
    void StopMotion() { m_Momentum = glm::vec3(0.0f); }

    // ---- Read-outs ----
    const glm::vec3& Momentum() const { return m_Momentum; }
    const glm::vec3& InitialCameraPos() const { return m_InitialCameraPos; }
    float CurrentZoomDistance() const { return m_CurrentZoomDistance; }
    bool TutorialBlockPan() const { return m_TutorialBlockPan; }
    bool TutorialBlockZoom() const { return m_TutorialBlockZoom; }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void TwoFingerStep();
    void ReleaseStep();
    glm::vec3 PivotPosition() const;
    float ModelVsCameraDot() const;

    Engine::Ref<Engine::Camera> m_MainCam;
    glm::vec3 m_InitialCameraPos{0.0f};
    float m_InitialDistace = 0.0f;
    float m_CurrentZoomDistance = 0.0f;
    Engine::Touch touch1;
    Engine::Touch touch2;
    bool touch1Found = false;
    bool touch2Found = false;
    glm::vec2 m_Touch1Delta{0.0f};
    glm::vec2 m_Touch2Delta{0.0f};
    glm::vec3 m_Momentum{0.0f};
    float m_ScreenWidth = -1.0f;
    float m_ScreenHeight = -1.0f;
    bool m_TutorialBlockPan = false;
    bool m_TutorialBlockZoom = false;
    Engine::Subscriptions m_TutorialSubscriptions;
};

}  // namespace KeltavoAR
