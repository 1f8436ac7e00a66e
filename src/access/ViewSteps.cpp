/*
 * Turns the host's view-step events into camera moves, a walk through the reachable structures and
 * selection changes. OnStepViewEvent dispatches a step: turns and zooms go to the gesture manager,
 * which may decline them, while the walk steps move a remembered structure index that the select
 * step reads later. The index is stored with the layer and gender it was reached on, so a change
 * of either invalidates the walk without any event having to clear it. A refused step is logged
 * with its reason.
 */
#include "access/ViewSteps.h"

#include <algorithm>

#include <fmt/format.h>

#include "anatomy/LayerManagement.h"
#include "engine/app/Log.h"
#include "input/GestureManager.h"
#include "selection/ModelSelectionManager.h"
#include "selection/StructureControl.h"

namespace KeltavoAR {

using Step = ARAPI::ViewStep;

ViewSteps* ViewSteps::Instance() { return m_Instance->GetOrFind(); }

void ViewSteps::OnCreated() {
    m_Instance->Set(this);
    m_Subscriptions += ARAPI::OnStepViewEvent.SubscribeScoped(this, &ViewSteps::OnStepViewEvent);
}

void ViewSteps::OnDestroyed() { m_Subscriptions.Clear(); }

void ViewSteps::Refuse(Step step, const char* why) const {
    Engine::Log::Info(fmt::format("View step {} not taken: {}", ARAPI::ViewStepName(step), why));
}

void ViewSteps::OnStepViewEvent(Step step) {
    GestureManager* gestures = m_Gestures.Get();
    switch (step) {
        case Step::TurnLeft:
        case Step::TurnRight: {
            const float degrees = step == Step::TurnRight ? GestureManager::STEP_TURN_DEGREES : -GestureManager::STEP_TURN_DEGREES;
            if (!gestures || !gestures->StepTurn(degrees)) Refuse(step, "the camera is held");
            return;
        }
        case Step::ZoomIn:
        case Step::ZoomOut: {
            const float fraction = step == Step::ZoomIn ? GestureManager::STEP_ZOOM : -GestureManager::STEP_ZOOM;
            if (!gestures || !gestures->StepZoom(fraction)) Refuse(step, "the camera is held");
            return;
        }
        case Step::NextStructure: Walk(true); return;
        case Step::PreviousStructure: Walk(false); return;
        case Step::Select: SelectWalked(); return;
        case Step::Deselect: ModelSelectionManager::TapOn(nullptr); return;
    }
}

bool ViewSteps::SameWalk() const {
    const LayerManagement* layers = m_LayerManagement.Get();
    // The stored layer and gender mean nothing until MoveWalkTo has run, hence the test of m_Walk;
    // without a layer manager there is no walk either.
    return m_Walk >= 0 && layers && layers->SelectedLayer() == m_WalkLayer &&
           ModelSelectionManager::SelectedGender() == m_WalkGender;
}

int ViewSteps::WalkStructure() const {
    const StructureControl* structures = m_Structures.Get();
    // Reachability is asked afresh on each call: a structure hidden since reads as -1 here, but
    // m_Walk keeps its value so that Walk can go on from that place.
    return structures && SameWalk() && structures->Reachable(m_Walk) ? m_Walk : -1;
}

std::pair<int, int> ViewSteps::WalkPlaceAndCount() const {
    const StructureControl* structures = m_Structures.Get();
    if (!structures) return {0, 0};
    const std::vector<int> reachable = structures->ReachableStructures();
    const int walk = WalkStructure();
    // With {2, 5, 9} reachable and the walk on 5, the offset is 1 and the result {2, 3}; with the
    // walk on none it is {0, 3}.
    const auto at = walk < 0 ? reachable.end() : std::find(reachable.begin(), reachable.end(), walk);
    return {at == reachable.end() ? 0 : static_cast<int>(at - reachable.begin()) + 1, static_cast<int>(reachable.size())};
}


void ViewSteps::MoveWalkTo(int structure) {
    m_Walk = structure;
    if (const LayerManagement* layers = m_LayerManagement.Get()) m_WalkLayer = layers->SelectedLayer();
    m_WalkGender = ModelSelectionManager::SelectedGender();
}

void ViewSteps::Walk(bool forward) {
    const StructureControl* structures = m_Structures.Get();
    const std::vector<int> reachable = structures ? structures->ReachableStructures() : std::vector<int>{};
    if (reachable.empty()) {
        Refuse(forward ? Step::NextStructure : Step::PreviousStructure, "no structure is shown");
        return;
    }
    // From where the walk is (or was, when that structure has been hidden since), in the
    // table's order, round at either end; from the first (or last) one when it is on none.
    const int from = SameWalk() ? m_Walk : -1;
    int to = -1;
    if (forward) {
        // Both searches need the list in ascending order. From 5 in {2, 5, 9} this gives 9, and so
        // it does in {2, 9} when 5 has been hidden; from 9 it wraps to 2.
        const auto next = std::upper_bound(reachable.begin(), reachable.end(), from);
        to = from < 0 || next == reachable.end() ? reachable.front() : *next;
    } else {
        // The entry before the first one not less than from is its nearest smaller neighbour,
        // listed or not: from 5 in {2, 5, 9} this gives 2, and from 2 it wraps to 9.
        const auto next = std::lower_bound(reachable.begin(), reachable.end(), from);
        to = from < 0 || next == reachable.begin() ? reachable.back() : *(next - 1);
    }
    MoveWalkTo(to);
}

void ViewSteps::SelectWalked() {
    StructureControl* structures = m_Structures.Get();
    const int walk = WalkStructure();
    if (!structures || walk < 0) {
        Refuse(Step::Select, "the walk is on no structure");
        return;
    }
    if (structures->IsSelected(walk)) return;  // selected already: a second tap would end it
    structures->SelectAsTapped(walk);
}

}  // namespace KeltavoAR
