#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "bridge/ARAPISenders.h"

// What the rest of the viewer sees of the host bridge: the dispatcher and its
// handlers for host messages here, on top of the senders (ARAPISenders.h) and of
// the message catalogue with the viewer-wide events (ARAPICatalogue.h).
class ARAPI : public ARAPISenders {
public:
    ARAPI() = delete;

    // ---- Dispatcher ----
    using APIFunction = void (*)(const std::string& param);

    // Dispatches one host message to its handler; an unknown ID is logged as an error.
    // A failure that escapes the handler propagates to the caller.
    static void HandleNativeCall(std::int32_t enumNumber, const std::string& param);
    // The dispatch table (empty until the first dispatch).
    static const std::unordered_map<std::int32_t, APIFunction>& APIFunctions() { return m_APIFunctions; }
    static bool HasInit() { return m_bHasInit; }

    // ---- Handlers of host messages (see the inbound IDs) ----
    static void MessageFromNative(const std::string& param);
    static void ARAssetDLProgress(const std::string& param);
    static void ARAssetDLComplete(const std::string& param);
    static void ARAssetDLFail(const std::string& param);
    static void ZoomToObject(const std::string& param);
    static void LayerSelected(const std::string& param);
    static void DeselectOrgan(const std::string& param);
    static void SetAvatarBounds(const std::string& param);
    static void SetAvatarGender(const std::string& param);
    static void SetOrganColours(const std::string& param);
    static void ResetOrgans(const std::string& param);
    static void SelectedOrganRequest(const std::string& param);
    static void SelectedLayerRequest(const std::string& param);
    static void ResetZephron(const std::string& param);
    static void SetARButtonEnabled(const std::string& param);
    static void SetAvatarHidden(const std::string& param);
    static void SetOrganVisibility(const std::string& param);
    static void GetPerformanceRequest(const std::string& param);
    static void RequestSelectionTutorial(const std::string& param);
    static void RequestZoomTutorial(const std::string& param);

    // ---- Handlers of the view messages (IDs 130 to 142) ----
    static void RequestViewState(const std::string& param);
    static void RestoreViewState(const std::string& param);
    static void RequestStructures(const std::string& param);
    static void FocusStructure(const std::string& param);
    static void SetStructureColours(const std::string& param);
    static void SetStructureVisibility(const std::string& param);
    static void IsolateStructures(const std::string& param);
    static void SetXRay(const std::string& param);
    static void RequestCamera(const std::string& param);
    static void SetCamera(const std::string& param);
    static void RequestPicture(const std::string& param);
    static void StepView(const std::string& param);
    static void SetReducedMotion(const std::string& param);

private:
    static void Init();
    static void AddViewHandlers(std::unordered_map<std::int32_t, APIFunction>& table);

    static inline Engine::PerWorld<std::unordered_map<std::int32_t, APIFunction>> m_APIFunctions;
    static inline Engine::PerWorld<bool> m_bHasInit{false};
};
