/*
 * Turns two touches into camera zoom and pan. Each frame OnUpdate refreshes the stored touches,
 * then runs TwoFingerStep while both fingers are down and ReleaseStep otherwise. TwoFingerStep
 * measures motion against the previous frame and leaves momentum behind, which ReleaseStep spends
 * as a glide. Both judge how far the camera is zoomed in from the default distance, so the default
 * view must be recorded, as OnStart does, before any gesture. The tutorial events only switch the
 * two block flags.
 */
#include "input/GestureActions.h"

#include <cmath>

#include <glm/gtx/norm.hpp>

#include "engine/app/Application.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/view/Camera.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"

namespace KeltavoAR {

using Engine::Math::Clamp;
using Engine::Math::NearlyEqual;
using Engine::Math::StepTowards;

namespace {
// v divided by its length, or zero when the length is not above 0.00001.
template <class V>
V Unit(const V& v) {
    // Coinciding points would otherwise divide by zero and spread NaN into the camera position.
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : V(0.0f);
}
// Zero matches neither sign, so a finger at rest on an axis prevents panning along it.
bool SameWay(float a, float b) { return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f); }
}  // namespace

void GestureActions::OnCreated() {
    m_TutorialSubscriptions +=
        ARAPI::OnRequestSelectionTutorialEvent.SubscribeScoped(this, &GestureActions::OnRequestSelectionTutorialEvent);
    m_TutorialSubscriptions += ARAPI::OnRequestZoomTutorialEvent.SubscribeScoped(this, &GestureActions::OnRequestZoomTutorialEvent);
    m_TutorialSubscriptions +=
        ARAPI::OnSelectionTutorialCompleteEvent.SubscribeScoped(this, &GestureActions::OnTutorialCompleteEvent);
    m_TutorialSubscriptions += ARAPI::OnZoomTutorialCompleteEvent.SubscribeScoped(this, &GestureActions::OnTutorialCompleteEvent);
}

void GestureActions::OnDestroyed() { m_TutorialSubscriptions.Clear(); }

void GestureActions::OnStart() {
    // The camera must be found first, since UpdateCameraDefaultPosition does nothing without it.
    m_MainCam = Engine::Camera::Main();
    UpdateCameraDefaultPosition();
    m_ScreenWidth = static_cast<float>(Engine::Screen::Width());
    m_ScreenHeight = static_cast<float>(Engine::Screen::Height());
}

glm::vec3 GestureActions::PivotPosition() const {
    const TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get();
    return pivot ? pivot->GetTransform().Position() : glm::vec3(0.0f);
}

float GestureActions::ModelVsCameraDot() const {
    const TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get();
    const Engine::Camera* camera = m_MainCam.Get();
    // A result of 1 leaves the x limits at full width in ClampXYPositionForZoom.
    if (!pivot || !camera) return 1.0f;
    return glm::dot(pivot->GetTransform().Forward(), camera->GetTransform().Forward());
}

void GestureActions::UpdateCameraDefaultPosition() {
    const Engine::Camera* camera = m_MainCam.Get();
    if (!camera) return;
    m_InitialCameraPos = camera->GetTransform().Position();
    // Distance is measured along world z only: a pivot at z 0 and a camera at z -3 give 3.
    m_InitialDistace = PivotPosition().z - m_InitialCameraPos.z;
}

// The zoom tutorial holds back panning but leaves zooming free, whereas the selection tutorial
// blocks both.
void GestureActions::OnRequestZoomTutorialEvent(bool enable) {
    m_TutorialBlockPan = enable;
    m_TutorialBlockZoom = false;
}

void GestureActions::OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts) {
    m_TutorialBlockPan = enable;
    m_TutorialBlockZoom = enable;
}

void GestureActions::OnTutorialCompleteEvent() {
    m_TutorialBlockPan = false;
    m_TutorialBlockZoom = false;
}

void GestureActions::OnUpdate() {
    GestureManager* gestures = GestureManager::Instance();
    if (gestures && gestures->LockCamera()) {
        m_Momentum = glm::vec3(0.0f);
        return;
    }
    // The found flags outlast the frame: a finger counts as down until its Lifted or Cancelled
    // stage arrives, even if a frame's list lacks it.
    for (const Engine::Touch& touch : Engine::Input::Touches()) {
        const bool ended = touch.stage == Engine::TouchStage::Lifted || touch.stage == Engine::TouchStage::Cancelled;
        if (touch.finger == 0) {
            touch1Found = true;
            touch1 = touch;
            if (ended) touch1Found = false;
        } else if (touch.finger == 1) {
            touch2Found = true;
            touch2 = touch;
            if (ended) touch2Found = false;
        }
    }
    if (touch1Found && touch2Found)
        TwoFingerStep();
    else
        ReleaseStep();
}

void GestureActions::TwoFingerStep() {
    GestureManager* gestures = GestureManager::Instance();
    Engine::Camera* camera = m_MainCam.Get();
    if (!camera) return;
    if (gestures) gestures->SetUserInput(true);
    if (TouchRotationBehaviour* pivot = m_TouchRotationBehaviour.Get()) pivot->SetIntroRotate(false);

    const glm::vec2 p1 = touch1.position;
    const glm::vec2 p2 = touch2.position;
    const float D = glm::length(p1 - p2);
    // A zero distance marks a new gesture. Its first frame only stores reference values; without
    // that, the motion would be measured from the screen corner and the camera would jump.
    if (NearlyEqual(m_CurrentZoomDistance, 0.0f)) {
        m_CurrentZoomDistance = D;
        m_Touch1Delta = p1;
        m_Touch2Delta = p2;
        return;
    }

    const glm::vec2 c = p1 + Unit(p2 - p1) * D * 0.5f;
    // The pinch centre's world point on the far plane: a zoom-in heads along the ray
    // through it, towards the fingers. (At depth 0 every screen point is the camera's
    // own position, which would make every pinch zoom straight ahead.)
    const Engine::Camera* pinchCamera = m_Cam ? m_Cam.Get() : camera;
    const glm::vec3 w = pinchCamera->UnprojectPixels(glm::vec3(c.x, c.y, pinchCamera->FarClip()));

    // Previous minus current: fingers moving right give a negative x, so the camera goes left and
    // the picture follows them.
    const glm::vec2 d1 = m_Touch1Delta - p1;
    const glm::vec2 d2 = m_Touch2Delta - p2;
    // Takes the smaller movement on each axis, so one resting finger yields no shared motion.
    const glm::vec2 m{std::fabs(d1.x) < std::fabs(d2.x) ? d1.x : d2.x, std::fabs(d1.y) < std::fabs(d2.y) ? d1.y : d2.y};
    const glm::vec2 n = m / m_ScreenWidth;
    // Replaced on each measured frame, so the glide starts from the last movement. With the
    // default multiplier, 20 pixels to the right on a 1000 pixel wide screen give -0.02 * 10 =
    // -0.2.
    m_Momentum = {Clamp(n.x * m_MomentumMultiplier, -m_MaxMomentum, m_MaxMomentum),
                  Clamp(n.y * m_MomentumMultiplier, -m_MaxMomentum, m_MaxMomentum), 0.0f};

    const float cameraDistance = gestures ? gestures->CameraDistance() : 0.0f;
    const glm::vec2 s = n * (cameraDistance * m_PanNavigationSensitivity);
    // Positive when the fingers close. For spreading fingers z is negative, so dir points away
    // from the target and the product of the two moves the camera towards it.
    const float z = m_CurrentZoomDistance - D;
    Engine::Transform& cam = camera->GetTransform();
    const glm::vec3 position = cam.Position();
    const glm::vec3 dir = z > 0.0f ? Unit(m_InitialCameraPos - position)
                                   : Unit(position - glm::vec3(w.x, w.y, camera->FarClip()));

    // Zoom wins when the separation changed by more than the shared motion. Fingers moving 30
    // pixels apart each give 60 against 30 and zoom; both moving 30 the same way give 0 against 30
    // and pan.
    const bool zoomStep = std::fabs(z) > glm::length(m);
    glm::vec3 candidate = position;
    if (zoomStep && !m_TutorialBlockZoom) candidate = position + dir * z * (cameraDistance * m_ZoomNavigationSensitivity);

    const float pivotZ = PivotPosition().z;
    // 0 at the default distance and 1 level with the pivot: default distance 3 and candidate
    // distance 1.5 give 0.5. Panning leaves z alone, so f stays valid below.
    const float f = (m_InitialDistace - (pivotZ - candidate.z)) / m_InitialDistace;
    if (f > 0.1f && !zoomStep && !m_TutorialBlockPan) {
        if (SameWay(d1.x, d2.x)) candidate.x += s.x;
        if (SameWay(d1.y, d2.y)) candidate.y += s.y;
    }
    const glm::vec3 r = m_CameraBounds.ClampXYPositionForZoom(candidate, f, ModelVsCameraDot(), m_InitialCameraPos.y);
    // A step that ends outside this range is dropped whole, not shortened.
    if (f > 0.0f && f < 0.9f) cam.SetPosition(r);

    // Stored even when the step was blocked or dropped, so that the next frame sees only new
    // motion.
    m_CurrentZoomDistance = D;
    m_Touch1Delta = p1;
    m_Touch2Delta = p2;
}

void GestureActions::ReleaseStep() {
    // Makes the next two-finger contact start with a fresh reference frame.
    m_CurrentZoomDistance = 0.0f;
    m_Touch1Delta = glm::vec2(0.0f);
    m_Touch2Delta = glm::vec2(0.0f);
    if (!(glm::length2(m_Momentum) > 0.0f)) return;

    const float dt = Engine::Time::FrameStep();
    Engine::Camera* camera = m_MainCam.Get();
    if (!m_TutorialBlockPan && camera) {
        GestureManager* gestures = GestureManager::Instance();
        const float cameraDistance = gestures ? gestures->CameraDistance() : 0.0f;
        Engine::Transform& cam = camera->GetTransform();
        glm::vec3 P = cam.Position();
        const float f = std::fabs((m_InitialDistace - (PivotPosition().z - P.z)) / m_InitialDistace);
        if (f > 0.1f) {
            P.x += m_Momentum.x * dt * (cameraDistance * m_PanNavigationSensitivity);
            P.y += m_Momentum.y * dt * (cameraDistance * m_PanNavigationSensitivity);
        }
        const glm::vec3 r = m_CameraBounds.ClampXYPositionForZoom(P, f, ModelVsCameraDot(), m_InitialCameraPos.y);
        if (f < 0.9f) cam.SetPosition(r);
    }
    // Momentum runs down even while panning is blocked. At 0.02 seconds per frame and the default
    // multiplier, the step is 0.2 per axis.
    const float loss = dt * m_MomentumLossMultiplier;
    for (int i = 0; i < 3; ++i)
        if (!NearlyEqual(m_Momentum[i], 0.0f)) m_Momentum[i] = StepTowards(m_Momentum[i], 0.0f, loss);
}

}  // namespace KeltavoAR
