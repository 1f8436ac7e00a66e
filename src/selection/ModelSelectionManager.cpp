/*
 * Carries a tap from the gesture recogniser to the listeners of the selection events.
 * OnTapCallBack filters it, TapWait delays it, OnTapPressed finds what it hit, and TapOn tells the
 * listeners. The events and the gender are per-world statics, so they don't belong to one manager
 * instance.
 */
#include "selection/ModelSelectionManager.h"

#include "anatomy/ObjectPropertyHandler.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "engine/view/Camera.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/SelectionGroup.h"
#include "state/ViewMeasures.h"

namespace KeltavoAR {

namespace {
constexpr float TAP_WAIT_SECONDS = 0.3f;
// A tap at exactly this zoom is dropped. It is checked before the wait, while m_RequiredZoomFactor
// is checked after it.
constexpr float TAP_ZOOM_LIMIT = 20.0f;  }  // namespace

ModelSelectionManager* ModelSelectionManager::Instance() {
    if (ModelSelectionManager* kept = m_Instance->Get()) return kept;
    m_Instance = Engine::Ref<ModelSelectionManager>(Engine::FindFirstComponent<ModelSelectionManager>());
    return m_Instance->Get();
}

ARAPI::Gender ModelSelectionManager::SelectedGender() { return s_Gender; }

bool ModelSelectionManager::IsValiedForSelection() const {
    const ViewMeasures* gestures = ViewMeasures::Current();
    return gestures && gestures->ZoomPercentage() >= m_RequiredZoomFactor;
}

void ModelSelectionManager::OnCreated() { m_Instance = Engine::Ref<ModelSelectionManager>(this); }

void ModelSelectionManager::OnStart() {
    m_LayerMask = Engine::Layers::Mask({"3DBodyParts"});
    TouchInput();
    m_Subscriptions += ARAPI::OnDeSelectOrganEvent.SubscribeScoped(this, &ModelSelectionManager::OnDeSelectOrganEvent);
    m_Subscriptions += ARAPI::OnSetAvatarGenderEvent.SubscribeScoped(this, &ModelSelectionManager::SelectAvatarGender);
    // Applies the gender kept from before this scene, so the right avatar shows without waiting
    // for a host event.
    SelectAvatarGender(s_Gender);
}

void ModelSelectionManager::OnDestroyed() {
    m_Subscriptions.Clear();
    // The events outlive this component, so they are emptied here. This also drops listeners that
    // joined OnObjectSelected through ObjectSelection.
    OnGroupSelected.Clear();
    OnOrganSelected.Clear();
    OnObjectSelected.Clear();
    OnTapSelection.Clear();
}

void ModelSelectionManager::TouchInput() {
    Engine::GestureRecogniser& recogniser = Engine::GestureRecogniser::Instance();
    m_Subscriptions += recogniser.ShortTapped.SubscribeScoped(this, &ModelSelectionManager::OnTapCallBack);
    m_Subscriptions += recogniser.DoubleTapped.SubscribeScoped(this, &ModelSelectionManager::CallbackDoubleTap);
}

void ModelSelectionManager::SelectAvatarGender(ARAPI::Gender gender) {
    s_Gender = gender;
    if (Engine::SceneObject* female = m_FemaleAvatar.Get()) female->SetActive(gender == ARAPI::Gender::Female);
    if (Engine::SceneObject* male = m_MaleAvatar.Get()) male->SetActive(gender == ARAPI::Gender::Male);
}

bool ModelSelectionManager::IsPointerOverUIObject() { return Engine::UI::IsPointerOverUI(); }

void ModelSelectionManager::OnTapCallBack(const Engine::TapGesture& tap) {
    if (IsPointerOverUIObject()) return;
    const ViewMeasures* gestures = ViewMeasures::Current();
    if (!gestures || gestures->ZoomPercentage() <= TAP_ZOOM_LIMIT) return;
    StartRoutine(TapWait(tap));
}

// Takes the gesture by value because the coroutine runs on after the callback's reference may have
// ended.
Engine::Routine ModelSelectionManager::TapWait(Engine::TapGesture tap) {
    co_await Engine::Seconds{TAP_WAIT_SECONDS};
    OnTapPressed(glm::vec3(tap.position, 0.0f));
}

// Cancels the pending TapWait, and would equally stop any other routine started on this component.
void ModelSelectionManager::CallbackDoubleTap(const Engine::TapGesture&) { StopAllRoutines(); }

void ModelSelectionManager::OnTapPressed(const glm::vec3& screenPosition) {
    if (!IsValiedForSelection() && !IsAr) return;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    const Engine::Ray ray = camera->RayThroughPixel(screenPosition);
    // Both groups refresh before the cast because the ray is tested against colliders.
    if (SelectionGroup* male = m_MainMaleSelectionGroup.Get()) male->RefreshColliders();
    if (SelectionGroup* female = m_MainFemaleSelectionGroup.Get()) female->RefreshColliders();
    Engine::RayHit hit;
    if (Engine::Physics::NearestHit(ray, hit, Engine::Physics::Infinity, m_LayerMask)) {
        Engine::SceneObject* object = hit.object.Get();
        // A hit on a group ends here, so TapOn is skipped and neither the organ nor the body-part
        // event is raised.
        if (object && object->FindComponent<SelectionGroup>()) {
            OnGroupSelected.Raise(hit);
            return;
        }
        TapOn(object);
        return;
    }
    TapOn(nullptr);
}

// Raises both the organ and the body-part event for each tap, with null for the kind that was not
// hit, so listeners drop an old selection. The organ event must stay first: Annotation hides its
// label on a null organ and would otherwise hide the name just shown.
void ModelSelectionManager::TapOn(Engine::SceneObject* object) {
    OnTapSelection.Raise(true, object);
    if (!object) OnGroupSelected.Raise(Engine::RayHit{});
    OnOrganSelected.Raise(object && object->FindComponent<OrganPropertyHandler>() ? object : nullptr);
    OnObjectSelected.Raise(object && object->FindComponent<ObjectPropertyHandler>() ? object : nullptr);
    OnTapSelection.Raise(false, object);
}

// Ends only the organ selection; the body-part event is not raised, though Annotation also hides
// its label on this null.
void ModelSelectionManager::OnDeSelectOrganEvent() { OnOrganSelected.Raise(nullptr); }

}  // namespace KeltavoAR
