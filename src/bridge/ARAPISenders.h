#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/ARAPIViewCatalogue.h"

// The senders of messages to the host: each turns its arguments into the text
// fields of one outbound message. Reached as ARAPI (see ARAPI.h).
class ARAPISenders : public ARAPIViewCatalogue {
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

    // ---- The view messages (ARAPIViewSenders.cpp) ----
    static void ViewStateResponse(const std::string& state);
    // 0 when the state was restored, 1 when it was refused.
    static void ViewStateRestored(bool restored);
    // Every structure of the table: NAME:LAYER:GENDERS:DISPLAY NAME, joined by ';'.
    static void StructuresResponse();
    static void StructureSelected(int structure);
    static void StructureTapped(int structure);
    static void CameraResponse(const CameraPose& pose);
    static void CameraChanged(const CameraPose& pose);
    // The PNG in base64; empty when no picture can be drawn.
    static void PictureResponse(const std::string& base64Png);
    static void FirstFrame();
    // One plain-words sentence about what is seen, for a screen reader to speak.
    static void ViewDescription(const std::string& sentence);

private:
    static void Send(std::int32_t id, const std::vector<std::string>& fields);
};
