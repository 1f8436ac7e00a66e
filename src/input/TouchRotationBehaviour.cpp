/*
 * Rotates one transform from three sources that share it: finger movement applied as it arrives,
 * momentum and an idle spin advanced in OnUpdate, and a routine that blends to a target
 * orientation. One handle holds the blend and another the idle wait, and starting either first
 * stops the one before it. Finger movement sets the momentum that OnUpdate spends once no touch is
 * left. Durations pass through ReducedMotion first, and a result of zero or less sets the
 * orientation directly instead of starting a routine.
 */
#include "input/TouchRotationBehaviour.h"

#include <glm/gtx/norm.hpp>

#include "bridge/ReducedMotion.h"
#include "bridge/SelectedBodyPart.h"
#include "engine/app/Application.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/math/Rotation.h"
#include "engine/touch/Input.h"
#include "input/GestureManager.h"

namespace KeltavoAR {

using Engine::Math::NearlyEqual;
using Engine::Math::StepTowards;

namespace {
const glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
const glm::vec3 WORLD_RIGHT{1.0f, 0.0f, 0.0f};
}  // namespace

void TouchRotationBehaviour::SetIntroRotate(bool value) {
    m_IntroRotate = value;
    if (value) return;
    if (m_IntroRotateCR) StopRoutine(m_IntroRotateCR);
    // The wait begins anew on each call with false, even when the spin was already off, so
    // repeated calls keep pushing the next spin back.
    m_IntroRotateCR = StartRoutine(ResetIntroRotate());
}

bool TouchRotationBehaviour::IdleTimerRunning() const { return Engine::RoutineScheduler::IsRunning(m_IntroRotateCR); }
bool TouchRotationBehaviour::RotatingTo() const { return Engine::RoutineScheduler::IsRunning(m_ResetRotationCR); }

void TouchRotationBehaviour::OnStart() {
    m_ScreenWidth = static_cast<float>(Engine::Screen::Width());
    m_ScreenHeight = static_cast<float>(Engine::Screen::Height());
}

void TouchRotationBehaviour::Turn(const glm::vec3& axis, float degrees) {
    Engine::Transform& t = GetTransform();
    const glm::quat turn = Engine::Rotation::AboutAxis(degrees, axis);
    // Multiplying on the left turns about the fixed world axis; multiplying on the right turns
    // about the pivot's own axis, which moves with it.
    if (m_RotationSpace == RotationSpace::World)
        t.SetRotation(turn * t.Rotation());
    else
        t.SetRotation(t.Rotation() * turn);
}

glm::quat TouchRotationBehaviour::AngleAboutVertical(float angle) { return Engine::Rotation::AboutAxis(angle, WORLD_UP); }

void TouchRotationBehaviour::RotateCharecter(glm::vec2 direction) {
    GestureManager* gestures = GestureManager::Instance();
    // A locked camera also drops the momentum, so nothing coasts on when the lock is lifted.
    if (gestures && gestures->LockCamera()) {
        m_Momentum = glm::vec2(0.0f);
        return;
    }
    if (gestures) gestures->SetUserInput(true);
    m_IntroRotate = false;
    if (m_X) {
        // With the default speed 4, a drag of 108 pixels on a 1080 pixel wide screen gives 0.4
        // degrees; the multiplier 10 makes that a momentum of 4 degrees per second. The momentum
        // is replaced, not added up, so the latest movement alone decides the coasting.
        const float a = direction.x / m_ScreenWidth * m_RotationSpeed;
        m_Momentum.x = a * m_MomentumMultiplier;
        Turn(WORLD_UP, -a);
    }
    if (m_Y) {
        const float b = direction.y / m_ScreenHeight * m_RotationSpeed;
        m_Momentum.y = b * m_MomentumMultiplier;
        Turn(WORLD_RIGHT, b);
    }
}

void TouchRotationBehaviour::OnUpdate() {
    const float dt = Engine::Time::FrameStep();

    // Idle spin; none under reduced motion.
    if (m_IntroRotate && ReducedMotion::On()) {
        // Speed and total are cleared along with the flag, so a later spin builds up from
        // standstill and counts a fresh turn.
        m_IntroRotate = false;
        m_IntroRotationSpeed = 0.0f;
        m_IntroRotateTotal = 0.0f;
    }
    if (m_IntroRotate) {
        // The step is scaled so that the build-up takes m_IntroSpeedBuildupTime: with 6 deg/s and
        // 5 seconds the speed grows by 1.2 deg/s each second.
        if (m_IntroRotationSpeed < m_MaxIntroRotationSpeed)
            m_IntroRotationSpeed =
                StepTowards(m_IntroRotationSpeed, m_MaxIntroRotationSpeed, dt * m_MaxIntroRotationSpeed / m_IntroSpeedBuildupTime);
        Turn(WORLD_UP, -(m_IntroRotationSpeed * dt));
        m_IntroRotateTotal += m_IntroRotationSpeed * dt;
        const float yaw = Engine::Rotation::ToEuler(GetTransform().Rotation()).y;
        // The spin ends when the avatar faces front again. The total must pass 180 first,
        // otherwise a spin starting at yaw 0 would end in its first frame. The two-degree window
        // is wide enough for a frame's step: 6 deg/s at 60 frames per second moves 0.1 degrees.
        if (m_IntroRotateTotal > 180.0f && yaw > -1.0f && yaw < 1.0f) {
            m_IntroRotateTotal = 0.0f;
            m_IntroRotate = false;
        }
    }

    // Coasting once every finger is up.
    const bool moving = glm::length2(m_Momentum) > 0.0f;
    if (Engine::Input::TouchCount() == 0 && moving) {
        GestureManager* gestures = GestureManager::Instance();
        if (gestures && gestures->LockCamera()) {
            m_Momentum = glm::vec2(0.0f);
            return;
        }
        if (m_X) Turn(WORLD_UP, -(m_Momentum.x * dt));
        if (m_Y) Turn(WORLD_RIGHT, m_Momentum.y * dt);
    }

    // Decay, fingers down or not.
    if (glm::length2(m_Momentum) > 0.0f) {
        // The loss is linear: 4 deg/s at the default 10 per second is gone in 0.4 seconds. Since
        // it also runs under a resting finger, holding still before lifting leaves little or
        // nothing to coast with.
        const float loss = dt * m_MomentumLossMultiplier;
        if (!NearlyEqual(m_Momentum.x, 0.0f)) m_Momentum.x = StepTowards(m_Momentum.x, 0.0f, loss);
        if (!NearlyEqual(m_Momentum.y, 0.0f)) m_Momentum.y = StepTowards(m_Momentum.y, 0.0f, loss);
    }
}

void TouchRotationBehaviour::StopRotation() {
    GetTransform().SetRotation(Engine::Rotation::Identity());
    SetIntroRotate(false);
}

void TouchRotationBehaviour::ResetRotation(float duration) {
    duration = ReducedMotion::MoveSeconds(duration);
    if (duration <= 0.0f) {
        // The running blend has to end before the rotation is set, or its next frame would
        // overwrite it.
        EndTurnTo();
        GetTransform().SetRotation(Engine::Rotation::Identity());
        return;
    }
    if (m_ResetRotationCR) StopRoutine(m_ResetRotationCR);
    m_ResetRotationCR = StartRoutine(RotateToDefault(duration));
}

void TouchRotationBehaviour::RotateToAngle(float duration, float angle) {
    duration = ReducedMotion::MoveSeconds(duration);
    if (duration <= 0.0f) {
        EndTurnTo();
        GetTransform().SetRotation(AngleAboutVertical(angle));
        return;
    }
    if (m_ResetRotationCR) StopRoutine(m_ResetRotationCR);
    m_ResetRotationCR = StartRoutine(RotateToAngleCR(duration, angle));
}

void TouchRotationBehaviour::TurnBy(float degrees, float duration) {
    // From where a turn still on its way is heading, so that quick steps add up.
    const glm::quat from = RotatingTo() ? m_TurnTarget : GetTransform().Rotation();
    // The sign is negated as in RotateCharecter, and the product below follows the same space rule
    // as Turn. Two quick steps of 15 degrees therefore end 30 degrees from where the first began.
    const glm::quat turn = Engine::Rotation::AboutAxis(-degrees, WORLD_UP);
    const glm::quat target = m_RotationSpace == RotationSpace::World ? turn * from : from * turn;
    duration = ReducedMotion::MoveSeconds(duration);
    if (duration <= 0.0f) {
        EndTurnTo();
        GetTransform().SetRotation(target);
        return;
    }
    if (m_ResetRotationCR) StopRoutine(m_ResetRotationCR);
    m_ResetRotationCR = StartRoutine(RotateToTarget(duration, target));
}

void TouchRotationBehaviour::EndTurnTo() {
    if (m_ResetRotationCR) StopRoutine(m_ResetRotationCR);
    m_ResetRotationCR = {};
}

void TouchRotationBehaviour::StopMotion() {
    m_Momentum = glm::vec2(0.0f);
    if (m_ResetRotationCR) StopRoutine(m_ResetRotationCR);
    m_ResetRotationCR = {};
    m_IntroRotationSpeed = 0.0f;
    m_IntroRotateTotal = 0.0f;
    // Comes last because it both switches the spin off and starts the new idle wait.
    SetIntroRotate(false);
}

Engine::Routine TouchRotationBehaviour::RotateToDefault(float duration) {
    return RotateToTarget(duration, Engine::Rotation::Identity());
}

Engine::Routine TouchRotationBehaviour::RotateToAngleCR(float duration, float angle) {
    return RotateToTarget(duration, AngleAboutVertical(angle));
}

Engine::Routine TouchRotationBehaviour::RotateToTarget(float duration, glm::quat target) {
    m_TurnTarget = target;
    float t = 0.0f;
    const glm::quat start = GetTransform().Rotation();
    while (t < 1.0f) {
        t += Engine::Time::FrameStep() / duration;
        GetTransform().SetRotation(Engine::Rotation::Slerp(start, target, t));
        co_await frameDelay;
    }
    m_ResetRotationCR = {};
}

Engine::Routine TouchRotationBehaviour::ResetIntroRotate() {
    for (;;) {
        // When a body part is selected or motion is reduced at the end of a wait, another full
        // wait follows, so with 30 seconds the spin can begin after 30, 60 or 90 seconds, not the
        // moment the selection ends.
        co_await Engine::Seconds{m_IntroRotationResetTime};
        if (SelectedBodyPart::s_Value == ARAPI::BodyParts::none && !ReducedMotion::On()) {
            m_IntroRotate = true;
            m_IntroRotateCR = {};
            co_return;
        }
    }
}

}  // namespace KeltavoAR
