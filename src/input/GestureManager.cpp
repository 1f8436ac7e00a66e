/*
 * Turns one-finger pans, taps and single steps into turns of the avatar pivot and moves of the
 * camera. Start-up finds the camera, subscribes to the gesture recogniser and records the default
 * view, against which the zoom measures are taken; the handlers choose their action by that zoom.
 * Pans move the camera directly and leave a momentum that the frame update plays out, while taps,
 * steps and resets run as routines over several frames. A lock flag and a tutorial flag hold input
 * back.
 */
#include "input/GestureManager.h"

#include <cmath>

#include <glm/gtx/norm.hpp>

#include "bridge/ReducedMotion.h"
#include "bridge/SelectedBodyPart.h"
#include "engine/app/Application.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "engine/ui/UI.h"
#include "engine/view/Camera.h"
#include "input/TouchRotationBehaviour.h"

namespace KeltavoAR {

using Engine::Math::Clamp;
using Engine::Math::NearlyEqual;
using Engine::Math::SmoothStep;

namespace {
const glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
constexpr float TAP_RAY_LENGTH = 1000.0f;
}  // namespace

GestureManager* GestureManager::Instance() { return m_Instance->GetOrFind(); }

const ViewMeasures* ViewMeasures::Current() { return GestureManager::Instance(); }

void GestureManager::OnCreated() {
    m_Instance->Set(this);
    m_TutorialSubscriptions +=
        ARAPI::OnRequestSelectionTutorialEvent.SubscribeScoped(this, &GestureManager::OnRequestSelectionTutorialEvent);
    m_TutorialSubscriptions +=
        ARAPI::OnRequestZoomTutorialEvent.SubscribeScoped(this, &GestureManager::OnRequestZoomTutorialEvent);
    m_TutorialSubscriptions +=
        ARAPI::OnSelectionTutorialCompleteEvent.SubscribeScoped(this, &GestureManager::OnTutorialCompleteEvent);
    m_TutorialSubscriptions +=
        ARAPI::OnZoomTutorialCompleteEvent.SubscribeScoped(this, &GestureManager::OnTutorialCompleteEvent);
}

void GestureManager::OnDestroyed() {
    // Dropped together so that neither the tutorial events nor the recogniser call into a
    // destroyed component.
    m_TutorialSubscriptions.Clear();
    m_GestureSubscriptions.Clear();
}

void GestureManager::OnStart() {
    // A camera set beforehand is kept. This must come before UpdateCameraDefaultDistance, which
    // records nothing without a camera.
    if (!m_CameraTransform)
        if (Engine::Camera* main = Engine::Camera::Main()) m_CameraTransform = &main->Owner();
    SubscribeGestureEvents();
    m_LayerMask = Engine::Layers::Mask({"MainAvatar"});
    UpdateCameraDefaultDistance();
    m_ScreenWidth = static_cast<float>(Engine::Screen::Width());
    m_ScreenHeight = static_cast<float>(Engine::Screen::Height());
}

void GestureManager::SubscribeGestureEvents() {
    Engine::GestureRecogniser& recogniser = Engine::GestureRecogniser::Instance();
    m_GestureSubscriptions += recogniser.Panned.SubscribeScoped(this, &GestureManager::CallbackPanning);
    m_GestureSubscriptions += recogniser.Tapped.SubscribeScoped(this, &GestureManager::CallbackSingleTap);
    m_GestureSubscriptions += recogniser.DoubleTapped.SubscribeScoped(this, &GestureManager::CallbackDoubleTap);
}

// ---- Measures ----

Engine::Transform* GestureManager::CameraTransform() const {
    Engine::SceneObject* camera = m_CameraTransform.Get();
    return camera ? &camera->GetTransform() : nullptr;
}

glm::vec3 GestureManager::PivotPosition() const {
    const TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get();
    return pivot ? pivot->GetTransform().Position() : glm::vec3(0.0f);
}

float GestureManager::PivotDistance() const {
    // Measured along z alone and signed: positive while the camera's z is below the pivot's.
    // Sideways and vertical offsets do not count, so panning leaves the zoom unchanged.
    const Engine::Transform* camera = CameraTransform();
    return PivotPosition().z - (camera ? camera->Position().z : 0.0f);
}

float GestureManager::ZoomFraction() const {
    if (m_InitialDistace == 0.0f) return 0.0f;  // no default view recorded yet
    // 0 at the default view and 1 level with the pivot: with a default distance of 4 and a current
    // one of 1 it is 0.75. It goes negative behind the default view, which is why ZoomPercentage01
    // clamps it.
    return (m_InitialDistace - PivotDistance()) / m_InitialDistace;
}

bool GestureManager::IsValidOneFingureTouch() const { return Engine::Input::TouchCount() < 2; }
float GestureManager::CameraDistance() const { return std::fabs(PivotDistance()); }
float GestureManager::ZoomPercentage01() const { return Clamp(ZoomFraction(), 0.0f, 1.0f); }

float GestureManager::VelocityForPanning() const {
    if (m_InitialDistace == 0.0f) return 0.0f;
    // The full pan speed at the default distance, falling in proportion as the camera nears the
    // pivot: a speed of 2 at a quarter of the distance gives 0.5.
    return std::fabs(m_CameraPanSpeed * PivotDistance() / m_InitialDistace);
}

float GestureManager::VelocityFactor() const {
    if (m_InitialDistace == 0.0f) return 0.0f;
    return std::fabs(m_CameraMovementSpeed * PivotDistance() / m_InitialDistace);
}

void GestureManager::UpdateCameraDefaultDistance() {
    const Engine::Transform* camera = CameraTransform();
    if (!camera) return;
    // Position and distance are taken together, since StepZoom uses both as one view. Without a
    // camera the former values stay.
    m_InitialCameraPos = camera->Position();
    m_InitialDistace = PivotPosition().z - m_InitialCameraPos.z;
}

bool GestureManager::IsPointerOverUIObject() const { return Engine::UI::IsPointerOverUI(); }

// ---- Tutorial block ----

void GestureManager::OnRequestZoomTutorialEvent(bool enable) { m_TutorialBlockInput = enable; }
void GestureManager::OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts) { m_TutorialBlockInput = enable; }
// Both tutorials share one flag, so the completion of either lifts the block whichever one set it.
void GestureManager::OnTutorialCompleteEvent() { m_TutorialBlockInput = false; }

// ---- One-finger pans ----

void GestureManager::CallbackPanning(const Engine::PanGesture& pan) {
    if (IsPointerOverUIObject() || !IsValidOneFingureTouch()) return;
    // Comes before the tutorial check, so a pan ends the intro rotation even while the tutorial
    // blocks the rest.
    if (TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get()) pivot->SetIntroRotate(false);
    if (m_TutorialBlockInput) return;
    const glm::vec2 d = pan.delta;
    // The larger component decides and a tie goes to turning: (5, 5) turns the avatar, (3, 5)
    // moves the camera.
    if (std::fabs(d.x) >= std::fabs(d.y))
        RotateCharecter(d);
    else
        MoveCamera(d, true);
}

void GestureManager::RotateCharecter(glm::vec2 direction) {
    if (TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get()) pivot->RotateCharecter(direction);
}

void GestureManager::ClampCameraHeight(Engine::Transform& camera) const {
    glm::vec3 p = camera.Position();
    p.y = Clamp(p.y, m_MinValue, m_MaxValue);
    camera.SetPosition(p);
}

void GestureManager::MoveCamera(glm::vec2 direction, bool giveMomentum) {
    if (m_LockCamera || ZoomPercentage() < 10.0f || m_TutorialBlockInput) return;
    Engine::Transform* camera = CameraTransform();
    if (!camera) return;
    // The pan as a share of the screen width, also for this vertical movement: 54 pixels on a
    // screen 1080 wide give 0.05.
    const float s = direction.y / m_ScreenWidth;
    // Replaced by each pan, not summed, so the last one before the finger lifts sets the glide.
    // With a multiplier of 10, a share of 0.05 gives 0.5.
    if (giveMomentum) m_Momentum.y = Clamp(s * m_MomentumMultiplier, -m_MaxMomentum, m_MaxMomentum);
    m_UserInput = true;
    // A positive y delta lowers the camera. Scaling by the distance makes the same finger movement
    // shift a close camera less.
    camera->SetPosition(camera->Position() + WORLD_UP * (-s) * (CameraDistance() * m_CameraPanSpeed));
    ClampCameraHeight(*camera);
}

void GestureManager::OnUpdate() {
    m_UserInput = false;
    // While the tutorial blocks input the momentum is kept but neither fades nor moves the camera;
    // a locked camera loses it at once below.
    if (m_TutorialBlockInput || !(glm::length2(m_Momentum) > 0.0f)) return;
    if (m_LockCamera) {
        m_Momentum = glm::vec2(0.0f);
        return;
    }
    // Fades before the touch check, so a finger held still uses the momentum up and little or no
    // glide follows when it lifts.
    if (!NearlyEqual(m_Momentum.y, 0.0f))
        m_Momentum.y = Engine::Math::StepTowards(m_Momentum.y, 0.0f, Engine::Time::FrameStep() * m_MomentumLossMultiplier);
    if (Engine::Input::TouchCount() > 0) return;
    Engine::Transform* camera = CameraTransform();
    if (!camera) return;
    camera->SetPosition(camera->Position() + WORLD_UP * (-m_Momentum.y) * (CameraDistance() * m_CameraPanSpeed));
    ClampCameraHeight(*camera);
}

// ---- Taps ----

void GestureManager::CallbackSingleTap(const Engine::TapGesture& tap) {
    // Single taps act up to 20 percent zoom and double taps above it, so the two do not both start
    // a move at one zoom level.
    if (ZoomPercentage() > 20.0f || m_TutorialBlockInput) return;
    TapZoom(tap);
}

void GestureManager::TapZoom(const Engine::TapGesture& tap) {
    if (m_TutorialBlockInput || m_LockCamera || IsPointerOverUIObject()) return;
    if (TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get()) pivot->SetIntroRotate(false);
    // A tap that misses the avatar yields the default position, so it eases the camera back there.
    const glm::vec3 target = GetHitVector3(tap.position);
    StartRoutine(MoveCamera(target, 0.5f));
}

void GestureManager::CallbackDoubleTap(const Engine::TapGesture& tap) {
    // While a body part is selected, double taps leave the camera alone.
    if (m_TutorialBlockInput || SelectedBodyPart::s_Value != ARAPI::BodyParts::none) return;
    const float zoom = ZoomPercentage();
    if (zoom > 70.0f)
        StartRoutine(MoveCamera(m_InitialCameraPos, 0.5f));
    else if (zoom > 20.0f)
        TapZoom(tap);
}

glm::vec3 GestureManager::GetHitVector3(glm::vec2 screenPoint) {
    // Set first so that a miss or an absent main camera leaves the stored point at the default
    // position as well.
    m_HitPointVector3 = m_InitialCameraPos;
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return m_InitialCameraPos;
    const Engine::Ray ray = camera->RayThroughPixel(screenPoint);
    Engine::RayHit hit;
    if (Engine::Physics::NearestHit(ray, hit, TAP_RAY_LENGTH, m_LayerMask)) {
        // Stops short of the surface, back along the ray: a hit 3 units away with a stand-off of 1
        // gives the point 2 units along. Normalizing makes the stand-off a true distance.
        m_HitPointVector3 = hit.point - glm::normalize(ray.direction) * m_DistanceFromObjectToZoom;
        return m_HitPointVector3;
    }
    return m_InitialCameraPos;
}

void GestureManager::MoveCameraTowardsPoint(const glm::vec3& dest) {
    // At a steady frame rate this length lasts about three frames, unless ReducedMotion changes
    // it.
    StartRoutine(MoveCamera(dest, Engine::Time::FrameStep() * 3.0f));
}

void GestureManager::StopMotion() {
    // Ends moves, steps and resets where they stand; the camera does not jump to their
    // destination.
    StopAllRoutines();
    m_Momentum = glm::vec2(0.0f);
}

void GestureManager::ResetAll() {
    if (TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get()) pivot->ResetRotation(0.5f);
    StartRoutine(ResetCamera(1.0f));
}

// ---- Steps ----

bool GestureManager::StepAllowed() const { return !m_LockCamera && !m_TutorialBlockInput; }

bool GestureManager::StepTurn(float degrees) {
    TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get();
    if (!StepAllowed() || !pivot) return false;
    pivot->SetIntroRotate(false);
    // The result says whether the step was accepted, not whether anything turned: with m_X off the
    // pivot stays and the answer is still true.
    if (pivot->m_X) pivot->TurnBy(degrees, STEP_SECONDS);
    return true;
}

bool GestureManager::StepZoom(float fraction) {
    Engine::Transform* camera = CameraTransform();
    // The default distance is a divisor below, so a step needs a recorded default view.
    if (!StepAllowed() || !camera || m_InitialDistace == 0.0f) return false;
    if (TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get()) pivot->SetIntroRotate(false);
    // From where a step still on its way is going, so that quick steps add up.
    const glm::vec3 from = Engine::RoutineScheduler::IsRunning(m_StepMove) ? m_StepTarget : camera->Position();
    const float pivotZ = PivotPosition().z;
    const float zoom = (m_InitialDistace - (pivotZ - from.z)) / m_InitialDistace;
    // A step never goes the other way: nearer than the limit (a selected organ's view)
    // a step in stays where it is, and behind the default view a step out does.
    const float next = fraction > 0.0f ? std::max(zoom, std::min(zoom + fraction, STEP_ZOOM_LIMIT))
                                       : std::min(zoom, std::max(0.0f, zoom + fraction));
    glm::vec3 dest = from;
    // The zoom formula solved for z: with the pivot at 0, a default distance of 4 and next at
    // 0.25, z becomes -3.
    dest.z = pivotZ - m_InitialDistace * (1.0f - next);
    // Zooming out heads back to the default view, sideways too.
    if (next < zoom && zoom > 0.0f) {
        // The share of the remaining zoom this step gives up: from 0.5 to 0.25 it is 0.5, half the
        // sideways way home. A step to 0 gives 1 and lands on the default x and y. The check above
        // keeps zoom from being a zero divisor.
        const float back = (zoom - next) / zoom;
        dest.x = Engine::Math::Lerp(from.x, m_InitialCameraPos.x, back);
        dest.y = Engine::Math::Lerp(from.y, m_InitialCameraPos.y, back);
    }
    // Otherwise the glide in OnUpdate would go on shifting the camera while the routine sets its
    // position.
    m_Momentum = glm::vec2(0.0f);
    // The earlier step must end before the new one starts, or both would write the camera position
    // each frame. Its target has already served as the start of this step.
    if (Engine::RoutineScheduler::IsRunning(m_StepMove)) StopRoutine(m_StepMove);
    m_StepTarget = dest;
    m_StepMove = StartRoutine(MoveCamera(dest, STEP_SECONDS));
    return true;
}

// ---- Frame routines ----

Engine::Routine GestureManager::MoveCamera(glm::vec3 dest, float duration) {
    // The destination is taken by value because the routine outlives the call that started it; a
    // reference could dangle after the first wait.
    duration = ReducedMotion::MoveSeconds(duration);
    Engine::Transform* camera = CameraTransform();
    if (!camera) co_return;
    // Checked after each wait: the raw transform pointer must not be used once the camera object
    // is gone.
    const Engine::Ref<Engine::SceneObject> cameraObject = m_CameraTransform;
    const glm::vec3 start = camera->Position();
    float t = 0.0f;
    do {
        // A move of no length (a frame time of zero) lands at once.
        t += duration > 0.0f ? Engine::Time::FrameStep() / duration : 1.0f;
        camera->SetPosition(Engine::Math::Lerp(start, dest, SmoothStep(0.0f, 1.0f, t)));
        co_await frameDelay;
        if (!cameraObject) co_return;
    } while (t < 1.0f);
    // Reached only when the move runs to its end, one frame after the last position; a stopped
    // move leaves the rotation as it was.
    camera->SetRotation(Engine::Rotation::Identity());
}

Engine::Routine GestureManager::ResetCamera(float duration) {
    duration = ReducedMotion::MoveSeconds(duration);
    Engine::Transform* camera = CameraTransform();
    if (!camera) co_return;
    const Engine::Ref<Engine::SceneObject> cameraObject = m_CameraTransform;
    float t = 0.0f;
    const glm::vec3 startPosition = camera->Position();
    const glm::quat startRotation = camera->Rotation();
    while (t < 1.0f) {
        t += duration > 0.0f ? Engine::Time::FrameStep() / duration : 1.0f;
        // The default position is read anew each frame, so a default view recorded during the
        // reset becomes its destination. The position eases in and out while the rotation follows
        // t directly.
        camera->SetPosition(Engine::Math::Lerp(startPosition, m_InitialCameraPos, SmoothStep(0.0f, 1.0f, t)));
        camera->SetRotation(Engine::Rotation::Lerp(startRotation, Engine::Rotation::Identity(), t));
        co_await frameDelay;
        if (!cameraObject) co_return;
    }
}

}  // namespace KeltavoAR
