// Feeds random sequences of host calls (start, data and end calls with random text,
// whole in-process messages) and random sends through the transport and every
// handler, with subscribers on every event that check what they receive.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "bridge/TransportCalls.h"
#include "bridge/ViewStateText.h"
#include "engine/app/Application.h"
#include "engine/app/HostInbox.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "scenes/AddBridge.h"
#include "selection/OrganPropertyHandler.h"

namespace {

// A subscriber that throws when asked to, to exercise failures at the host-call boundary.
bool g_ThrowInSubscriber = false;

// A trap rather than an exception, because the catch around SendMessageToAR below would swallow a
// thrown failure. The trap also stays in builds that compile assert out.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The flag is drawn once per input, so within one input the subscribers that call this either all
// throw or none do. The exception derives from std::exception, which the in-process send below
// catches.
void MaybeThrow() {
    if (g_ThrowInSubscriber) throw std::runtime_error("subscriber failure");
}

// BodyParts::none has to lie inside this range too: the tutorial subscriber passes its organ
// through here before it requires none for a disabling message.
void CheckOrgan(ARAPI::BodyParts organ) {
    const auto n = static_cast<int>(organ);
    Check(n >= 0 && n < ARAPI::BODY_PARTS_COUNT);
}

template <class V>
void CheckMap(const ARAPI::OrganMap<V>& map) {
    // A map with no entries must not reach a subscriber. The upper bound is one entry for each
    // body part, so repeated organs in a message cannot make the map grow past it.
    Check(map.Count() >= 1 && map.Count() <= static_cast<std::size_t>(ARAPI::BODY_PARTS_COUNT));
    for (const auto& e : map) CheckOrgan(e.key);
}

// Called once per input, after the scene is loaded. Several subscribers answer from inside their
// event, so a send to the host also runs while a message is still being handled.
void SubscribeEverything(bool zoomReceiver) {
    // Only the address counts: it is the key under which the subscriptions are made. Being static,
    // it outlives this function and can be named in lambdas that capture nothing, as the reset
    // subscriber does.
    static int receiver;
    ARAPI::OnNativeMessageEvent.Subscribe(&receiver, [](const std::string&) { MaybeThrow(); });
    // The text pieces include 1e39, which is beyond the range of a float, as well as NaN and
    // Infinity, so this check is put to work by the input.
    ARAPI::OnARAssetDLProgressEvent.Subscribe(&receiver, [](const std::string&, float p) { Check(std::isfinite(p)); });
    ARAPI::OnARAssetDLCompleteEvent.Subscribe(&receiver, [](const std::string&, const std::string&) {});
    ARAPI::OnARAssetDLFailEvent.Subscribe(&receiver, [](const std::string&) {});
    // Left out for some inputs, so that a zoom message is also handled when this subscriber is not
    // there to take it.
    if (zoomReceiver)
        ARAPI::OnZoomtoObjectEvent.Subscribe(&receiver, [](int, int, float d) {
            Check(std::isfinite(d));
            MaybeThrow();
        });
    ARAPI::OnLayerSelectEvent.Subscribe(&receiver, [](ARAPI::LayerType) { MaybeThrow(); });
    ARAPI::OnDeSelectOrganEvent.Subscribe(&receiver, [] {});
    ARAPI::OnSetAvatarBoundsEvent.Subscribe(&receiver, [](float y, float h) { Check(std::isfinite(y) && std::isfinite(h)); });
    ARAPI::OnSetAvatarGenderEvent.Subscribe(&receiver, [](ARAPI::Gender g) {
        Check(g == ARAPI::Gender::Male || g == ARAPI::Gender::Female);
    });
    ARAPI::OnSetOrganColourEvent.Subscribe(&receiver, [](const ARAPI::OrganColourMap& m) {
        CheckMap(m);
        for (const auto& e : m)
            Check(e.value.r >= 0 && e.value.r <= 1 && e.value.g >= 0 && e.value.g <= 1 && e.value.b >= 0 &&
                  e.value.b <= 1 && e.value.a >= 0 && e.value.a <= 1);
        MaybeThrow();
    });
    ARAPI::OnResetOrganColourEvent.Subscribe(&receiver, [] {});
    ARAPI::OnRequestSelectedLayerEvent.Subscribe(&receiver, [] { ARAPI::SelectedLayerResponse(ARAPI::LayerType::Skin); });
    // The layer event must have lost its subscribers by the time a reset is announced. The one
    // added back here does not throw, so after a reset layer messages no longer exercise that
    // failure, and a second reset must clear the event again to pass.
    ARAPI::OnRequestZephronResetEvent.Subscribe(&receiver, [] {
        Check(ARAPI::OnLayerSelectEvent.Count() == 0);
        ARAPI::OnLayerSelectEvent.Subscribe(&receiver, [](ARAPI::LayerType) {});
    });
    ARAPI::OnRequestSetARButtonEvent.Subscribe(&receiver, [](bool) {});
    ARAPI::OnRequestHideAvatarEvent.Subscribe(&receiver, [](bool active) { ARAPI::AvatarVisibilityResponse(active); });
    ARAPI::OnSetOrganVisibilityEvent.Subscribe(&receiver, [](const ARAPI::OrganVisibilityMap& m) { CheckMap(m); });
    ARAPI::OnRequestPerformanceEvent.Subscribe(&receiver, [] { ARAPI::GetPerformanceResponse("58;61;60"); });
    // Enabling must name an organ no higher than prostate, while disabling must come with none,
    // whatever organ the text held.
    ARAPI::OnRequestSelectionTutorialEvent.Subscribe(&receiver, [](bool enable, ARAPI::BodyParts organ) {
        CheckOrgan(organ);
        if (enable) Check(static_cast<int>(organ) <= static_cast<int>(ARAPI::BodyParts::prostate));
        else Check(organ == ARAPI::BodyParts::none);
    });
    ARAPI::OnRequestZoomTutorialEvent.Subscribe(&receiver, [](bool enable) {
        if (enable) ARAPI::ZoomTutorialComplete();
    });
    // Assigned rather than subscribed: this event holds a single handler, and the assignment
    // replaces the one that was there.
    ARAPI::OnRequestSelectedOrganEvent = [] { MaybeThrow(); };

    // The view messages.
    const auto checkStructure = [](int s) { Check(s >= 0 && static_cast<std::size_t>(s) < ARAPI::Structures().size()); };
    ARAPI::OnRequestViewStateEvent.Subscribe(&receiver, [] { ARAPI::ViewStateResponse(ViewStateText::Format(ViewState{})); });
    // A negative structure stands for no selection and skips the index check. The hidden and
    // isolated lists have no such value, so each of their entries must be a real index.
    ARAPI::OnRestoreViewStateEvent.Subscribe(&receiver, [checkStructure](const ViewState& s) {
        if (s.structure >= 0) checkStructure(s.structure);
        for (int i : s.hidden) checkStructure(i);
        for (int i : s.isolated) checkStructure(i);
        Check(s.xray >= 0.0f && s.xray <= 1.0f);
        // What was read writes back as text that reads the same.
        ViewState again;
        std::string error;
        Check(ViewStateText::Parse(ViewStateText::Format(s), again, error));
        // The texts are compared, not the states: a number may lose digits when first written, but
        // writing it a second time must change nothing more.
        Check(ViewStateText::Format(again) == ViewStateText::Format(s));
        // Sent before MaybeThrow, so the answer goes out even in the inputs where this subscriber
        // then fails.
        ARAPI::ViewStateRestored(true);
        MaybeThrow();
    });
    ARAPI::OnFocusStructureEvent.Subscribe(&receiver, [checkStructure](int s, int style, float seconds) {
        checkStructure(s);
        Check(style >= 0 && style <= 3 && std::isfinite(seconds) && seconds >= 0.0f);
        ARAPI::StructureSelected(s);
    });
    // Alpha must be exactly 1 here, unlike the organ colours above, whose alpha may lie anywhere
    // from 0 to 1.
    ARAPI::OnSetStructureColoursEvent.Subscribe(&receiver, [checkStructure](const ARAPI::StructureColourMap& m) {
        for (const auto& [s, c] : m) {
            checkStructure(s);
            Check(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a == 1);
        }
    });
    ARAPI::OnSetStructureVisibilityEvent.Subscribe(&receiver, [checkStructure](const ARAPI::StructureFlagMap& m) {
        Check(!m.empty());
        for (const auto& e : m) checkStructure(e.first);
    });
    // An empty list is accepted here, unlike the visibility map above, which must hold at least
    // one entry.
    ARAPI::OnIsolateStructuresEvent.Subscribe(&receiver, [checkStructure](const ARAPI::StructureList& list) {
        for (int s : list) checkStructure(s);
    });
    // A NaN fails both comparisons, so the range check covers it without a call to isfinite.
    ARAPI::OnSetXRayEvent.Subscribe(&receiver, [](float level) { Check(level >= 0.0f && level <= 1.0f); });
    ARAPI::OnRequestCameraEvent.Subscribe(&receiver, [] { ARAPI::CameraResponse(ARAPI::CameraPose{}); });
    // Positions are bounded by CAMERA_REACH, and a NaN fails that comparison as well. The angles
    // need only be finite, with no limit on their size.
    ARAPI::OnSetCameraEvent.Subscribe(&receiver, [](const ARAPI::CameraPose& p, float seconds) {
        for (int i = 0; i < 3; ++i) Check(std::fabs(p.position[i]) <= ARAPI::CAMERA_REACH);
        Check(std::isfinite(p.pitch) && std::isfinite(p.yaw) && std::isfinite(p.roll) && std::isfinite(p.avatarYaw));
        Check(std::isfinite(seconds) && seconds >= 0.0f);
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::Success);
    });
    ARAPI::OnRequestPictureEvent.Subscribe(&receiver, [](int w, int h) {
        Check(w >= ARAPI::PICTURE_MIN_SIDE && w <= ARAPI::PICTURE_MAX_SIDE && h >= ARAPI::PICTURE_MIN_SIDE &&
              h <= ARAPI::PICTURE_MAX_SIDE);
        ARAPI::PictureResponse({});
    });
}

// A few structures, as the scenes give the bridge theirs.
void GiveStructures() {
    using L = ARAPI::LayerType;
    using G = ARAPI::StructureGenders;
    // The valid indices are 0 to 4, and checkStructure reads the size of this list when it runs.
    // Heart, Lung_L, Skin and Rib_03_R also occur among the text pieces below, so random text can
    // name a structure that exists.
    ARAPI::SetStructures({{"Skin", L::Skin, G::Both, ARAPI::BodyParts::skin, "Skin"},
                          {"Heart", L::Organ, G::Both, ARAPI::BodyParts::heart, "Heart"},
                          {"Lung_L", L::Organ, G::Both, ARAPI::BodyParts::lungs, "Left Lung"},
                          {"Prostate", L::Organ, G::Male, ARAPI::BodyParts::prostate, "Prostate"},
                          {"Rib_03_R", L::Skeletal, G::Both, ARAPI::BodyParts::bones, "Right Rib 03"}});
}

// IDs worth hitting often: every inbound one, a few outbound and unknown ones.
const std::int32_t IDS[] = {101, 102, 103, 104, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
                            123, 124, 125, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 0,
                            2,   30,  41,  42,  100, 126, 129, 143, -1};

// Text that looks like host parameters more often than random bytes would.
std::string ParamLikeText(FuzzedDataProvider& data) {
    // Besides separators and names, the pieces hold numbers at the edges: 2147483648 is one more
    // than a 32-bit signed integer can hold.
    static const char* const pieces[] = {";", ":", "1", "2", "14", "15", "-1", "0", "#", "0x", "FF", "a0", " ",
                                         ".", ",", "e", "E+", "1e39", "NaN", "Infinity", "2147483648", "\t",
                                         "Heart", "Lung_L", "Skin", "Rib_03_R", "FF0000", "4096", "16", "v1;",
                                         "gender=", "look=", "xray=", "camera=", "-", "turn-left", "zoom-in",
                                         "next-structure", "select", "deselect"};
    std::string out;
    const int count = data.ConsumeIntegralInRange(0, 24);
    // Stops when the input is used up, since the provider then returns only minimum values and the
    // remaining rounds would add nothing.
    for (int i = 0; i < count && data.remaining_bytes() > 0; ++i) {
        if (data.ConsumeBool()) out += pieces[data.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
        else out += data.ConsumeRandomLengthString(8);
    }
    return out;
}

std::string AnyText(FuzzedDataProvider& data) {
    return data.ConsumeBool() ? ParamLikeText(data) : data.ConsumeRandomLengthString(96);
}

// A large text from a few bytes: a short pattern repeated up to a megabyte, so that
// work or log output that grows faster than the input shows as a timeout. All the
// large texts of one input together stay within a megabyte (the inputs' bound).
std::size_t g_BulkLeft = 0;

// Once the allowance is spent, the length can only be 0 and the result is an empty text.
std::string BulkText(FuzzedDataProvider& data) {
    const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, g_BulkLeft);
    g_BulkLeft -= length;
    std::string pattern = ParamLikeText(data);
    // An empty pattern would make the rounding below divide by zero.
    if (pattern.empty()) pattern = ";";
    // The pattern repeated to the first whole number of copies that reaches `length`,
    // made by doubling what is there (a byte at a time would cost the fuzzer more than
    // the viewer's work on it).
    const std::size_t total = length == 0 ? 0 : (length + pattern.size() - 1) / pattern.size() * pattern.size();
    std::string out;
    // With the whole size reserved, the string does not move while it is appended to itself. A
    // pattern of 3 bytes and a length of 13 give a total of 15, and the text grows 3, 6, 12, 15,
    // the last step cut short by the min.
    out.reserve(total);
    if (total > 0) out = pattern;
    while (out.size() < total) out.append(out.data(), std::min(out.size(), total - out.size()));
    return out;
}

// An argument of nullopt is a call without one, which differs from an empty string. The main loop
// makes these calls outside a try, so an exception that escaped from here would end the run as a
// crash.
void Deliver(const std::string& method, std::optional<std::string> argument) {
    Engine::HostInbox::Deliver({CommunicationManager::OBJECT_NAME, method, std::move(argument)});
}

// Transport calls through a small inbox, as a host posts them, delivered now and then:
// the inbox refuses what does not fit and the rest of a message that lost a call.
Engine::HostInbox& SmallInbox() {
    static Engine::HostInbox inbox;
    // The comma expression sets the limit once, when the static is first initialised. At 64 KiB it
    // is far below the megabyte a bulk text can reach, so some posts are too large to fit.
    static const bool bounded = (inbox.SetLimit(std::size_t{64} << 10), true);
    (void)bounded;
    return inbox;
}

// Called outside a try, so a send must not throw even when the recording host has been told to
// fail.
void RandomSend(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 17)) {
        case 0: ARAPI::StartupComplete(); break;
        // The cast takes any 32-bit value, so the send also meets codes that have no enumerator.
        // The organ and layer sends below do the same.
        case 1: ARAPI::ZoomResponse(static_cast<ARAPI::ZoomToObjectErrorCode>(data.ConsumeIntegral<std::int32_t>())); break;
        case 2: ARAPI::EnterARMode(); break;
        case 3: ARAPI::LeaveARMode(); break;
        case 4: ARAPI::SelectOrgan(static_cast<ARAPI::BodyParts>(data.ConsumeIntegral<std::int32_t>())); break;
        case 5: ARAPI::DeSelectOrgan(); break;
        case 6: ARAPI::SelectLayerButton(); break;
        case 7: ARAPI::SelectedOrganResponse(); break;
        case 8: ARAPI::SelectedLayerResponse(static_cast<ARAPI::LayerType>(data.ConsumeIntegral<std::int32_t>())); break;
        case 9: ARAPI::AvatarVisibilityResponse(data.ConsumeBool()); break;
        case 10: ARAPI::GetPerformanceResponse(AnyText(data)); break;
        case 11: ARAPI::SelectionTutorialComplete(); break;
        case 12: ARAPI::CancelSelectionTutorial(); break;
        case 13: ARAPI::StructureTapped(data.ConsumeIntegral<std::int32_t>()); break;
        case 14: ARAPI::StructuresResponse(); break;
        case 15: ARAPI::ViewStateRestored(data.ConsumeBool()); break;
        case 16: ARAPI::FirstFrame(); break;
        default:
            // Goes past the typed sends with two arbitrary texts and an arbitrary id, negative
            // ones included.
            if (CommunicationManager* m = CommunicationManager::Instance())
                m->CallNativeFunction({AnyText(data), AnyText(data)}, data.ConsumeIntegral<std::int32_t>());
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Every input meets a fresh viewer of its own.
    Engine::World world;
    // Declared after the world and so destroyed before it: the world stops being current before it
    // is freed.
    Engine::World::Scope viewer(world);
    // A line quotes at most excerpts of host text: never the megabyte itself.
    Engine::Log::SetSink([](Engine::LogLevel, const std::string& text) { Check(text.size() < (1u << 14)); });
    Engine::SceneManager::Register(0, "fuzz", [](Engine::Scene& scene) { Zephron::AddBridge(scene); });
    FuzzedDataProvider data(bytes, size);
    // The allowance is a global, so it is refilled for each input; otherwise one input's large
    // texts would shrink those of the next and a failure would not replay alone.
    g_BulkLeft = std::size_t{1} << 20;
    RecordingHostLink host;
    Engine::SceneManager::LoadNow(0);
    Engine::Application::SetAuthoring(data.ConsumeBool());
    // One value in eight turns the failures on. The provider returns the minimum, 0, when it has
    // no bytes left, so a very short input takes this branch, and the host failure below as well.
    g_ThrowInSubscriber = data.ConsumeIntegralInRange(0, 7) == 0;
    if (data.ConsumeIntegralInRange(0, 7) == 0) host.FailWith("host call failed");
    KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART =
        static_cast<ARAPI::BodyParts>(data.ConsumeIntegralInRange(0, ARAPI::BODY_PARTS_COUNT - 1));
    GiveStructures();
    SubscribeEverything(data.ConsumeBool());

    std::size_t checkedCalls = 0;  // the host's calls checked so far (each is checked once)
    // The switch draws at least one byte on each pass, so the loop ends. Nothing keeps start, data
    // and end calls in order, so messages that are cut off, restarted or ended twice come up along
    // with proper ones.
    while (data.remaining_bytes() > 0) {
        switch (data.ConsumeIntegralInRange(0, 10)) {
            case 0:
            case 1:
                Deliver("StartReceiveNativeCall",
                        std::to_string(IDS[data.ConsumeIntegralInRange<std::size_t>(0, std::size(IDS) - 1)]));
                break;
            case 2: Deliver("StartReceiveNativeCall", AnyText(data)); break;
            case 3: Deliver("ReceiveNativeCallData", data.ConsumeIntegralInRange(0, 15) == 0 ? BulkText(data) : AnyText(data)); break;
            case 4: Deliver("ReceiveNativeCallData", AnyText(data)); break;
            case 5:
                Deliver("ReceiveNativeCallData", std::nullopt);
                break;
            case 6:
            case 7: Deliver("EndReceiveNativeCall", std::nullopt); break;
            case 8: {
                // A whole message in process; failures propagate to this caller.
                const std::int32_t id = data.ConsumeBool()
                                            ? IDS[data.ConsumeIntegralInRange<std::size_t>(0, std::size(IDS) - 1)]
                                            : data.ConsumeIntegral<std::int32_t>();
                try {
                    // Exceptions are expected here, including those from MaybeThrow, and the loop
                    // goes on with the same viewer, which must still work after them. A failed
                    // Check still stops the run.
                    CommunicationManager::SendMessageToAR(id, AnyText(data));
                } catch (const std::exception&) {
                }
                break;
            }
            case 9: {
                static const std::string_view methods[] = {CommunicationManager::START_RECEIVE_NATIVE_CALL,
                                                           CommunicationManager::RECEIVE_NATIVE_CALL_DATA,
                                                           CommunicationManager::END_RECEIVE_NATIVE_CALL};
                const std::string_view method = methods[data.ConsumeIntegralInRange(0, 2)];
                std::optional<std::string> text;
                // An end call carries no text. If the whole-message branch is taken with that
                // method, value_or turns the absent text into an empty one.
                if (method != CommunicationManager::END_RECEIVE_NATIVE_CALL)
                    text = data.ConsumeIntegralInRange(0, 15) == 0 ? BulkText(data) : AnyText(data);
                if (data.ConsumeBool()) PostHostCall(SmallInbox(), {CommunicationManager::OBJECT_NAME, std::string(method), text});
                else PostWholeMessage(SmallInbox(), IDS[data.ConsumeIntegralInRange<std::size_t>(0, std::size(IDS) - 1)],
                                      text.value_or(std::string()));
                // Delivered about one time in eight, so that calls pile up in between and the
                // limit is reached.
                if (data.ConsumeIntegralInRange(0, 7) == 0) SmallInbox().DeliverAll();
                break;
            }
            default: RandomSend(data); break;
        }
        // The recorded calls are not cleared during an input, so the index carries on from the
        // last pass instead of starting over. RandomSend may offer negative ids, and this requires
        // that none of them is recorded.
        for (; checkedCalls < host.Calls().size(); ++checkedCalls) Check(host.Calls()[checkedCalls].id >= 0);
    }
    // The inbox is static and outlives this input, so it is emptied here, while the scene that
    // receives its calls is still loaded. Calls left behind would reach the next input's viewer.
    SmallInbox().DeliverAll();
    SmallInbox().Clear();
    Engine::SceneManager::Unload();
    return 0;
}
