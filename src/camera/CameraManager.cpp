/*
 * Moves the main camera to a body part's anchor or back to its home point, and places it so that
 * the span between two markers fits a band of the screen. A request is looked up in
 * m_TargetDictionary, which OnCreated fills from m_Targets, so lookups find nothing before that.
 * StartTransition turns the pivot and picks a coroutine for the style; Landing awaits it and then
 * raises OnCameraLanded. SetNewBounds works apart from the coroutines: it sets the distance first
 * and the height second, because the height step measures at the new distance.
 */
#include "camera/CameraManager.h"

#include <cmath>

#include <fmt/format.h>

#include "bridge/ReducedMotion.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/math/Rotation.h"
#include "engine/view/Camera.h"
#include "input/GestureActions.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"

namespace KeltavoAR {

using Engine::Math::SmoothStep;
using Success = ARAPI::ZoomToObjectErrorCode;

namespace {
// The progress step of a transition frame; a transition of no length (and every one
// under reduced motion) lands at once.
float Progress(float duration) {
    // If MoveSeconds leaves 0.5 s as it is, a frame step of 0.02 s gives 0.04, so a transition
    // takes about 25 frames. The test for a positive duration also keeps the division away from
    // zero.
    duration = ReducedMotion::MoveSeconds(duration);
    return duration > 0.0f ? Engine::Time::FrameStep() / duration : 1.0f;
}
}  // namespace

void CameraManager::OnCreated() {
    if (Engine::Camera* main = Engine::Camera::Main()) {
        m_Cam = main;
        m_Camera = &main->Owner();
    }
    m_Subscriptions += ARAPI::OnZoomtoObjectEvent.SubscribeScoped(this, &CameraManager::ARAPI_OnZoomtoObjectEvent);
    m_Subscriptions += ARAPI::OnSetAvatarBoundsEvent.SubscribeScoped(this, &CameraManager::OnSetAvatarBoundsEvent);
    if (m_Targets.empty()) Engine::Log::Error("No camera targets set up in CameraManager");
    // The dictionary holds copies, so a change to m_Targets after this loop does not reach the
    // lookups. With records for parts A, B, A, C the result is A and B: the first A stays and C is
    // not read.
    for (const CameraTargetObject& record : m_Targets) {
        if (!m_TargetDictionary.emplace(record.targetType, record).second) {
            // A second record for a body part is refused, and so are the records after it.
            Engine::Log::Exception("An item with the same key has already been added. Key: " +
                                   ARAPI::ToString(record.targetType));
            break;
        }
    }
}

void CameraManager::OnDestroyed() { m_Subscriptions.Clear(); }

Engine::Transform* CameraManager::CameraTransform() {
    // m_Cam and m_Camera are set as a pair, and the search runs again only while m_Camera is
    // empty. Callers must still test the result, since there may be no main camera yet.
    if (!m_Camera) {
        if (Engine::Camera* main = Engine::Camera::Main()) {
            m_Cam = main;
            m_Camera = &main->Owner();
        }
    }
    Engine::SceneObject* camera = m_Camera.Get();
    return camera ? &camera->GetTransform() : nullptr;
}

glm::vec3 CameraManager::PivotPosition() const {
    const TouchRotationBehaviour* pivot = m_RotationBehaviour.Get();
    return pivot ? pivot->GetTransform().Position() : glm::vec3(0.0f);
}

// ---- Requests ----

void CameraManager::ARAPI_OnZoomtoObjectEvent(int objectID, int transitionType, float duration) {
    // The glides divide by the duration, so a style other than Snap needs a positive one; a
    // request with 0 seconds is logged and carried out as a snap.
    if (transitionType != static_cast<int>(CameraBehaviours::Snap) && duration <= 0.0f) {
        Engine::Log::Error("Duration given to camera transition was <= 0, will snap instead");
        transitionType = static_cast<int>(CameraBehaviours::Snap);
    }
    const auto bodyPart = static_cast<ARAPI::BodyParts>(objectID);
    // `none` means the whole avatar and is settled before the lookup. There is no anchor object
    // for that view, so Landing gets the camera itself as the anchor and its check comes down to
    // whether the camera still exists.
    if (bodyPart == ARAPI::BodyParts::none) {
        const GestureManager* gestures = GestureManager::Instance();
        const glm::vec3 home = gestures ? gestures->InitialCameraPos() : glm::vec3(0.0f);
        if (transitionType != static_cast<int>(CameraBehaviours::Snap) && !ReducedMotion::On())
            StartRoutine(Landing(bodyPart, m_Camera, SmoothCamera(home, duration)));
        else
            StartRoutine(Landing(bodyPart, m_Camera, SnapCamera(home)));
        return;
    }
    const auto found = m_TargetDictionary.find(bodyPart);
    // No routine will run for an unknown part, so the error response has to be sent here or the
    // host would wait without an answer.
    if (found == m_TargetDictionary.end()) {
        Engine::Log::Info("Zephron does not have a camera target for requested body part: " + ARAPI::ToString(bodyPart));
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::ZephronError);
        return;
    }
    StartTransition(found->second, static_cast<CameraBehaviours>(transitionType), duration);
}

// Unlike the host's event, an unknown part is passed over without a log entry or a response. The
// duration is not checked here either: Progress turns zero or less into a single full step.
void CameraManager::ZoomToObject(ARAPI::BodyParts objectID, CameraBehaviours transitionType, float duration) {
    const auto found = m_TargetDictionary.find(objectID);
    if (found != m_TargetDictionary.end()) StartTransition(found->second, transitionType, duration);
}

// The routine is started without Landing, so closing a selection raises no OnCameraLanded, and
// UnfocusCamera sends no zoom response.
void CameraManager::UnfocusFromObject(ARAPI::BodyParts objectID, float duration) {
    const auto found = m_TargetDictionary.find(objectID);
    if (found != m_TargetDictionary.end()) StartRoutine(UnfocusCamera(found->second.Target(), duration));
}

Engine::SceneObject* CameraManager::GetTransformForBodyPart(ARAPI::BodyParts bodyPart) const {
    const auto found = m_TargetDictionary.find(bodyPart);
    return found == m_TargetDictionary.end() ? nullptr : found->second.Target();
}

void CameraManager::StartTransition(const CameraTargetObject& record, CameraBehaviours behaviour, float duration) {
    // Under reduced motion every known style snaps.
    if (ReducedMotion::On() && behaviour >= CameraBehaviours::Snap && behaviour <= CameraBehaviours::ZoomOutThenIn) {
        // The range test above leaves unknown style values as they are, so they still reach the
        // error log below the switch. The pivot receives the zero duration as well.
        behaviour = CameraBehaviours::Snap;
        duration = 0.0f;
    }
    // The pivot starts its turn before the camera routine and is given the same duration. A record
    // without the flag asks for a reset, so that a half turn asked for by an earlier record does
    // not carry over to this part.
    if (TouchRotationBehaviour* pivot = m_RotationBehaviour.Get()) {
        if (record.useReverseRotation)
            pivot->RotateToAngle(duration, 180.0f);
        else
            pivot->ResetRotation(duration);
    }
    // The anchor is resolved once, so a change of gender during the move does not redirect it. The
    // routines receive this reference and the part by value, because they outlive the call and
    // must not depend on `record`.
    const Engine::Ref<Engine::SceneObject> anchor = record.Target();
    const ARAPI::BodyParts part = record.targetType;
    switch (behaviour) {
        case CameraBehaviours::Snap: StartRoutine(Landing(part, anchor, SnapCamera(anchor))); return;
        case CameraBehaviours::LinearSpeedTransition: StartRoutine(Landing(part, anchor, LinearCamera(anchor, duration))); return;
        case CameraBehaviours::SmoothTransition: StartRoutine(Landing(part, anchor, SmoothCamera(anchor, duration))); return;
        case CameraBehaviours::ZoomOutThenIn: StartRoutine(Landing(part, anchor, ZoomOutInCamera(anchor, duration))); return;
    }
    // Reached for a number outside the enum, such as 7 cast from a host request. Snapping still
    // brings the camera to the part and gives the request its response.
    Engine::Log::Error("No Zephron camera behaviour implemented for " + std::to_string(static_cast<std::int32_t>(behaviour)));
    StartRoutine(Landing(part, anchor, SnapCamera(anchor)));
}

Engine::Routine CameraManager::Landing(ARAPI::BodyParts bodyPart, Engine::Ref<Engine::SceneObject> anchor,
                                       Engine::Routine move) {
    // The move sends its zoom response before it returns here, so the host is answered before
    // listeners of OnCameraLanded run. The anchor and the camera are tested afterwards because
    // either may have been destroyed during the move.
    co_await std::move(move);
    if (anchor && m_Camera) OnCameraLanded.Raise(bodyPart);
}

// ---- Transitions ----

Engine::Routine CameraManager::SnapCamera(Engine::Ref<Engine::SceneObject> anchor) {
    if (!anchor) {  // a record without its anchor is answered as a failure
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::ZephronError);
        co_return;
    }
    co_await frameDelay;
    // The camera and the anchor are checked after the wait, since the scene can change before the
    // frame ends.
    Engine::Transform* camera = CameraTransform();
    if (camera && anchor) {
        camera->SetPosition(anchor->GetTransform().Position());
        camera->SetRotation(anchor->GetTransform().Rotation());
    }
    ARAPI::ZoomResponse(Success::Success);
}

// A bare point carries no rotation, so the home view is taken to be the unrotated camera.
Engine::Routine CameraManager::SnapCamera(glm::vec3 point) {
    co_await frameDelay;
    if (Engine::Transform* camera = CameraTransform()) {
        camera->SetPosition(point);
        camera->SetRotation(Engine::Rotation::Identity());
    }
    ARAPI::ZoomResponse(Success::Success);
}

// Interpolates from the start pose, read once, to the anchor's pose, read again at each step, so
// an anchor that moves is followed. The first step is taken before the first wait, and the last
// one is followed by a wait before the caller resumes.
Engine::Routine CameraManager::GlideToAnchor(Engine::Ref<Engine::SceneObject> anchor, float duration, bool smooth) {
    Engine::Transform* camera = CameraTransform();
    if (!camera) co_return;
    const glm::vec3 startPosition = camera->Position();
    const glm::quat startRotation = camera->Rotation();
    float t = 0.0f;
    while (t < 1.0f) {
        // `camera` is a raw pointer kept across frames; testing m_Camera after each wait keeps it
        // from being used once its object is gone.
        if (!anchor || !m_Camera) co_return;
        t += Progress(duration);
        const Engine::Transform& target = anchor->GetTransform();
        // Smoothing shapes the position only, while the rotation follows plain t. At t = 0.25 the
        // position has covered about 0.156 of the way (3 * 0.0625 - 2 * 0.015625) and the rotation
        // a quarter.
        if (smooth) {
            camera->SetPosition(Engine::Math::Lerp(startPosition, target.Position(), SmoothStep(0.0f, 1.0f, t)));
            camera->SetRotation(Engine::Rotation::Slerp(startRotation, target.Rotation(), t));
        } else {
            camera->SetPosition(Engine::Math::Lerp(startPosition, target.Position(), t));
            camera->SetRotation(Engine::Rotation::Lerp(startRotation, target.Rotation(), t));
        }
        co_await frameDelay;
    }
}

Engine::Routine CameraManager::LinearCamera(Engine::Ref<Engine::SceneObject> anchor, float duration) {
    if (!anchor) {  // a record without its anchor is answered as a failure
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::ZephronError);
        co_return;
    }
    co_await GlideToAnchor(anchor, duration, false);
    ARAPI::ZoomResponse(Success::Success);
}

Engine::Routine CameraManager::SmoothCamera(Engine::Ref<Engine::SceneObject> anchor, float duration) {
    if (!anchor) {  // a record without its anchor is answered as a failure
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::ZephronError);
        co_return;
    }
    co_await GlideToAnchor(anchor, duration, true);
    // Forward is read after the glide has set the final rotation, so the camera ends 0.0001 units
    // behind the anchor along its own view direction.
    if (Engine::Transform* camera = CameraTransform(); camera && anchor)
        camera->SetPosition(anchor->GetTransform().Position() + camera->Forward() * -0.0001f);
    ARAPI::ZoomResponse(Success::Success);
}

Engine::Routine CameraManager::SmoothCamera(glm::vec3 point, float duration) {
    Engine::Transform* camera = CameraTransform();
    if (camera) {
        const glm::vec3 startPosition = camera->Position();
        const glm::quat startRotation = camera->Rotation();
        float t = 0.0f;
        while (t < 1.0f) {
            // Leaves the loop rather than the routine, so that the response at the end is still
            // sent.
            if (!m_Camera) break;
            t += Progress(duration);
            camera->SetPosition(Engine::Math::Lerp(startPosition, point, SmoothStep(0.0f, 1.0f, t)));
            camera->SetRotation(Engine::Rotation::Slerp(startRotation, Engine::Rotation::Identity(), t));
            co_await frameDelay;
        }
        if (m_Camera) camera->SetPosition(point + camera->Forward() * -0.0001f);
    }
    ARAPI::ZoomResponse(Success::Success);
}

Engine::Routine CameraManager::ZoomOutInCamera(Engine::Ref<Engine::SceneObject> anchor, float duration) {
    Engine::Transform* camera = CameraTransform();
    // Going out first makes sense only from a distance. With 2 s and a start 0.5 from the
    // overview, the move takes 1 s out and 1 s in; from 0.05 away it goes straight to the anchor
    // in 2 s. A missing camera or overview counts as distance 0 and takes the direct way.
    const Engine::Ref<Engine::SceneObject> overview = m_DefaultTarget.Target();
    const float distance =
        camera && overview ? glm::length(camera->Position() - overview->GetTransform().Position()) : 0.0f;
    if (distance > 0.1f) {
        co_await SmoothCamera(overview, duration * 0.5f);
        co_await SmoothCamera(anchor, duration * 0.5f);
    } else {
        co_await SmoothCamera(anchor, duration);
    }
    ARAPI::ZoomResponse(Success::Success);
}

// Glides to the anchor's position but to no rotation, whatever rotation the anchor has.
Engine::Routine CameraManager::UnfocusCamera(Engine::Ref<Engine::SceneObject> anchor, float duration) {
    Engine::Transform* camera = CameraTransform();
    if (!camera || !anchor) co_return;
    const glm::vec3 startPosition = camera->Position();
    const glm::quat startRotation = camera->Rotation();
    float t = 0.0f;
    while (t < 1.0f) {
        const GestureManager* gestures = GestureManager::Instance();
        // User input ends the glide where it stands, so that it does not pull the camera against
        // the gesture.
        if ((gestures && gestures->UserInput()) || !anchor || !m_Camera) co_return;
        t += Progress(duration);
        camera->SetPosition(Engine::Math::Lerp(startPosition, anchor->GetTransform().Position(), SmoothStep(0.0f, 1.0f, t)));
        camera->SetRotation(Engine::Rotation::Slerp(startRotation, Engine::Rotation::Identity(), t));
        co_await frameDelay;
    }
}

// ---- Avatar bounds ----

void CameraManager::OnSetAvatarBoundsEvent(float y, float height) {
    // A band that would put the camera at an infinite, zero or reversed distance is refused.
    const float distance = height > 0.0f ? FitDistance(height) : 0.0f;
    // The negated comparisons also catch NaN, which `height <= 0` would let through. FitDistance
    // returns 0 without markers or a camera, so those cases are refused here too.
    if (!(height > 0.0f) || !std::isfinite(distance) || !(distance > 0.0f)) {
        Engine::Log::Error(fmt::format("Avatar bounds refused: y {}, height {}", y, height));
        return;
    }
    SetNewBounds(Engine::Rect{1.0f, y, 1.0f, height});
}

// The marker span H fills the whole view height at H / (2 tan(f / 2)), with f as the vertical
// angle in degrees; dividing by the band height moves the camera back until H fills just the band.
// For H = 2, f = 60 and a band of 0.5 that is 1.732 / 0.5 = 3.464.
float CameraManager::FitDistance(float bandHeight) {
    // Called for its side effect: it may fill m_Cam, which is read below.
    CameraTransform();
    const Engine::SceneObject* top = m_TopMarker.Get();
    const Engine::SceneObject* bottom = m_BottomMarker.Get();
    const Engine::Camera* cam = m_Cam.Get();
    if (!top || !bottom || !cam) return 0.0f;
    const float H = std::fabs(bottom->GetTransform().Position().y - top->GetTransform().Position().y);
    const float f = cam->FieldOfView();
    return H / (2.0f * std::tan(f * 0.5f * 0.0174532924f)) / bandHeight;
}

void CameraManager::SetNewBounds(const Engine::Rect& rect) {
    // Stored first because both adjustments read it. The gesture objects are told last, once the
    // camera stands at its new default pose.
    m_Rect = rect;
    CameraZoomAdjustForRect();
    CameraHeightAdjustForRect();
    if (GestureActions* actions = m_GestureActions.Get()) actions->UpdateCameraDefaultPosition();
    if (GestureManager* gestures = GestureManager::Instance()) gestures->UpdateCameraDefaultDistance();
}

void CameraManager::CameraZoomAdjustForRect() {
    Engine::Transform* camera = CameraTransform();
    if (!camera || !m_TopMarker || !m_BottomMarker) return;
    glm::vec3 p = camera->Position();
    // The camera stands on the negative z side of the pivot: with the pivot at z = 0 and a
    // distance of 3.464, z becomes -3.464. x and y are kept.
    p.z = PivotPosition().z - FitDistance(m_Rect.height);
    camera->SetPosition(p);
}

void CameraManager::CameraHeightAdjustForRect() {
    Engine::Transform* camera = CameraTransform();
    const Engine::Camera* cam = m_Cam.Get();
    if (!camera || !cam || !m_TopMarker || !m_BottomMarker) return;
    const glm::vec3 top = m_TopMarker->GetTransform().Position();
    const glm::vec3 bottom = m_BottomMarker->GetTransform().Position();
    const glm::vec3 toTop = top - bottom;
    const float length = glm::length(toTop);
    // Markers at the same point give length 0; the bottom marker then serves as the middle, which
    // avoids a division by zero.
    const glm::vec3 middle = length > 0.0f ? bottom + toTop / length * (length * 0.5f) : bottom;
    const float M = middle.y;
    const glm::vec2 centre = m_Rect.Center();
    const float depth = std::fabs(camera->Position().z - PivotPosition().z);
    // The band counts y from the top and the viewport from the bottom, hence the flip: y 0.1 with
    // height 0.5 has its centre at 0.35, which is 0.65 in the viewport. E is the world height seen
    // there at the pivot's depth. Raising the camera by M - E brings the markers' middle to that
    // spot: with M = 1.0 and E = 1.4 it goes down by 0.4.
    const float E = cam->UnprojectViewport(glm::vec3(centre.x, 1.0f - centre.y, depth)).y;
    camera->SetPosition(camera->Position() + glm::vec3(0.0f, M - E, 0.0f));
}

}  // namespace KeltavoAR
