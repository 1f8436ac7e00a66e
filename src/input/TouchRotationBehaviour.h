#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Sits on the avatar pivot and owns every turn of it: the avatar turns under a
// dragging finger and coasts afterwards, spins slowly when nobody touches it, and
// turns back to its default orientation (or to an angle about the vertical axis)
// when the camera flies to a body part.
class TouchRotationBehaviour : public Engine::Component {
public:
    // The frame in which finger, momentum and idle-spin turns are applied.
    enum class RotationSpace { World = 0, Self = 1 };

    // ---- Scene-configured ----
    bool m_X = true;                        // horizontal finger movement turns about the vertical axis
    bool m_Y = true;                        // vertical finger movement turns about the right axis
    float m_RotationSpeed = 4.0f;           // degrees per screen width (or height) of finger movement
    float m_MomentumMultiplier = 10.0f;     // momentum (deg/s) per degree turned in one frame
    float m_MomentumLossMultiplier = 10.0f; // momentum decay, deg/s per second
    float m_MaxIntroRotationSpeed = 6.0f;   // idle-spin speed, deg/s
    float m_IntroSpeedBuildupTime = 5.0f;   // seconds from standstill to full idle-spin speed
    RotationSpace m_RotationSpace = RotationSpace::World;
    float m_IntroRotationResetTime = 30.0f; // seconds without input before the idle spin resumes

    bool IntroRotate() const { return m_IntroRotate; }
    // Setting false also restarts the idle timer; setting true only starts the spin.
    void SetIntroRotate(bool value);

    // Turns the avatar by a finger's movement this frame (pixels).
    void RotateCharecter(glm::vec2 direction);
    // Snaps to the default orientation and restarts the idle timer.
    void StopRotation();
    // Turns back to the default orientation over the duration (at once for 0 or less).
    void ResetRotation(float duration);
    // Turns to `angle` degrees about the vertical axis over the duration.
    void RotateToAngle(float duration, float angle);
    // Turns about the vertical axis by `degrees` over the duration, the way a finger
    // dragged to the right turns it for positive degrees; a step given while one is
    // on its way turns on from where that one is heading.
    void TurnBy(float degrees, float duration);
    // Ends every turn in progress (coasting, turning to an angle, the idle spin) where
    // the avatar stands, and starts the idle timer again.
    void StopMotion();

    // ---- Read-outs ----
    const glm::vec2& Momentum() const { return m_Momentum; }
    float IntroRotationSpeed() const { return m_IntroRotationSpeed; }
    float IntroRotateTotal() const { return m_IntroRotateTotal; }
    bool IdleTimerRunning() const;
    bool RotatingTo() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Routine RotateToDefault(float duration);
    Engine::Routine RotateToAngleCR(float duration, float angle);
    Engine::Routine ResetIntroRotate();
    Engine::Routine RotateToTarget(float duration, glm::quat target);
    // Ends a turn to an orientation in progress.
    void EndTurnTo();

    // Turns about a world direction by degrees, in m_RotationSpace.
    void Turn(const glm::vec3& axis, float degrees);
    static glm::quat AngleAboutVertical(float angle);

    const Engine::EndOfFrame frameDelay{};
    glm::vec2 m_Momentum{0.0f};
    float m_ScreenWidth = -1.0f;
    float m_ScreenHeight = -1.0f;
    bool m_IntroRotate = false;
    float m_IntroRotationSpeed = 0.0f;
    float m_IntroRotateTotal = 0.0f;
    Engine::RoutineHandle m_ResetRotationCR;
    glm::quat m_TurnTarget{1.0f, 0.0f, 0.0f, 0.0f};  // where the turn of m_ResetRotationCR goes
    Engine::RoutineHandle m_IntroRotateCR;
};

}  // namespace KeltavoAR
