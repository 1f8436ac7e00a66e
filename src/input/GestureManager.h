#pragma once
#include <glm/glm.hpp>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneInstance.h"
#include "engine/touch/GestureRecogniser.h"
#include "state/ViewMeasures.h"

namespace KeltavoAR {

class TouchRotationBehaviour;

// The scene-wide hub of one-finger touch input. It turns the recogniser's pans into
// avatar rotation or vertical camera panning with momentum, taps into a zoom towards
// the touched point of the avatar and double taps into a further zoom or a return to
// the default view. It records the default camera position and distance from which
// every zoom measure of the viewer is derived, and holds the switches LockCamera
// (gesture motion frozen) and UserInput (the user moved the view in this frame).
class GestureManager : public Engine::Component, public ViewMeasures {
public:
    // The registered manager of the current scene; when none is registered (or it has
    // been destroyed), the first one in the loaded scene, which is then registered.
    static GestureManager* Instance();

    bool LockCamera() const override { return m_LockCamera; }
    void SetLockCamera(bool locked) { m_LockCamera = locked; }

    bool UserInput() const override { return m_UserInput; }
    void SetUserInput(bool input) { m_UserInput = input; }

    // ---- Scene-configured ----
    Engine::Ref<TouchRotationBehaviour> m_TouchRotationBehaviour;  // the avatar pivot
    float m_CameraMovementSpeed = 0.01f;
    float m_CameraPanSpeed = 0.01f;          // vertical pan per screen width and unit of camera distance
    float m_MomentumLossMultiplier = 10.0f;  // vertical momentum decay per second
    float m_MomentumMultiplier = 10.0f;      // momentum per screen width moved in one frame
    float m_MaxMomentum = 5.0f;
    float m_DistanceFromObjectToZoom = 0.25f;  // a tap zoom stops this far before the touched surface
    // The camera moved by the gestures; the main camera's object when not configured.
    Engine::Ref<Engine::SceneObject> m_CameraTransform;

    // ---- Measures ----
    bool IsValidOneFingureTouch() const;
    // |pivot z - camera z|.
    float CameraDistance() const override;
    // (default distance - (pivot z - camera z)) / default distance, clamped to 0..1.
    float ZoomPercentage01() const override;
    float ZoomPercentage() const override { return ZoomPercentage01() * 100.0f; }
    float VelocityForPanning() const;
    float VelocityFactor() const;
    const glm::vec3& InitialCameraPos() const override { return m_InitialCameraPos; }
    const glm::vec3& DestDirPointVector3() const { return m_DestDirPointVector3; }
    void SetDestDirPointVector3(const glm::vec3& point) { m_DestDirPointVector3 = point; }
    const glm::vec2& Momentum() const { return m_Momentum; }
    float InitialDistance() const override { return m_InitialDistace; }
    bool TutorialBlockInput() const { return m_TutorialBlockInput; }

    // ---- Operations ----
    // Records the camera's current position and distance as the default view.
    void UpdateCameraDefaultDistance();
    void SubscribeGestureEvents();
    void OnRequestZoomTutorialEvent(bool enable);
    void OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts bodyPart);
    void OnTutorialCompleteEvent();
    bool IsPointerOverUIObject() const;

    // Recogniser notifications.
    void CallbackPanning(const Engine::PanGesture& pan);
    void CallbackSingleTap(const Engine::TapGesture& tap);
    void CallbackDoubleTap(const Engine::TapGesture& tap);

    void RotateCharecter(glm::vec2 direction);
    // The vertical pan step.
    void MoveCamera(glm::vec2 direction, bool giveMomentum);
    void TapZoom(const Engine::TapGesture& tap);
    // The point a tap zoom flies to: just before the touched avatar surface, or the
    // default camera position when the tap misses the avatar.
    glm::vec3 GetHitVector3(glm::vec2 screenPoint);
    // A move of about three frames towards dest.
    void MoveCameraTowardsPoint(const glm::vec3& dest);
    // Back to the default rotation and view.
    void ResetAll();
    // Ends every camera move of the gestures and the pan's glide at once.
    void StopMotion();

    // ---- Steps instead of gestures ----
    // How far one step goes: the avatar's turn in degrees, the zoom fraction, and the
    // nearest zoom the steps reach; the seconds a step's motion takes (a tap zoom's).
    static constexpr float STEP_TURN_DEGREES = 15.0f;
    static constexpr float STEP_ZOOM = 0.2f;
    static constexpr float STEP_ZOOM_LIMIT = 0.8f;
    static constexpr float STEP_SECONDS = 0.5f;
    // Turns the avatar by `degrees` as a drag to the right does for positive degrees,
    // or zooms by `fraction` of the default distance (negative: out, back towards the
    // default view), smoothly as a gesture moves. Like the gestures, nothing moves while
    // the camera is held or a tutorial blocks input: then they return false.
    bool StepTurn(float degrees);
    bool StepZoom(float fraction);

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    Engine::Routine MoveCamera(glm::vec3 dest, float duration);
    Engine::Routine ResetCamera(float duration);
    bool StepAllowed() const;

    Engine::Transform* CameraTransform() const;
    glm::vec3 PivotPosition() const;
    float PivotDistance() const;
    float ZoomFraction() const;
    void ClampCameraHeight(Engine::Transform& camera) const;

    static inline Engine::PerWorld<Engine::SceneInstance<GestureManager>> m_Instance;

    bool m_LockCamera = false;
    bool m_UserInput = false;

    glm::vec3 m_InitialCameraPos{0.0f};
    float m_InitialDistace = 0.0f;
    glm::vec2 m_Momentum{0.0f};
    int m_LayerMask = -1;
    const float m_MinValue = -1.0f;
    const float m_MaxValue = 0.8f;
    float m_ScreenWidth = -1.0f;
    float m_ScreenHeight = -1.0f;
    glm::vec3 m_HitPointVector3{0.0f};
    glm::vec3 m_DestDirPointVector3{0.0f};
    const Engine::EndOfFrame frameDelay{};
    bool m_TutorialBlockInput = false;
    Engine::RoutineHandle m_StepMove;
    glm::vec3 m_StepTarget{0.0f};  // where the zoom step of m_StepMove goes
    Engine::Subscriptions m_TutorialSubscriptions;
    Engine::Subscriptions m_GestureSubscriptions;
};

}  // namespace KeltavoAR
