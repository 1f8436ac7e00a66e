/*
 * Runs a guided tap on one organ: a host request stores the wanted body part, starts the pulsing
 * images and sends the camera there, while a second routine moves this object over the organ each
 * frame. Two event handlers drive it: the request handler starts or stops the tutorial, and the
 * selection handler ends it when the tapped organ matches the stored part. Starting and stopping
 * both begin by stopping this object's routines, so new routines have to be started after that
 * call.
 */
#include "tutorials/TapToSelectTutorial.h"

#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"
#include "camera/CameraManager.h"
#include "tutorials/TutorialUI.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"

namespace KeltavoAR {

void TapToSelectTutorial::OnCreated() {
    m_Subscriptions +=
        ARAPI::OnRequestSelectionTutorialEvent.SubscribeScoped(this, &TapToSelectTutorial::OnRequestSelectionTutorialEvent);
    m_Subscriptions +=
        ModelSelectionManager::OnOrganSelected.SubscribeScoped(this, &TapToSelectTutorial::OnOrganSelected);
}

void TapToSelectTutorial::OnDestroyed() { m_Subscriptions.Clear(); }

void TapToSelectTutorial::OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts bodyPart) {
    if (!enable) {
        StopTutorial();
        return;
    }
    m_TargetBodyType = bodyPart;
    TriggerTutorial();
    // Has to follow TriggerTutorial, which stops all routines: in the other order the follow or
    // cancel routine started here would be stopped at once.
    AttachToBodyPart(bodyPart);
    if (CameraManager* camera = CameraManager::Instance())
        camera->ZoomToObject(bodyPart, CameraManager::CameraBehaviours::SmoothTransition, 1.0f);
}

void TapToSelectTutorial::TriggerTutorial() {
    // A repeated request would otherwise leave the earlier pulse loop and follow routine running
    // beside the new ones.
    StopAllRoutines();
    TutorialUI::ShowImages({&m_MainSprite, &m_MaskSprite}, true);
    StartRoutine(TriggerTutorialCR());
    TutorialUI::SetButtonsInteractable(m_UIButtons, false);
    TutorialUI::StopAvatarRotation();
}

void TapToSelectTutorial::StopTutorial() {
    StopAllRoutines();
    TutorialUI::ShowImages({&m_MainSprite, &m_MaskSprite}, false);
    TutorialUI::SetButtonsInteractable(m_UIButtons, true);
}

bool TapToSelectTutorial::FindTarget(ARAPI::BodyParts bodyPart) {
    // Cleared first, so a failed lookup leaves no reference to the previous organ.
    m_Target = nullptr;
    m_TargetOrgan = nullptr;
    // The live organs are those of the shown avatar.
    OrganPropertyHandler* found = nullptr;
    for (OrganPropertyHandler* organ : Engine::FindAllComponents<OrganPropertyHandler>()) {
        if (!organ->IsLive() || organ->BodyPart() != bodyPart) continue;
        // There is no break here: if several live organs carry the same body part, the last one in
        // the list is taken.
        found = organ;
    }
    if (!found) {
        Engine::Log::Error("Organ not set up for tutorial: " + ARAPI::ToString(bodyPart));
        return false;
    }
    if (found->HiddenByHost()) {
        Engine::Log::Error("Organ hidden by the host for tutorial: " + ARAPI::ToString(bodyPart));
        return false;
    }
    m_TargetOrgan = found;
    m_Target = found->FindComponent<Engine::Renderer>();
    return true;
}

void TapToSelectTutorial::AttachToBodyPart(ARAPI::BodyParts bodyPart) {
    if (FindTarget(bodyPart)) {
        StartRoutine(StickToTargetTransform());
        return;
    }
    StartRoutine(CancelTutorial());
}

Engine::Routine TapToSelectTutorial::StickToTargetTransform() {
    Engine::UIRect* own = FindComponent<Engine::UIRect>();
    Engine::Camera* camera = Engine::Camera::Main();
    const Engine::UIRect* parent = m_ParentRectTransform.Get();
    const glm::vec2 parentSize = parent ? parent->RectSize() : glm::vec2(0.0f);
    const glm::vec2 offset = parentSize * 0.5f;
    for (;;) {
        // The organ of the shown avatar, as the host shows it: after a gender switch the
        // other avatar's organ; hidden by the host, or missing, the tutorial ends.
        const OrganPropertyHandler* organ = m_TargetOrgan.Get();
        if (!organ || !organ->IsLive() || organ->HiddenByHost()) {
            if (!FindTarget(m_TargetBodyType)) {
                TutorialUI::ShowImages({&m_MainSprite, &m_MaskSprite}, false);
                StartRoutine(CancelTutorial());
                co_return;
            }
        }
        const Engine::Renderer* target = m_Target.Get();
        if (own && camera && target) {
            // Viewport coordinates become an offset from the parent's centre: with a parent of 800
            // by 600, v = (0.75, 0.5) gives 600 - 400 = 200 and 300 - 300 = 0.
            const glm::vec3 v = camera->ProjectToViewport(target->WorldBounds().center);
            own->SetLocalPosition({v.x * parentSize.x - offset.x, v.y * parentSize.y - offset.y});
        }
        co_await m_FrameDelay;
    }
}

Engine::Routine TapToSelectTutorial::TriggerTutorialCR() {
    for (;;) {
        StartRoutine(MainAnimation());
        StartRoutine(MaskAnimation());
        // A pulse takes about 0.4 s of mask delay plus 0.5 s of growth, so it ends before the next
        // pair starts after 1.5 s.
        co_await m_AnimResetTime;
    }
}

Engine::Routine TapToSelectTutorial::ScaleImage(Engine::Ref<Engine::UIImage> image, glm::vec3 start, glm::vec3 end) {
    float t = 0.0f;
    for (;;) {
        // Twice the frame time brings t to 1 in half a second: with 0.1 s frames it goes 0.2, 0.4
        // and so on to 1.0 in five steps. The end test comes after the wait, so the last scale is
        // held for a frame before the routine ends.
        t += 2.0f * Engine::Time::FrameStep();
        if (Engine::UIImage* i = image.Get()) i->GetTransform().SetLocalScale(Engine::Math::Lerp(start, end, t));
        co_await m_FrameDelay;
        if (t >= 1.0f) co_return;
    }
}

Engine::Routine TapToSelectTutorial::MainAnimation() {
    co_await ScaleImage(m_MainSprite, glm::vec3(1.0f), glm::vec3(m_TargetSize));
}

Engine::Routine TapToSelectTutorial::MaskAnimation() {
    const glm::vec3 start(0.001f);
    if (Engine::UIImage* mask = m_MaskSprite.Get()) mask->GetTransform().SetLocalScale(start);
    co_await m_SecondDelay;
    co_await ScaleImage(m_MaskSprite, start, glm::vec3(2.0f * m_TargetSize));
}

Engine::Routine TapToSelectTutorial::CancelTutorial() {
    co_await m_FrameDelay;
    ARAPI::CancelSelectionTutorial();
}

void TapToSelectTutorial::OnOrganSelected(Engine::SceneObject* selection) {
    if (!selection) return;
    const OrganPropertyHandler* organ = selection->FindComponent<OrganPropertyHandler>();
    // A tap on another organ is ignored, so the tutorial keeps running until the requested one is
    // hit.
    if (!organ || organ->BodyPart() != m_TargetBodyType) return;
    Engine::Log::Info("Selected target organ for selection tutorial");
    ARAPI::SelectionTutorialComplete();
    StopTutorial();
}

}  // namespace KeltavoAR
