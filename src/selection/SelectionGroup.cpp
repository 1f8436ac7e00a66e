/*
 * Opens and closes a set of organs for tapping as the camera comes and goes. A tap on a closed
 * group only starts the camera moving; OnUpdate opens the organs once the selection manager allows
 * selection and the camera is close, and closes them when the manager no longer allows it.
 */
#include "selection/SelectionGroup.h"

#include "input/GestureManager.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"
#include "engine/view/Camera.h"

namespace KeltavoAR {

void SelectionGroup::OnStart() {
    if (Engine::Camera* camera = Engine::Camera::Main()) m_CameraTransform = &camera->Owner();
    m_GroupCollider = FindComponent<Engine::Collider>();
    m_Subscriptions +=
        ModelSelectionManager::OnGroupSelected.SubscribeScoped(this, &SelectionGroup::OnSelectionOfGroup);
}

void SelectionGroup::OnDestroyed() { m_Subscriptions.Clear(); }

// With the group at z 0 and a threshold of 3, a camera at z -5 gives a gap of 5 and true, too far;
// at z -2 the gap is 2, so OnUpdate opens the group.
bool SelectionGroup::IsThresholdReached() const {
    const Engine::SceneObject* camera = m_CameraTransform.Get();
    if (!camera) return true;  // no camera: it is never close
    const float gap = GetTransform().Position().z - camera->GetTransform().Position().z;
    return gap >= m_ThresholdDistance;
}

void SelectionGroup::OnUpdate() {
    ModelSelectionManager* manager = ModelSelectionManager::Instance();
    if (manager && manager->IsValiedForSelection()) {
        // Runs on every update while close, which also reopens an organ closed by a second tap.
        // Moving back beyond the threshold alone closes nothing.
        if (!IsThresholdReached()) OnThresholdReached();
    } else if (m_IsGroupSelectionInitiated) {
        OnOutOfThreshold();
    }
}

void SelectionGroup::OnThresholdReached() {
    m_IsGroupSelectionInitiated = true;
    if (Engine::Collider* collider = m_GroupCollider.Get()) collider->SetEnabled(false);
    for (const Engine::Ref<OrganPropertyHandler>& organ : m_Organs)
        if (OrganPropertyHandler* o = organ.Get()) o->InitiateTheSelection();
}

void SelectionGroup::OnOutOfThreshold() {
    m_IsGroupSelectionInitiated = false;
    if (Engine::Collider* collider = m_GroupCollider.Get()) collider->SetEnabled(true);
    for (const Engine::Ref<OrganPropertyHandler>& organ : m_Organs)
        if (OrganPropertyHandler* o = organ.Get()) o->CloseTheSelection();
}

void SelectionGroup::OnSelectionOfGroup(const Engine::RayHit& hit) {
    // A group of the hidden avatar takes no part in the shown one's selections.
    if (!hit.object || !hit.collider || m_IsGroupSelectionInitiated || !Owner().ActiveInScene()) return;
    m_IsGroupSelectionInitiated = true;
    const SelectionGroup* hitGroup = hit.object->FindComponent<SelectionGroup>();
    if (!hitGroup || hitGroup->m_GroupName != m_GroupName) return;
    if (GestureManager* gestures = GestureManager::Instance()) gestures->MoveCameraTowardsPoint(hit.point);
}

void SelectionGroup::RefreshColliders() {
    for (const Engine::Ref<OrganPropertyHandler>& organ : m_Organs) {
        OrganPropertyHandler* o = organ.Get();
        Engine::Collider* collider = o ? o->OrganCollider() : nullptr;
        // A collider that is off stays off, or the refresh would make a closed or hidden organ
        // tappable.
        if (!collider || !collider->Enabled()) continue;
        collider->SetEnabled(false);
        collider->SetEnabled(true);
    }
}

}  // namespace KeltavoAR
