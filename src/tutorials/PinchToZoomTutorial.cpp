/*
 * Shows the pinch gesture with two images that slide to their targets and fade, over and over,
 * until the user has zoomed in far enough or the host ends it. A request starts two routines side
 * by side: one animates the images, the other watches the zoom. Both endings go through
 * StopTutorial, which stops the routines, hides the images and gives the buttons back.
 */
#include "tutorials/PinchToZoomTutorial.h"

#include <glm/geometric.hpp>

#include "bridge/ARAPI.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "state/ViewMeasures.h"
#include "tutorials/TutorialUI.h"

namespace KeltavoAR {

namespace {
constexpr float SLIDE_END_DISTANCE = 10.0f;  // UI units between the upper image and its target
}  // namespace

void PinchToZoomTutorial::OnCreated() {
    m_Subscriptions +=
        ARAPI::OnRequestZoomTutorialEvent.SubscribeScoped(this, &PinchToZoomTutorial::OnRequestZoomTutorialEvent);
}

// The start positions are read once, before the animation moves the images, because each round
// puts them back there.
void PinchToZoomTutorial::OnStart() {
    if (const Engine::UIImage* upper = m_UpperSprite.Get()) m_UpperStartPos = upper->GetTransform().LocalPosition();
    if (const Engine::UIImage* lower = m_LowerSprite.Get()) m_LowerStartPos = lower->GetTransform().LocalPosition();
}

void PinchToZoomTutorial::OnDestroyed() { m_Subscriptions.Clear(); }

void PinchToZoomTutorial::OnRequestZoomTutorialEvent(bool enable) {
    if (enable) TriggerTutorial();
    else StopTutorial();
}

void PinchToZoomTutorial::TriggerTutorial() {
    // Ends the routines of an earlier request, so that a repeated one does not leave two
    // animations moving the same images.
    StopAllRoutines();
    TutorialUI::ShowImages({&m_UpperSprite, &m_LowerSprite}, true);
    StartRoutine(Animation());
    StartRoutine(MonitorZoomLevel());
    TutorialUI::SetButtonsInteractable(m_UIButtons, false);
    TutorialUI::StopAvatarRotation();
}

void PinchToZoomTutorial::StopTutorial() {
    StopAllRoutines();
    TutorialUI::ShowImages({&m_UpperSprite, &m_LowerSprite}, false);
    TutorialUI::SetButtonsInteractable(m_UIButtons, true);
}

// Colours both images or neither; false tells the fade-out that an image is gone.
bool PinchToZoomTutorial::Tint(const Engine::Color& colour) {
    Engine::UIImage* upper = m_UpperSprite.Get();
    Engine::UIImage* lower = m_LowerSprite.Get();
    if (!upper || !lower) return false;
    upper->SetColor(colour);
    lower->SetColor(colour);
    return true;
}

// The first look at the zoom waits for the end of the request's frame: by then every
// component has taken the request (and set its tutorial block) and the buttons are
// disabled, so a zoom already past the threshold completes the tutorial and lifts
// every block, instead of completing before the blocks are set.
Engine::Routine PinchToZoomTutorial::MonitorZoomLevel() {
    for (;;) {
        co_await m_FrameDelay;
        const ViewMeasures* gestures = ViewMeasures::Current();
        // The zoom must exceed m_ZoomRequired, not just reach it. Without a gesture hub the
        // routine simply looks again after the next delay.
        if (gestures && gestures->ZoomPercentage() > m_ZoomRequired) {
            Engine::Log::Info("Zoom tutorial complete");
            ARAPI::ZoomTutorialComplete();
            StopTutorial();
            co_return;
        }
    }
}

Engine::Routine PinchToZoomTutorial::Animation() {
    const Engine::Color faded(1.0f, 1.0f, 1.0f, 0.0f);
    const Engine::Color full(1.0f, 1.0f, 1.0f, 1.0f);
    const glm::vec3 upperTarget = m_UpperTargetPos ? m_UpperTargetPos->GetTransform().LocalPosition() : glm::vec3(0.0f);
    const glm::vec3 lowerTarget = m_LowerTargetPos ? m_LowerTargetPos->GetTransform().LocalPosition() : glm::vec3(0.0f);
    for (;;) {
        Engine::UIImage* upper = m_UpperSprite.Get();
        Engine::UIImage* lower = m_LowerSprite.Get();
        if (!upper || !lower) co_return;  // nothing to animate
        upper->GetTransform().SetLocalPosition(m_UpperStartPos);
        lower->GetTransform().SetLocalPosition(m_LowerStartPos);
        float t = 0.0f;
        // The fade speeds up as it runs: with a first step of 0.1, speed becomes 0.6, t becomes
        // 0.06 and the tint stands at 0.12 of full.
        float speed = 0.5f;
        glm::vec3 upperVelocity(0.0f), lowerVelocity(0.0f);
        // Only the upper image's distance ends the slide; the lower one moves along in the same
        // steps. An upper image already within the limit goes straight to the fade-out.
        while (glm::distance(upper->GetTransform().LocalPosition(), upperTarget) > SLIDE_END_DISTANCE) {
            const float dt = Engine::Time::FrameStep();
            speed += dt;
            t += dt * speed;
            Engine::Transform& u = upper->GetTransform();
            Engine::Transform& l = lower->GetTransform();
            u.SetLocalPosition(Engine::Math::DampTowards(u.LocalPosition(), upperTarget, upperVelocity, m_AnimSpeed, dt));
            l.SetLocalPosition(Engine::Math::DampTowards(l.LocalPosition(), lowerTarget, lowerVelocity, m_AnimSpeed, dt));
            Tint(Engine::Color::Lerp(faded, full, 2.0f * t));
            co_await m_FrameDelay;
            // The images are fetched again after each wait, as they may have been destroyed in the
            // meantime.
            upper = m_UpperSprite.Get();
            lower = m_LowerSprite.Get();
            if (!upper || !lower) co_return;  // the images are gone
        }
        // Only t starts again; speed keeps what it gained during the slide, so the fade-out is
        // quicker. The do loop waits at least once, so even a round without a slide gives up
        // control.
        t = 0.0f;
        do {
            speed += Engine::Time::FrameStep();
            t += Engine::Time::FrameStep() * speed;
            if (!Tint(Engine::Color::Lerp(full, faded, t))) co_return;
            co_await m_FrameDelay;
        } while (t < 1.0f);
    }
}

}  // namespace KeltavoAR
