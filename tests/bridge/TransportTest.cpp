/*
 * Exercises the transport between host and bridge in both directions against a manager, a
 * recording host link and a captured log that the fixture supplies. Inbound, a start call sets the
 * ID, data calls append text and an end call dispatches the pair; the table of call sequences
 * checks the log, the events and the state left behind. Internal calls reach the same dispatch and
 * leave the same state without that assembly. Outbound, parameters are joined into one text,
 * logged, then handed to the current host link, and failures there end up in the log. The last
 * tests go through the engine's inbox and the builtin scenes instead of calling the manager
 * directly.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "bridge/SendFunctionManager.h"
#include "engine/app/HostInbox.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "scenes/BuiltinScenes.h"

namespace BridgeTest {
namespace {

using Step = std::pair<std::string, std::optional<std::string>>;

const std::string START(CommunicationManager::START_RECEIVE_NATIVE_CALL);
const std::string DATA(CommunicationManager::RECEIVE_NATIVE_CALL_DATA);
const std::string END(CommunicationManager::END_RECEIVE_NATIVE_CALL);

// One sequence of host calls with everything it should leave behind. Logs and events are compared
// whole, so an extra, missing or reordered record fails the row.
struct AssemblyCase {
    const char* name;
    std::vector<Step> calls;
    std::vector<std::string> logs;    // every log record
    std::vector<std::string> events;  // every event raised
    // Stays 0 until a start call succeeds, and a failed start puts it back to 0. An end call does
    // not reset it.
    std::int32_t calledEnum;          // the state left behind
    // Holds no value until the first text or good start arrives. A good start leaves an empty
    // string, which is a different state.
    std::optional<std::string> messageBuilder;
};

class TransportAssembly : public BridgeFixture, public ::testing::WithParamInterface<AssemblyCase> {};

TEST_P(TransportAssembly, DispatchesWhatTheCallsAssembled) {
    const AssemblyCase& c = GetParam();
    // Must exist before the calls run, since it collects the events they raise.
    EventRecorder recorder;
    for (const Step& s : c.calls) Call(s.first, s.second);
    EXPECT_EQ(LogLines(), c.logs);
    EXPECT_EQ(recorder.Raised(), c.events);
    EXPECT_EQ(m_Manager->CalledEnum(), c.calledEnum);
    EXPECT_EQ(m_Manager->MessageBuilder(), c.messageBuilder);
}

// The log pair for one dispatch of 101. A row that lists the pair twice expects two dispatches.
const std::string kReceived101 = "info: Zephron received call with enum: 101";
const std::string kMessage = "info: Message from native";

// The rows pin down how state carries over between calls. An end call clears nothing, so a second
// one dispatches the same text again; only a good start empties the text. A bad start zeroes the
// ID but keeps the text, so "old" followed by "new" ends as "oldnew" under ID 0. Chunks join with
// nothing between them: "3;2" and ";1.5" become "3;2;1.5". The out-of-range ID is 2^32 + 101,
// which would pass for 101 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportAssembly,
    ::testing::Values(
        AssemblyCase{"ChunksJoinWithoutSeparator",
                     {{START, "110"}, {DATA, "3;2"}, {DATA, ";1.5"}, {END, std::nullopt}},
                     {"info: Zephron received call with enum: 110", "info: Command received to navigate to object"},
                     {"ZoomtoObject(3,2,1.5)"},
                     110,
                     "3;2;1.5"},
        AssemblyCase{"StartThenEndGivesEmptyText",
                     {{START, "101"}, {END, std::nullopt}},
                     {kReceived101, kMessage},
                     {"NativeMessage()"},
                     101,
                     ""},
        AssemblyCase{"StartThenEndForPerformance",
                     {{START, "123"}, {END, std::nullopt}},
                     {"info: Zephron received call with enum: 123", "info: Request for performance stats received"},
                     {"RequestPerformance()"},
                     123,
                     ""},
        AssemblyCase{"TwoEndCallsDispatchTwice",
                     {{START, "101"}, {DATA, "x"}, {END, std::nullopt}, {END, std::nullopt}},
                     {kReceived101, kMessage, kReceived101, kMessage},
                     {"NativeMessage(x)", "NativeMessage(x)"},
                     101,
                     "x"},
        AssemblyCase{"EndOnFreshManagerDispatchesZero",
                     {{END, std::nullopt}},
                     {"error: No API implemented for enum0"},
                     {},
                     0,
                     std::nullopt},
        AssemblyCase{"BadStartFailsAndEndDispatchesZero",
                     {{START, "abc"}, {END, std::nullopt}},
                     {"error: Invalid enum passed to AR Scanner: abc", "error: No API implemented for enum0"},
                     {},
                     0,
                     std::nullopt},
        AssemblyCase{"BadStartKeepsTheOldText",
                     {{START, "101"}, {DATA, "old"}, {START, "abc"}, {DATA, "new"}, {END, std::nullopt}},
                     {"error: Invalid enum passed to AR Scanner: abc", "error: No API implemented for enum0"},
                     {},
                     0,
                     "oldnew"},
        AssemblyCase{"StartClearsThePreviousMessage",
                     {{START, "101"}, {DATA, "a"}, {END, std::nullopt}, {START, "101"}, {END, std::nullopt}},
                     {kReceived101, kMessage, kReceived101, kMessage},
                     {"NativeMessage(a)", "NativeMessage()"},
                     101,
                     ""},
        AssemblyCase{"StartAcceptsWhiteSpaceAndSign",
                     {{START, " +101\t"}, {DATA, "m"}, {END, std::nullopt}},
                     {kReceived101, kMessage},
                     {"NativeMessage(m)"},
                     101,
                     "m"},
        AssemblyCase{"StartRefusesDecimalText",
                     {{START, "101.0"}},
                     {"error: Invalid enum passed to AR Scanner: 101.0"},
                     {},
                     0,
                     std::nullopt},
        AssemblyCase{"StartRefusesOutOfRange",
                     {{START, "4294967397"}},
                     {"error: Invalid enum passed to AR Scanner: 4294967397"},
                     {},
                     0,
                     std::nullopt},
        AssemblyCase{"StartWithoutArgument",
                     {{START, std::nullopt}},
                     {"error: Invalid enum passed to AR Scanner: "},
                     {},
                     0,
                     std::nullopt},
        AssemblyCase{"DataBeforeAnyStartIsKept",
                     {{DATA, "x"}, {DATA, std::nullopt}, {END, std::nullopt}},
                     {"error: No API implemented for enum0"},
                     {},
                     0,
                     "x"},
        AssemblyCase{"OutboundIdIsNotImplemented",
                     {{START, "2"}, {END, std::nullopt}},
                     {"error: No API implemented for enum2"},
                     {},
                     2,
                     ""},
        AssemblyCase{"UnknownMethodDoesNothing",
                     {{"Receive", "1"}},
                     {},
                     {},
                     0,
                     std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeFixture, BadStartFailsWithInvalidArgument) {
    // Leaves a nonzero ID and some text behind, so the checks after the failure can tell what was
    // reset from what was kept.
    m_Manager->ReceiveInternalCall(101, "kept");
    try {
        // Digits followed by other characters are refused outright; the leading 1 is not taken as
        // the ID.
        m_Manager->StartReceiveNativeCall("1x");
        FAIL() << "no failure";
    } catch (const CommunicationManager::InvalidArgumentError& e) {
        EXPECT_STREQ(e.what(), "Invalid enum passed to AR Scanner: 1x");
        EXPECT_EQ(e.ParamName(), "enumNumber");
    }
    // The ID is already 0 when the exception leaves the call, so a later end call cannot dispatch
    // the earlier 101 again.
    EXPECT_EQ(m_Manager->CalledEnum(), 0);
    EXPECT_EQ(m_Manager->MessageBuilder(), "kept");
}

// The result tells whether the method name was recognised, not whether the dispatch worked: an end
// call on a fresh manager dispatches ID 0, which has no handler, and still returns true.
TEST_F(BridgeFixture, UnknownMethodIsReportedAsNotOurs) {
    EXPECT_FALSE(m_Manager->DeliverHostCall("SomethingElse", nullptr));
    EXPECT_TRUE(m_Manager->DeliverHostCall(CommunicationManager::END_RECEIVE_NATIVE_CALL, nullptr));
}

TEST_F(BridgeFixture, InternalCallsDispatchWithoutParsing) {
    EventRecorder recorder;
    // The text is passed on as it is, so the semicolon reaches the event unsplit.
    m_Manager->ReceiveInternalCall(ARAPI::NATIVE_MESSAGE, "a;b");
    CommunicationManager::SendMessageToAR(ARAPI::NATIVE_ON_LAYER_SELECT, "3");
    EXPECT_EQ(recorder.Raised(), (std::vector<std::string>{"NativeMessage(a;b)", "LayerSelect(3)"}));
    // Internal calls overwrite the same ID and text that host calls assemble, so the last call's
    // values remain.
    EXPECT_EQ(m_Manager->CalledEnum(), ARAPI::NATIVE_ON_LAYER_SELECT);
    EXPECT_EQ(m_Manager->MessageBuilder(), "3");
}

// Organ 2 appears twice in the text. An internal caller gets the exception itself, whereas the
// same text posted through the inbox ends as a log line.
TEST_F(BridgeFixture, InternalCallFailurePropagatesToTheCaller) {
    EXPECT_THROW(m_Manager->ReceiveInternalCall(ARAPI::NATIVE_SET_ORGAN_COLOURS, "2:FF0000;2:00FF00"),
                 ARAPI::DuplicateOrganError);
}

TEST_F(BridgeFixture, InstanceIsTheLatestCreatedAndNoneOnceDestroyed) {
    Engine::Scene& scene = *Engine::SceneManager::Current();
    Engine::SceneObject* second = scene.CreateObject("Second");
    auto* later = second->Attach<CommunicationManager>();
    EXPECT_EQ(CommunicationManager::Instance(), later);
    Engine::SceneObject::Destroy(second);
    // Carries out the pending destruction before the instance is checked.
    scene.FlushDestroyed();
    // Destroying the latest manager leaves no instance at all. It does not fall back to the
    // fixture's earlier one, although that was not destroyed here.
    EXPECT_EQ(CommunicationManager::Instance(), nullptr);
    // Drops earlier records so that the empty log below speaks only for the two calls that follow.
    m_Log->Clear();
    ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::Success);  // no manager: nothing is sent
    CommunicationManager::SendMessageToAR(ARAPI::NATIVE_MESSAGE, "x");
    EXPECT_TRUE(m_Host.Calls().empty());
    EXPECT_TRUE(LogLines().empty());
}

// ---- Outbound ----

struct JoinCase {
    std::vector<std::string> parameters;
    // No parameters give no value, while a single empty parameter gives an empty string. The host
    // link receives that difference.
    std::optional<std::string> joined;
};

class TransportJoin : public BridgeFixture, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(TransportJoin, JoinsWithSemicolonsAndPicksTheForm) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(SendFunctionManager::JoinParameters(c.parameters), c.joined);
    m_Manager->CallNativeFunction(c.parameters, 16);
    ASSERT_EQ(m_Host.Calls().size(), 1u);
    EXPECT_EQ(m_Host.Calls()[0], (RecordingHostLink::Call{16, c.joined}));
    // The log line cannot show the difference between no text and empty text: both end right after
    // the line break.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"info: Calling native function: 16\n" + c.joined.value_or("")});
}

// Two empty parameters still give one separator, ";". Parameters are not escaped, so "58;61;60"
// passed as one looks the same as three joined ones.
INSTANTIATE_TEST_SUITE_P(Cases, TransportJoin,
                         ::testing::Values(JoinCase{{}, std::nullopt}, JoinCase{{"1"}, "1"},
                                           JoinCase{{"16", "2"}, "16;2"}, JoinCase{{""}, ""},
                                           JoinCase{{"", ""}, ";"}, JoinCase{{"a", ""}, "a;"},
                                           JoinCase{{"58;61;60"}, "58;61;60"}));

// A negative ID is turned away before the usual "Calling native function" line is logged and
// before the host is reached.
TEST_F(BridgeFixture, NegativeOutboundIdIsRefused) {
    m_Manager->CallNativeFunction({"1"}, -1);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"error: Enum not setup properly: -1"});
    EXPECT_TRUE(m_Host.Calls().empty());
    m_Manager->CallNativeFunction({}, 0);  // 0 is a valid ID
    EXPECT_EQ(m_Host.Calls(), (std::vector<RecordingHostLink::Call>{{0, std::nullopt}}));
}

// While authoring, the call is logged as usual but stops short of the host link.
TEST_F(BridgeFixture, AuthoringOnlyLogs) {
    Engine::Application::SetAuthoring(true);
    m_Manager->CallNativeFunction({"1"}, 10);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"info: Calling native function: 10\n1"});
    EXPECT_TRUE(m_Host.Calls().empty());
}

TEST_F(BridgeFixture, HostFailureIsLoggedAndTheMessageLost) {
    m_Host.FailWith("class com.pemtoril.keltavoapp.CustomZephronPlayer not found");
    m_Manager->CallNativeFunction({"2"}, 13);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "info: Calling native function: 13\n2",
                              "error: Android communication exception: class com.pemtoril.keltavoapp.CustomZephronPlayer not found"}));
    // Lets the host succeed again. The list below then holds only call 1, which shows that the
    // failed 13 was neither queued nor retried.
    m_Host.FailWith(std::nullopt);
    m_Manager->CallNativeFunction({}, 1);
    EXPECT_EQ(m_Host.Calls(), (std::vector<RecordingHostLink::Call>{{1, std::nullopt}}));
}

// A missing link is reported with the same log prefix as a host that throws, and the caller sees
// no exception.
TEST_F(BridgeFixture, NoHostLinkIsACommunicationFailure) {
    HostLink::SetCurrent(nullptr);
    m_Manager->CallNativeFunction({}, 1);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"info: Calling native function: 1\n",
                                                    "error: Android communication exception: no host application is attached"}));
    // Puts the fixture's link back, because the current link is shared state that the test took
    // away.
    HostLink::SetCurrent(&m_Host);
}

// ---- The engine's delivery of host calls ----

TEST_F(BridgeFixture, HostInboxDeliversToTheBridgeObjectAndLogsFailuresThere) {
    EventRecorder recorder;
    auto& inbox = Engine::World::Current().Inbox();
    const std::string object = CommunicationManager::OBJECT_NAME;
    inbox.Post({object, START, "abc"});
    inbox.Post({object, END, std::nullopt});
    inbox.Post({object, START, "115"});
    inbox.Post({object, DATA, "2:FF0000;2:00FF00"});
    inbox.Post({object, END, std::nullopt});
    inbox.Post({object, START, "111"});
    inbox.Post({object, DATA, "4"});
    inbox.Post({object, END, std::nullopt});
    // One frame delivers all eight posts in the order they were made.
    Frames(1);
    // A failing call is logged and the ones after it still run. ID 115 is logged as received
    // before its text is found to name organ 2 twice, so it raises no event, and the layer select
    // behind it goes through.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: Invalid enum passed to AR Scanner: abc",
                              "error: No API implemented for enum0",
                              "info: Zephron received call with enum: 115",
                              "info: Set organ colour message received",
                              "error: An organ was given twice in one organ map: heart",
                              "info: Zephron received call with enum: 111",
                              "info: Layer select message received",
                          }));
    EXPECT_EQ(recorder.Raised(), std::vector<std::string>{"LayerSelect(4)"});
}

TEST_F(BridgeFixture, BuiltinScenesCarryTheBridge) {
    // Has to come first, since the scenes are then loaded by index.
    Zephron::RegisterBuiltinScenes();
    for (int index : {Zephron::VIEWER_SCENE, Zephron::AR_SCENE}) {
        Engine::SceneManager::LoadNow(index);
        Engine::SceneObject* bridge = Engine::SceneManager::FindObject(CommunicationManager::OBJECT_NAME);
        // A fatal check, so the next line never reads through a null pointer.
        ASSERT_NE(bridge, nullptr);
        ASSERT_NE(bridge->FindComponent<CommunicationManager>(), nullptr);
        // After each load the instance must be the manager of the scene just loaded, not one left
        // from the scene before.
        EXPECT_EQ(CommunicationManager::Instance(), bridge->FindComponent<CommunicationManager>());
    }
}

}  // namespace
}  // namespace BridgeTest
