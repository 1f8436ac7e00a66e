/*
 * Gives the bridge tests a loaded scene, a way to send host messages into it and three places to
 * read the outcome: raised events, calls to the host and log records. A test hands text to Send,
 * which splits it into transport calls that go one by one through the communication manager; the
 * handlers behind it then raise events, which a recorder turns into lines of text. The events and
 * the selected body part are program-wide state, so they are reset both before and after a test. A
 * recorder has to exist before the message is sent, or the raise is missed.
 */
#pragma once
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/TransportCalls.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "scenes/AddBridge.h"
#include "selection/OrganPropertyHandler.h"

namespace BridgeTest {

// Removes every subscriber of every viewer-wide event, and the selected-organ slot.
inline void ClearAllEvents() {
    ARAPI::OnSelectionTutorialCompleteEvent.Clear();
    ARAPI::OnZoomTutorialCompleteEvent.Clear();
    ARAPI::OnNativeMessageEvent.Clear();
    ARAPI::OnARAssetDLProgressEvent.Clear();
    ARAPI::OnARAssetDLCompleteEvent.Clear();
    ARAPI::OnARAssetDLFailEvent.Clear();
    ARAPI::OnZoomtoObjectEvent.Clear();
    ARAPI::OnLayerSelectEvent.Clear();
    ARAPI::OnDeSelectOrganEvent.Clear();
    ARAPI::OnSetAvatarBoundsEvent.Clear();
    ARAPI::OnSetAvatarGenderEvent.Clear();
    ARAPI::OnSetOrganColourEvent.Clear();
    ARAPI::OnResetOrganColourEvent.Clear();
    ARAPI::OnRequestSelectedLayerEvent.Clear();
    ARAPI::OnRequestZephronResetEvent.Clear();
    ARAPI::OnRequestSetARButtonEvent.Clear();
    ARAPI::OnRequestHideAvatarEvent.Clear();
    ARAPI::OnSetOrganVisibilityEvent.Clear();
    ARAPI::OnRequestPerformanceEvent.Clear();
    ARAPI::OnRequestSelectionTutorialEvent.Clear();
    ARAPI::OnRequestZoomTutorialEvent.Clear();
    // This one holds a single callable and not a list of subscribers, so it is emptied by
    // assigning null.
    ARAPI::OnRequestSelectedOrganEvent = nullptr;
}

// A float is printed in its shortest form, so full red reads (1,0,0,1), without trailing decimals.
inline std::string Format(const Engine::Color& c) { return fmt::format("({},{},{},{})", c.r, c.g, c.b, c.a); }

inline std::string Format(const ARAPI::OrganColourMap& map) {
    std::string out = "{";
    // Before the first entry the text is just the opening brace, so its size is 1 and no comma is
    // written; later entries find a longer text and put a comma first, as in
    // {heart:(1,0,0,1),lungs:(0,1,0,1)}. Entries come in the map's own order, which expected
    // strings rely on.
    for (const auto& e : map) out += fmt::format("{}{}:{}", out.size() > 1 ? "," : "", ARAPI::ToString(e.key), Format(e.value));
    return out + "}";
}

inline std::string Format(const ARAPI::OrganVisibilityMap& map) {
    std::string out = "{";
    // The flag becomes 1 or 0, so lungs shown and stomach hidden reads {lungs:1,stomach:0}.
    for (const auto& e : map) out += fmt::format("{}{}:{}", out.size() > 1 ? "," : "", ARAPI::ToString(e.key), e.value ? 1 : 0);
    return out + "}";
}

// Subscribes to every viewer-wide event and writes each raise down as one line,
// such as "ZoomtoObject(2,1,1.5)".
class EventRecorder {
public:
    // The callbacks capture this, so the recorder must stay at one address while it is subscribed.
    // With zoomReceiver false it leaves the zoom event alone, which lets a test reach the
    // handler's answer for a missing receiver.
    explicit EventRecorder(bool zoomReceiver = true) {
        ARAPI::OnSelectionTutorialCompleteEvent.Subscribe(this, [this] { Add("SelectionTutorialComplete()"); });
        ARAPI::OnZoomTutorialCompleteEvent.Subscribe(this, [this] { Add("ZoomTutorialComplete()"); });
        ARAPI::OnNativeMessageEvent.Subscribe(this, [this](const std::string& m) { Add("NativeMessage(" + m + ")"); });
        ARAPI::OnARAssetDLProgressEvent.Subscribe(
            this, [this](const std::string& id, float p) { Add(fmt::format("ARAssetDLProgress({},{})", id, p)); });
        ARAPI::OnARAssetDLCompleteEvent.Subscribe(
            this, [this](const std::string& id, const std::string& path) { Add(fmt::format("ARAssetDLComplete({},{})", id, path)); });
        ARAPI::OnARAssetDLFailEvent.Subscribe(this, [this](const std::string& id) { Add("ARAssetDLFail(" + id + ")"); });
        if (zoomReceiver)
            ARAPI::OnZoomtoObjectEvent.Subscribe(
                this, [this](int o, int t, float d) { Add(fmt::format("ZoomtoObject({},{},{})", o, t, d)); });
        // Written as a number because the layer handler passes on values that the enumeration does
        // not have, such as 9.
        ARAPI::OnLayerSelectEvent.Subscribe(
            this, [this](ARAPI::LayerType l) { Add(fmt::format("LayerSelect({})", static_cast<int>(l))); });
        ARAPI::OnDeSelectOrganEvent.Subscribe(this, [this] { Add("DeSelectOrgan()"); });
        ARAPI::OnSetAvatarBoundsEvent.Subscribe(
            this, [this](float y, float h) { Add(fmt::format("SetAvatarBounds({},{})", y, h)); });
        ARAPI::OnSetAvatarGenderEvent.Subscribe(
            this, [this](ARAPI::Gender g) { Add("SetAvatarGender(" + ARAPI::ToString(g) + ")"); });
        ARAPI::OnSetOrganColourEvent.Subscribe(
            this, [this](const ARAPI::OrganColourMap& m) { Add("SetOrganColour" + Format(m)); });
        ARAPI::OnResetOrganColourEvent.Subscribe(this, [this] { Add("ResetOrganColour()"); });
        ARAPI::OnRequestSelectedLayerEvent.Subscribe(this, [this] { Add("RequestSelectedLayer()"); });
        ARAPI::OnRequestZephronResetEvent.Subscribe(this, [this] { Add("RequestZephronReset()"); });
        ARAPI::OnRequestSetARButtonEvent.Subscribe(this, [this](bool a) { Add(fmt::format("RequestSetARButton({})", a)); });
        ARAPI::OnRequestHideAvatarEvent.Subscribe(this, [this](bool a) { Add(fmt::format("RequestHideAvatar({})", a)); });
        ARAPI::OnSetOrganVisibilityEvent.Subscribe(
            this, [this](const ARAPI::OrganVisibilityMap& m) { Add("SetOrganVisibility" + Format(m)); });
        ARAPI::OnRequestPerformanceEvent.Subscribe(this, [this] { Add("RequestPerformance()"); });
        ARAPI::OnRequestSelectionTutorialEvent.Subscribe(this, [this](bool e, ARAPI::BodyParts b) {
            Add(fmt::format("RequestSelectionTutorial({},{})", e, ARAPI::ToString(b)));
        });
        ARAPI::OnRequestZoomTutorialEvent.Subscribe(this, [this](bool e) { Add(fmt::format("RequestZoomTutorial({})", e)); });
    }
    // A copy would have no subscriptions of its own: the callbacks would go on writing to the
    // first object, and the copy's destructor would clear the events under it.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;
    // Empties the events for everyone, not just for this recorder, so subscribers added by the
    // test itself are gone too once a recorder ends.
    ~EventRecorder() { ClearAllEvents(); }

    const std::vector<std::string>& Raised() const { return m_Raised; }
    void Clear() { m_Raised.clear(); }

private:
    void Add(std::string line) { m_Raised.push_back(std::move(line)); }
    std::vector<std::string> m_Raised;
};

// A loaded scene with the bridge object, a recording host and a captured log.
class BridgeFixture : public TestSupport::EngineFixture {
protected:
    // Shared state is reset before the scene loads, since clearing the events afterwards would
    // also remove whatever subscribed during loading. The log capture starts last, so records
    // written while loading stay out of LogLines.
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        ClearAllEvents();
        Engine::Application::SetAuthoring(false);
        KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
        Load([](Engine::Scene& scene) { Zephron::AddBridge(scene); });
        m_Manager = CommunicationManager::Instance();
        // A failure here returns before the capture is made. GoogleTest then skips the test body
        // but still runs TearDown, where resetting the empty optional does nothing.
        ASSERT_NE(m_Manager, nullptr);
        m_Log.emplace();
    }
    // Puts the shared values back to what SetUp gave them, so a test that selected heart does not
    // affect tests outside this fixture.
    void TearDown() override {
        m_Log.reset();
        ClearAllEvents();
        KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
        Engine::Application::SetAuthoring(false);
        TestSupport::EngineFixture::TearDown();
    }

    // One host call through the transport, with the failure handling of the call boundary.
    void Call(std::string_view method, std::optional<std::string> argument = std::nullopt) {
        // A null pointer means a call without an argument, which is not the same as an empty
        // string. It points into the by-value parameter, so it is valid only until Call returns.
        m_Manager->DeliverHostCall(method, argument ? &*argument : nullptr);
    }
    // A whole message: a start call, one data call when the parameter string is not empty, an end call.
    void Send(int id, const std::string& param) {
        // For id 122 and "3:1" this makes a start call with the id, a data call with the text and
        // an end call without any. The view is copied into a string because Call hands on a
        // pointer to one.
        ForEachTransportCall<char>(id, param, [&](std::string_view method, const std::string_view* text) {
            Call(method, text ? std::optional<std::string>(std::string(*text)) : std::nullopt);
        });
    }

    // Every log record as "info: text", "error: text" or "exception: text".
    std::vector<std::string> LogLines() const {
        // Reads through the optional, so it may be called only while the capture made by SetUp
        // exists.
        std::vector<std::string> out;
        for (const auto& r : m_Log->Records()) out.push_back(std::string(Engine::LogLevelName(r.level)) + ": " + r.text);
        return out;
    }

    CommunicationManager* m_Manager = nullptr;
    // Constructed with the fixture, so it exists before SetUp loads the scene and outlives
    // TearDown.
    RecordingHostLink m_Host;
    std::optional<Engine::LogCapture> m_Log;
};

}  // namespace BridgeTest
