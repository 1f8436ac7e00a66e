#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/ARAPICatalogue.h"

// The senders of messages to the host: each turns its arguments into the text
// fields of one outbound message. Reached as ARAPI (see ARAPI.h).
class ARAPISenders : public ARAPICatalogue {
public:
    ARAPISenders() = delete;

    static void StartupComplete();
    static void ZoomResponse(ZoomToObjectErrorCode response);
    static void EnterARMode();
    static void LeaveARMode();
    static void SelectOrgan(BodyParts organ);
    static void DeSelectOrgan();
    static void SelectLayerButton();
    static void SelectedOrganResponse();
    static void SelectedLayerResponse(LayerType layer);
    static void AvatarVisibilityResponse(bool active);
    static void GetPerformanceResponse(const std::string& response);
    static void SelectionTutorialComplete();
    static void ZoomTutorialComplete();
    // Ends the selection tutorial from inside the viewer, as the host's request to end it does.
    static void CancelSelectionTutorial();

private:
    static void Send(std::int32_t id, const std::vector<std::string>& fields);
};
