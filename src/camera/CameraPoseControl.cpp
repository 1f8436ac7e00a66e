/*
 * Moves the camera to any given pose and reports to the host when camera and avatar come to rest.
 * MoveTo ends the move in progress, then starts MoveCR, which runs one or two GlideCR passes and
 * calls the stored callback. Apart from that, OnUpdate compares the pose with m_Last on each
 * update, so it notices movement from any source; m_Moving remembers that a report is due.
 */
#include "camera/CameraPoseControl.h"

#include "bridge/ReducedMotion.h"

#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/math/Rotation.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"

namespace KeltavoAR {

using Style = CameraManager::CameraBehaviours;

namespace {
// How far from the overview a zoom-out-then-in move must start to go out first.
constexpr float OVERVIEW_REACH = 0.1f;
}  // namespace

CameraPoseControl* CameraPoseControl::Instance() { return m_Instance->GetOrFind(); }

void CameraPoseControl::OnCreated() { m_Instance->Set(this); }

void CameraPoseControl::OnStart() {
    m_Subscriptions += ARAPI::OnRequestCameraEvent.SubscribeScoped(this, &CameraPoseControl::OnRequestCameraEvent);
    m_Subscriptions += ARAPI::OnSetCameraEvent.SubscribeScoped(this, &CameraPoseControl::OnSetCameraEvent);
}

void CameraPoseControl::OnDestroyed() { m_Subscriptions.Clear(); }

// The camera is looked up on each call and not cached, so a replaced main camera is picked up at
// once; callers must test for null.
Engine::Transform* CameraPoseControl::CameraTransform() const {
    Engine::Camera* camera = Engine::Camera::Main();
    return camera ? &camera->GetTransform() : nullptr;
}

TouchRotationBehaviour* CameraPoseControl::Pivot() const { return m_RotationBehaviour.Get(); }

// The camera and the pivot are objects at the top of the scene: their own position
// and rotation are their world ones.
CameraPoseControl::Pose CameraPoseControl::CurrentPose() const {
    // Without a camera or a pivot, its part of the pose keeps the defaults: the origin and no
    // rotation.
    Pose pose;
    if (const Engine::Transform* camera = CameraTransform()) {
        pose.cameraPosition = camera->LocalPosition();
        pose.cameraRotation = camera->LocalRotation();
    }
    if (const TouchRotationBehaviour* pivot = Pivot()) pose.avatarRotation = pivot->GetTransform().LocalRotation();
    return pose;
}

ARAPI::CameraPose CameraPoseControl::MessagePose(const Pose& pose) {
    ARAPI::CameraPose out;
    out.position = pose.cameraPosition;
    const glm::vec3 euler = Engine::Rotation::ToEuler(pose.cameraRotation);
    out.pitch = euler.x;
    out.yaw = euler.y;
    out.roll = euler.z;
    out.avatarYaw = Engine::Rotation::ToEuler(pose.avatarRotation).y;
    return out;
}

// It does not end a move in progress: a running GlideCR would overwrite the pose at its next step,
// so StopMoves has to come first.
void CameraPoseControl::PlaceAt(const Pose& pose) {
    if (Engine::Transform* camera = CameraTransform()) {
        camera->SetLocalPosition(pose.cameraPosition);
        camera->RestoreLocalRotation(pose.cameraRotation);
    }
    if (TouchRotationBehaviour* pivot = Pivot()) pivot->GetTransform().RestoreLocalRotation(pose.avatarRotation);
    // OnUpdate compares exactly, so m_Last must hold the same bits as the transforms; the next
    // update then sees no movement and, with no finger down, sends the report.
    m_Last = pose;
    m_Moving = true;  // it came to a new pose: the host hears of it once it stands there
}

void CameraPoseControl::OnRequestCameraEvent() { ARAPI::CameraResponse(MessagePose(CurrentPose())); }

void CameraPoseControl::Answer(bool landed) {
    ARAPI::ZoomResponse(landed ? ARAPI::ZoomToObjectErrorCode::Success : ARAPI::ZoomToObjectErrorCode::ZephronError);
}

void CameraPoseControl::OnSetCameraEvent(const ARAPI::CameraPose& pose, float seconds) {
    MoveTo(pose.position, Engine::Rotation::FromEuler(pose.pitch, pose.yaw, pose.roll), pose.avatarYaw,
           Style::SmoothTransition, seconds, &CameraPoseControl::Answer);
}

void CameraPoseControl::MoveTo(const glm::vec3& position, const glm::quat& rotation, std::optional<float> avatarYaw,
                               Style style, float seconds, MoveDone done) {
    // Comes first so that the earlier move's callback gets its `false` before the new callback
    // takes its place.
    StopMoves();
    if (ReducedMotion::On()) {
        style = Style::Snap;
        seconds = 0.0f;
    }
    if (avatarYaw)
        if (TouchRotationBehaviour* pivot = Pivot()) {
            // OnUpdate ignores avatar turns while the intro rotation is on; with it off, this turn
            // counts as movement and its end is reported.
            pivot->SetIntroRotate(false);
            pivot->RotateToAngle(seconds, *avatarYaw);
        }
    m_MoveDone = std::move(done);
    m_Move = StartRoutine(MoveCR(position, rotation, style, seconds));
}

void CameraPoseControl::StopMoves() {
    // Read before anything is cleared, because the callback is due only for a move cut short; a
    // finished one has already been told `true`. The fields are emptied before the call, so a
    // callback that starts another move does not have its new state wiped.
    const bool running = Engine::RoutineScheduler::IsRunning(m_Move);
    if (running) StopRoutine(m_Move);
    m_Move = {};
    MoveDone done = std::move(m_MoveDone);
    m_MoveDone = nullptr;
    if (running && done) done(false);
}

Engine::Routine CameraPoseControl::GlideCR(glm::vec3 position, glm::quat rotation, float seconds, bool smooth) {
    Engine::Transform* camera = CameraTransform();
    if (!camera) co_return;
    const glm::vec3 startPosition = camera->Position();
    const glm::quat startRotation = camera->Rotation();
    float t = 0.0f;
    while (t < 1.0f) {
        // Waiting comes before stepping, so even a move of 0 seconds lands at the end of the
        // frame. The camera is fetched again after each wait, as the old pointer may no longer be
        // valid.
        co_await m_FrameDelay;
        camera = CameraTransform();
        if (!camera) co_return;
        t += seconds > 0.0f ? Engine::Time::FrameStep() / seconds : 1.0f;
        // Skips the interpolation for the last step. With 1 s and frame steps of 0.25 s, three
        // frames interpolate at 0.25, 0.5 and 0.75, and the fourth lands.
        if (t >= 1.0f) break;
        if (smooth) {
            camera->SetPosition(Engine::Math::Lerp(startPosition, position, Engine::Math::SmoothStep(0.0f, 1.0f, t)));
            camera->SetRotation(Engine::Rotation::Slerp(startRotation, rotation, t));
        } else {
            camera->SetPosition(Engine::Math::Lerp(startPosition, position, t));
            camera->SetRotation(Engine::Rotation::Lerp(startRotation, rotation, t));
        }
    }
    // It lands exactly on the pose asked for.
    camera->SetPosition(position);
    camera->SetRotation(rotation);
}

Engine::Routine CameraPoseControl::MoveCR(glm::vec3 position, glm::quat rotation, Style style, float seconds) {
    switch (style) {
        case Style::Snap: co_await GlideCR(position, rotation, 0.0f, true); break;
        case Style::LinearSpeedTransition: co_await GlideCR(position, rotation, seconds, false); break;
        case Style::SmoothTransition: co_await GlideCR(position, rotation, seconds, true); break;
        case Style::ZoomOutThenIn: {
            const GestureManager* gestures = GestureManager::Instance();
            const Engine::Transform* camera = CameraTransform();
            // The way out goes to the gestures' initial camera position with no rotation. A move
            // of 3 s spends 1.5 s on each half; from within OVERVIEW_REACH it takes the full time
            // directly.
            if (gestures && camera && glm::length(camera->Position() - gestures->InitialCameraPos()) > OVERVIEW_REACH) {
                co_await GlideCR(gestures->InitialCameraPos(), Engine::Rotation::Identity(), seconds * 0.5f, true);
                co_await GlideCR(position, rotation, seconds * 0.5f, true);
            } else {
                co_await GlideCR(position, rotation, seconds, true);
            }
            break;
        }
    }
    // Cleared before the callback runs: if `done` calls MoveTo, StopMoves must find no move here,
    // or it would stop the routine that is making the call.
    m_Move = {};
    MoveDone done = std::move(m_MoveDone);
    m_MoveDone = nullptr;
    if (done) done(true);
}

void CameraPoseControl::OnUpdate() {
    const Pose now = CurrentPose();
    // The first update has nothing to compare with and just records the pose.
    if (!m_Last) {
        m_Last = now;
        return;
    }
    const TouchRotationBehaviour* pivot = Pivot();
    const bool idleSpin = pivot && pivot->IntroRotate();
    const bool cameraMoved = now.cameraPosition != m_Last->cameraPosition || now.cameraRotation != m_Last->cameraRotation;
    const bool avatarMoved = now.avatarRotation != m_Last->avatarRotation && !idleSpin;
    m_Last = now;
    if (cameraMoved || avatarMoved) {
        m_Moving = true;
        return;
    }
    // A finger resting on the screen holds the report back. If movement stops at frame 3 and the
    // finger lifts at frame 5, the host is told at frame 5, once, because the flag is cleared.
    if (m_Moving && Engine::Input::TouchCount() == 0) {
        m_Moving = false;
        ARAPI::CameraChanged(MessagePose(now));
    }
}

}  // namespace KeltavoAR
