/*
 * Turns viewer events into outbound messages for the host. Enums travel as the decimal text of
 * their integer value, a flag as "1" or "0", and events without data as an empty field list.
 * Messages go through Send to the scene's CommunicationManager, which passes them on to be joined
 * and delivered.
 */
#include "bridge/ARAPISenders.h"

#include "bridge/CommunicationManager.h"
#include "bridge/SelectedBodyPart.h"

void ARAPISenders::Send(std::int32_t id, const std::vector<std::string>& fields) {
    // With no manager in the scene the message is dropped without a log entry; nothing is queued
    // for a later manager.
    if (CommunicationManager* manager = CommunicationManager::Instance()) manager->CallNativeFunction(fields, id);
}

void ARAPISenders::StartupComplete() {
    Log("Zephron startup complete, notifying native", false);
    Send(ZEPHRON_STARTUP_COMPLETE, {});
}

void ARAPISenders::ZoomResponse(ZoomToObjectErrorCode response) {
    Send(ZEPHRON_ZOOM_RESPONSE, {std::to_string(static_cast<std::int32_t>(response))});
}

void ARAPISenders::EnterARMode() { Send(ZEPHRON_ENTER_AR_MODE, {}); }

void ARAPISenders::LeaveARMode() { Send(ZEPHRON_LEAVE_AR_MODE, {}); }

void ARAPISenders::SelectOrgan(BodyParts organ) {
    Send(ZEPHRON_SELECT_ORGAN, {std::to_string(static_cast<std::int32_t>(organ))});
}

void ARAPISenders::DeSelectOrgan() { Send(ZEPHRON_DESELECT_ORGAN, {}); }

void ARAPISenders::SelectLayerButton() { Send(ZEPHRON_SELECT_LAYER_BUTTON, {}); }

void ARAPISenders::SelectedOrganResponse() {
    // Takes the process-wide selection rather than an argument, so the reply carries the number of
    // `none` while no organ is selected.
    const BodyParts selected = SelectedBodyPart::s_Value;
    Send(ZEPHRON_SELECTED_ORGAN_RESPONSE, {std::to_string(static_cast<std::int32_t>(selected))});
}

void ARAPISenders::SelectedLayerResponse(LayerType layer) {
    Send(ZEPHRON_SELECTED_LAYER_RESPONSE, {std::to_string(static_cast<std::int32_t>(layer))});
}

void ARAPISenders::AvatarVisibilityResponse(bool active) { Send(ZEPHRON_AVATAR_VISIBILITY_RESPONSE, {active ? "1" : "0"}); }

void ARAPISenders::GetPerformanceResponse(const std::string& response) { Send(ZEPHRON_GET_PERFORMANCE_RESPONSE, {response}); }

void ARAPISenders::SelectionTutorialComplete() {
    // The host is told before the in-process listeners run. A host call that fails is logged
    // further down, not thrown, so the event is still raised.
    Send(ZEPHRON_SELECTION_TUTORIAL_COMPLETE, {});
    OnSelectionTutorialCompleteEvent.Raise();
}

void ARAPISenders::ZoomTutorialComplete() {
    Send(ZEPHRON_ZOOM_TUTORIAL_COMPLETE, {});
    OnZoomTutorialCompleteEvent.Raise();
}

void ARAPISenders::CancelSelectionTutorial() { OnRequestSelectionTutorialEvent.Raise(false, BodyParts::none); }
