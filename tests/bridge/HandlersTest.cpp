/*
 * Sends messages through the transport and compares what they cause: log records, raised events
 * and calls back to the host. One parameterised test is fed by the tables of cases, so a new
 * parsing rule is usually a new row. The single tests after them cover what a row cannot show: the
 * order of effects, state kept between messages, text arriving in chunks and the size of the log.
 * Two kinds of failure run through the cases: a message refused as a whole, which raises no event,
 * and a bad part that is skipped or replaced while the rest still goes out.
 */
#include <gtest/gtest.h>

#include <map>

#include "BridgeFixture.h"

namespace BridgeTest {
namespace {

using Calls = std::vector<RecordingHostLink::Call>;
using Lines = std::vector<std::string>;

// The second info record of each message, keyed by id. It is read with at, so a case for an id
// that is not listed, such as 130, ends in an out_of_range exception and not in a comparison. The
// texts must match the logged ones to the letter.
const std::map<int, std::string> kReceivedLines = {
    {101, "Message from native"},
    {102, "AR asset download progress message received"},
    {103, "AR asset download complete message received"},
    {104, "AR asset download fail message received"},
    {110, "Command received to navigate to object"},
    {111, "Layer select message received"},
    {112, "Deselect organ message received"},
    {113, "New avatar bounds message received"},
    {114, "Set avatar gender message received"},
    {115, "Set organ colour message received"},
    {116, "Reset organ colours message received"},
    {117, "Request for selected organ message received"},
    {118, "Request for selected layer message received"},
    {119, "Request for Zephron reset received"},
    {120, "Request to toggle AR button received"},
    {121, "Request to toggle avatar visibility received"},
    {122, "Set organ visibility message received"},
    {123, "Request for performance stats received"},
    {124, "Request for selection tutorial received"},
    {125, "Request for zoom tutorial received"},
};

// One message and everything it should cause. The last two members have defaults so that rows can
// leave them out; a row that sets zoomReceiver must give host as well, because the values are
// filled in order.
struct HandlerCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique within its suite.
    const char* name;
    int id;
    // When this is empty, Send makes no data call, and the handler still runs with an empty
    // string.
    std::string param;
    Lines logs;    // the log records after the two received lines
    Lines events;  // the events raised
    // Id and text of each call back to the host, in order; the default expects no reply at all.
    Calls host = {};
    bool zoomReceiver = true;
};

class Handlers : public BridgeFixture, public ::testing::WithParamInterface<HandlerCase> {};

// The recorder subscribes before the message is sent, as an event raised without a subscriber
// would leave no trace. All three results are compared whole, so an extra record, event or reply
// fails the case just as a missing one does.
TEST_P(Handlers, ParseValidateAndRaise) {
    const HandlerCase& c = GetParam();
    EventRecorder recorder(c.zoomReceiver);
    Send(c.id, c.param);
    const Lines lines = LogLines();
    // Fatal, because the lines below index the first two records.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "info: Zephron received call with enum: " + std::to_string(c.id));
    EXPECT_EQ(lines[1], "info: " + kReceivedLines.at(c.id));
    // Leaves out the two received lines, so a row lists just the records that its own parameter
    // causes.
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), c.logs);
    EXPECT_EQ(recorder.Raised(), c.events);
    EXPECT_EQ(m_Host.Calls(), c.host);
}

const std::string kRed = "(1,0,0,1)";
// The fallback for a colour text that cannot be parsed: the organ stays in the map with this
// colour.
const std::string kWhite = "(1,1,1,1)";

// A reply to the host is logged too, as a single info record with the id, a line break and the
// text. In the zoom cases code 1 stands for parameters that were refused and 2 for an event that
// nobody subscribed to.
std::string ZoomReply(int code) { return fmt::format("info: Calling native function: 10\n{}", code); }

// Messages 101 and 104 take their text whole, so "m;9" stays one id. Messages 102 and 103 want
// exactly two fields, which means that a path with a semicolon is refused: "m1;/a;b" splits into
// three. A progress value that is not a number does not refuse the message; it is logged, replaced
// by 0 and the event is still raised.
INSTANTIATE_TEST_SUITE_P(
    Free, Handlers,
    ::testing::Values(
        HandlerCase{"MessageWhole", 101, "hello;x:y", {}, {"NativeMessage(hello;x:y)"}},
        HandlerCase{"MessageEmpty", 101, "", {}, {"NativeMessage()"}},
        HandlerCase{"ProgressRaises", 102, "m1;45.5", {}, {"ARAssetDLProgress(m1,45.5)"}},
        HandlerCase{"ProgressBadFloatDefaultsToZero",
                    102,
                    "m1;abc",
                    {"error: Invalid float param sent for enum 102, abc. Defaulting to 0"},
                    {"ARAssetDLProgress(m1,0)"}},
        HandlerCase{"ProgressOneField", 102, "m1", {"error: Invalid params sent for enum 102, m1"}, {}},
        HandlerCase{"ProgressThreeFields", 102, "m1;2;3", {"error: Invalid params sent for enum 102, m1;2;3"}, {}},
        HandlerCase{"ProgressEmpty", 102, "", {"error: Invalid params sent for enum 102, "}, {}},
        HandlerCase{"CompleteRaises", 103, "m1;/data/a.bin", {}, {"ARAssetDLComplete(m1,/data/a.bin)"}},
        HandlerCase{"CompletePathWithSemicolon", 103, "m1;/a;b", {"error: Invalid params sent for enum 103, m1;/a;b"}, {}},
        HandlerCase{"FailWhole", 104, "m;9", {}, {"ARAssetDLFail(m;9)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refusal logs an error and then sends a reply under id 10, while a zoom that is raised sends
// none from here. White space around a field and group separators are accepted, so "1,000.5" is
// 1000.5, but an integer field may not have decimals: "2.0" fails. The duration must fit a finite
// float, which 1e39 does not, as the largest is about 3.4e38. Negative and large numbers go
// through unchecked. An empty text counts as one field, hence "got 1".
INSTANTIATE_TEST_SUITE_P(
    Zoom, Handlers,
    ::testing::Values(
        HandlerCase{"Raises", 110, "2;1;1.5", {}, {"ZoomtoObject(2,1,1.5)"}},
        HandlerCase{"NoRangeCheck", 110, "-7;99;-2", {}, {"ZoomtoObject(-7,99,-2)"}},
        HandlerCase{"WhiteSpaceAndGroups", 110, " 2 ; 1 ;1,000.5 ", {}, {"ZoomtoObject(2,1,1000.5)"}},
        HandlerCase{"TwoFields",
                    110,
                    "2;1.5",
                    {"error: Param error: Expected three params for zoom to object but got 2. Raw string: 2;1.5", ZoomReply(1)},
                    {},
                    {{10, "1"}}},
        HandlerCase{"Empty",
                    110,
                    "",
                    {"error: Param error: Expected three params for zoom to object but got 1. Raw string: ", ZoomReply(1)},
                    {},
                    {{10, "1"}}},
        HandlerCase{"ObjectNotInteger",
                    110,
                    "2.0;1;1.5",
                    {"error: Param error: Could not parse params for zoom to object. Raw string: 2.0;1;1.5", ZoomReply(1)},
                    {},
                    {{10, "1"}}},
        HandlerCase{"DurationBeyondFloat",
                    110,
                    "2;1;1e39",
                    {"error: Param error: Could not parse params for zoom to object. Raw string: 2;1;1e39", ZoomReply(1)},
                    {},
                    {{10, "1"}}},
        HandlerCase{"DurationNaN",
                    110,
                    "2;1;NaN",
                    {"error: Param error: Could not parse params for zoom to object. Raw string: 2;1;NaN", ZoomReply(1)},
                    {},
                    {{10, "1"}}},
        HandlerCase{"NoReceiver",
                    110,
                    "2;1;1.5",
                    {"error: No Zephron receivers for ZoomToObject event", ZoomReply(2)},
                    {},
                    {{10, "2"}},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The layer is not checked against its enumeration, so 9 and -1 are raised, while gender accepts
// just 0 and 1. 2147483648 is one more than a 32-bit integer holds and fails to parse. For bounds
// the order of checks shows in the messages: empty text first, then the number of fields, then the
// floats. A single space is not empty and is reported as one field, and the separator at the end
// of "0.1;0.8;" adds an empty third field.
INSTANTIATE_TEST_SUITE_P(
    LayerBoundsGender, Handlers,
    ::testing::Values(
        HandlerCase{"LayerAnyInteger", 111, "9", {}, {"LayerSelect(9)"}},
        HandlerCase{"LayerPadded", 111, " -1 ", {}, {"LayerSelect(-1)"}},
        HandlerCase{"LayerEmpty", 111, "", {"error: LayerSelected error, Could not parse param to int: "}, {}},
        HandlerCase{"LayerDecimal", 111, "1.0", {"error: LayerSelected error, Could not parse param to int: 1.0"}, {}},
        HandlerCase{"LayerTooLarge",
                    111,
                    "2147483648",
                    {"error: LayerSelected error, Could not parse param to int: 2147483648"},
                    {}},
        HandlerCase{"DeselectIgnoresParam", 112, "junk", {}, {"DeSelectOrgan()"}},
        HandlerCase{"BoundsRaise", 113, "0.1;0.8", {}, {"SetAvatarBounds(0.1,0.8)"}},
        HandlerCase{"BoundsEmpty", 113, "", {"error: Param error: Bounds command is empty"}, {}},
        HandlerCase{"BoundsTrailingSeparator",
                    113,
                    "0.1;0.8;",
                    {"error: Param error: Expected two params but got 3. Raw string: 0.1;0.8;"},
                    {}},
        HandlerCase{"BoundsWhiteSpaceOnly",
                    113,
                    " ",
                    {"error: Param error: Expected two params but got 1. Raw string:  "},
                    {}},
        HandlerCase{"BoundsNotFloat",
                    113,
                    "0.1;x",
                    {"error: Param error: Expected two float params but could not parse. Raw string: 0.1;x"},
                    {}},
        HandlerCase{"BoundsInfinity",
                    113,
                    "Infinity;0.5",
                    {"error: Param error: Expected two float params but could not parse. Raw string: Infinity;0.5"},
                    {}},
        HandlerCase{"GenderFemale", 114, "1", {}, {"SetAvatarGender(Female)"}},
        HandlerCase{"GenderMale", 114, " 0", {}, {"SetAvatarGender(Male)"}},
        HandlerCase{"GenderEmpty", 114, "", {"error: Param error: Set avatar gender command is empty"}, {}},
        HandlerCase{"GenderNotInteger",
                    114,
                    "x",
                    {"error: Param error: Expected one int param but could not parse. Raw string: x"},
                    {}},
        HandlerCase{"GenderOutOfEnum", 114, "2", {"error: Param error: integer is not valid for Gender enum: 2"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad pair is skipped and the good ones still go out in one event, but a repeated organ ends the
// call before any event. In "2:FF0000;x:00FF00;20:0000FF;5" only heart survives; 20 and 5 are
// logged, while x is dropped without a record, though the visibility message does log such a key.
// Parts after a second colon are ignored. Eight hex digits carry alpha last: 80 is 128, so
// 128/255. Visibility is on for positive numbers: 2 shows, 0 and -5 hide. If no pair is left, an
// error replaces the event.
INSTANTIATE_TEST_SUITE_P(
    OrganMaps, Handlers,
    ::testing::Values(
        HandlerCase{"ColourOne", 115, "2:FF0000", {}, {"SetOrganColour{heart:" + kRed + "}"}},
        HandlerCase{"ColourSkipsBadPairs",
                    115,
                    "2:FF0000;x:00FF00;20:0000FF;5",
                    {"error: Param error: integer is not valid for Organ enum: 20",
                     "error: Param error: invalid pair given for organ map: 5. Full param is 2:FF0000;x:00FF00;20:0000FF;5"},
                    {"SetOrganColour{heart:" + kRed + "}"}},
        HandlerCase{"ColourRepeatedOrganFailsTheCall",
                    115,
                    "2:FF0000;2:00FF00",
                    {"error: An organ was given twice in one organ map: heart"},
                    {}},
        HandlerCase{"ColourEmpty", 115, "", {"error: Param error: Set organ colours command is empty"}, {}},
        HandlerCase{"ColourBadHexIsWhite",
                    115,
                    "3:zz",
                    {"exception: Colour text is shorter than six characters: \"zz\"",
                     "error: Failed to parse colour hex: zz"},
                    {"SetOrganColour{lungs:" + kWhite + "}"}},
        HandlerCase{"ColourNoValidPair",
                    115,
                    "x:FF0000",
                    {"error: No organ/colour pairs found in param: x:FF0000"},
                    {}},
        HandlerCase{"ColourNegativeOrgan",
                    115,
                    "-1:FF0000",
                    {"error: Param error: integer is not valid for Organ enum: -1",
                     "error: No organ/colour pairs found in param: -1:FF0000"},
                    {}},
        HandlerCase{"ColourExtraPartsIgnoredAndNoneAccepted",
                    115,
                    "14:#00FF00:junk; 0 :0x0000FF80",
                    {},
                    {"SetOrganColour{none:(0,1,0,1),brain:(0,0,1," + fmt::format("{}", 128 / 255.0f) + ")}"}},
        HandlerCase{"ColourLongPairs",
                    115,
                    "  2  :#FF0000;   3:0x00FF00:ignored:also;4:0000FF;0000000000009:ffffff",
                    {},
                    {"SetOrganColour{heart:(1,0,0,1),lungs:(0,1,0,1),stomach:(0,0,1,1),bladder:(1,1,1,1)}"}},
        HandlerCase{"ColourSeparatorsAtEveryOffset",
                    115,
                    "12345678:FF0000;1234567:00FF00;5:0000FF;;",
                    {"error: Param error: integer is not valid for Organ enum: 12345678",
                     "error: Param error: integer is not valid for Organ enum: 1234567",
                     "error: Param error: invalid pair given for organ map: . Full param is 12345678:FF0000;1234567:00FF00;5:0000FF;;",
                     "error: Param error: invalid pair given for organ map: . Full param is 12345678:FF0000;1234567:00FF00;5:0000FF;;"},
                    {"SetOrganColour{liver:(0,0,1,1)}"}},
        HandlerCase{"VisibilityMap", 122, "3:2;4:0;14:1", {}, {"SetOrganVisibility{lungs:1,stomach:0,none:1}"}},
        HandlerCase{"VisibilityNegativeIsHidden", 122, "3:-5", {}, {"SetOrganVisibility{lungs:0}"}},
        HandlerCase{"VisibilityOnlySeparator",
                    122,
                    ";",
                    {"error: Param error: invalid pair given for organ map: . Full param is ;",
                     "error: Param error: invalid pair given for organ map: . Full param is ;",
                     "error: No organ/visibility pairs found in param: ;"},
                    {}},
        HandlerCase{"VisibilityBadParts",
                    122,
                    "x:1;3:y;3:1",
                    {"error: Param error: Expected integer for organ enum ID, but got: x",
                     "error: Param error: Expected integer for organ visibility, but got: y"},
                    {"SetOrganVisibility{lungs:1}"}},
        HandlerCase{"VisibilityRepeatedOrganFailsTheCall",
                    122,
                    "3:1;3:0",
                    {"error: An organ was given twice in one organ map: lungs"},
                    {}},
        HandlerCase{"VisibilityOutOfRange",
                    122,
                    "15:1",
                    {"error: Param error: integer is not valid for Organ enum: 15",
                     "error: No organ/visibility pairs found in param: 15:1"},
                    {}},
        HandlerCase{"VisibilityEmpty", 122, "", {"error: Param error: Set organ visibility command is empty"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// These messages ignore their parameter, so junk such as "x" or "7" changes nothing. The request
// for the selected organ is answered with a reply and not with a recorded event: 14 is none, the
// value that SetUp selects.
INSTANTIATE_TEST_SUITE_P(
    NoParams, Handlers,
    ::testing::Values(HandlerCase{"ResetOrgans", 116, "x", {}, {"ResetOrganColour()"}},
                      HandlerCase{"SelectedOrgan", 117, "x", {"info: Calling native function: 16\n14"}, {}, {{16, "14"}}},
                      HandlerCase{"SelectedLayer", 118, "", {}, {"RequestSelectedLayer()"}},
                      HandlerCase{"Reset", 119, "", {}, {"RequestZephronReset()"}},
                      HandlerCase{"Performance", 123, "7", {}, {"RequestPerformance()"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The integer 1 alone means true; 2 and -1 are valid integers and raise the event with false. Text
// that is not an integer, such as "true" or "1.0", is refused with an error and raises nothing, so
// it does not count as false.
INSTANTIATE_TEST_SUITE_P(
    Flags, Handlers,
    ::testing::Values(
        HandlerCase{"ARButtonOne", 120, "1", {}, {"RequestSetARButton(true)"}},
        HandlerCase{"ARButtonPaddedOne", 120, "  1 ", {}, {"RequestSetARButton(true)"}},
        HandlerCase{"ARButtonTwo", 120, "2", {}, {"RequestSetARButton(false)"}},
        HandlerCase{"ARButtonText", 120, "true", {"error: Param error: expected integer for setting AR button enabled"}, {}},
        HandlerCase{"ARButtonEmpty", 120, "", {"error: Param error: AR button command is empty"}, {}},
        HandlerCase{"AvatarOne", 121, "1", {}, {"RequestHideAvatar(true)"}},
        HandlerCase{"AvatarZero", 121, "0", {}, {"RequestHideAvatar(false)"}},
        HandlerCase{"AvatarText", 121, "1.0", {"error: Param error: expected integer for setting avatar visibility"}, {}},
        HandlerCase{"AvatarEmpty", 121, "", {"error: Param error: avatar visibility command is empty"}, {}},
        HandlerCase{"ZoomTutorialOne", 125, "1", {}, {"RequestZoomTutorial(true)"}},
        HandlerCase{"ZoomTutorialMinusOne", 125, "-1", {}, {"RequestZoomTutorial(false)"}},
        HandlerCase{"ZoomTutorialText",
                    125,
                    "x",
                    {"error: Param error: expected integer for setting zoom tutorial state"},
                    {}},
        HandlerCase{"ZoomTutorialEmpty", 125, "", {"error: Param error: zoom tutorial command is empty"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first field decides how much of the rest is read. Anything but 1, such as 0 or 2, ends the
// tutorial with none, and "2;99" passes because the 99 is not looked at. With 1 a second field is
// required and a third is ignored. The body part is first checked against the enumeration, where
// 15 fails, and then against the organs the tutorial takes, where joints, bones and none fail.
INSTANTIATE_TEST_SUITE_P(
    SelectionTutorial, Handlers,
    ::testing::Values(
        HandlerCase{"EndOnZero", 124, "0", {}, {"RequestSelectionTutorial(false,none)"}},
        HandlerCase{"EndIgnoresRest", 124, "2;99", {}, {"RequestSelectionTutorial(false,none)"}},
        HandlerCase{"StartHeart", 124, "1;2", {}, {"RequestSelectionTutorial(true,heart)"}},
        HandlerCase{"StartIgnoresThirdField", 124, "1;2;7", {}, {"RequestSelectionTutorial(true,heart)"}},
        HandlerCase{"StartProstate", 124, "1;10", {}, {"RequestSelectionTutorial(true,prostate)"}},
        HandlerCase{"Empty", 124, "", {"error: Param error: selection tutorial command is empty"}, {}},
        HandlerCase{"StateNotInteger",
                    124,
                    "x;2",
                    {"error: Param error: expected integer for setting selection tutorial state"},
                    {}},
        HandlerCase{"StartWithoutBodyPart",
                    124,
                    "1",
                    {"error: Param error: Incorrect number of params for selection tutorial request, expected two. Raw string: 1"},
                    {}},
        HandlerCase{"BodyPartNotInteger",
                    124,
                    "1;y",
                    {"error: Param error: expected integer for body part ID in selection tutorial state"},
                    {}},
        HandlerCase{"BodyPartOutOfRange", 124, "1;15", {"error: Param error: integer is not valid for Organ enum: 15"}, {}},
        HandlerCase{"Joints", 124, "1;11", {"error: Param error: organ is not valid for selection tutorial: joints"}, {}},
        HandlerCase{"Bones", 124, "1;12", {"error: Param error: organ is not valid for selection tutorial: bones"}, {}},
        HandlerCase{"None", 124, "1;14", {"error: Param error: organ is not valid for selection tutorial: none"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply has to reach the host before the slot runs, so the slot notes how many host calls it
// can see. The start value 99 tells a slot that never ran from one that ran too early and saw 0.
TEST_F(BridgeFixture, SelectedOrganRequestRepliesThenCallsTheSlot) {
    KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::heart;
    std::size_t callsSeenBySlot = 99;
    ARAPI::OnRequestSelectedOrganEvent = [&] { callsSeenBySlot = m_Host.Calls().size(); };
    Send(ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, "");
    EXPECT_EQ(m_Host.Calls(), (Calls{{16, "2"}}));
    EXPECT_EQ(callsSeenBySlot, 1u);
    // Assigning replaces the slot's content.
    int second = 0;
    ARAPI::OnRequestSelectedOrganEvent = [&] { ++second; };
    Send(ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, "");
    // The first callable would have seen two host calls by now, so a value still at 1 shows that
    // it did not run again.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(callsSeenBySlot, 1u);
}

// Layer subscribers are dropped before the reset event is raised, so code that handles the reset
// may subscribe again without losing its new subscription. Whatever wants layer messages after a
// reset has to subscribe anew.
TEST_F(BridgeFixture, ResetEmptiesLayerSubscribersFirst) {
    int layerCalls = 0;
    int resetCalls = 0;
    // Two different owners are used, so the reset has to empty the whole list and not just the
    // entries of one owner.
    ARAPI::OnLayerSelectEvent.Subscribe(&layerCalls, [&](ARAPI::LayerType) { ++layerCalls; });
    ARAPI::OnLayerSelectEvent.Subscribe(&resetCalls, [&](ARAPI::LayerType) { ++layerCalls; });
    std::size_t layerSubscribersDuringReset = 99;
    ARAPI::OnRequestZephronResetEvent.Subscribe(&resetCalls, [&] {
        ++resetCalls;
        layerSubscribersDuringReset = ARAPI::OnLayerSelectEvent.Count();
    });
    Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, "");
    EXPECT_EQ(resetCalls, 1);
    EXPECT_EQ(layerSubscribersDuringReset, 0u);
    ARAPI::OnRequestZephronResetEvent.Clear();
    Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, "");  // no component handles it: still emptied
    EXPECT_EQ(ARAPI::OnLayerSelectEvent.Count(), 0u);
    // The layer is valid and the message is handled as usual; the count stays 0 because nobody is
    // subscribed any more.
    Send(ARAPI::NATIVE_ON_LAYER_SELECT, "1");
    EXPECT_EQ(layerCalls, 0);
}

// Keeps a copy of the map from each of two messages. If one map were filled again and again, the
// second would hold heart and lungs and count 2.
TEST_F(BridgeFixture, EachOrganMapIsFreshPerMessage) {
    std::vector<ARAPI::OrganColourMap> kept;
    ARAPI::OnSetOrganColourEvent.Subscribe(&kept, [&](const ARAPI::OrganColourMap& m) { kept.push_back(m); });
    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, "2:FF0000");
    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, "3:00FF00");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Count(), 1u);
    EXPECT_TRUE(kept[0].Contains(ARAPI::BodyParts::heart));
    EXPECT_EQ(kept[1].Count(), 1u);
    EXPECT_TRUE(kept[1].Contains(ARAPI::BodyParts::lungs));
}

// The cuts fall inside a hex colour and between an organ and its colon, so no chunk can be parsed
// alone. Joined they read "2:FF0000;3:00FF00", and the single event shows that parsing waits for
// the end call.
TEST_F(BridgeFixture, ChunkedColourMessageMatchesOneChunk) {
    EventRecorder recorder;
    // The start call carries the message id as text; the chunks that follow belong to it until the
    // end call, which has no argument.
    Call(CommunicationManager::START_RECEIVE_NATIVE_CALL, "115");
    for (const char* chunk : {"2:FF", "00", "00;3", ":00FF00"}) Call(CommunicationManager::RECEIVE_NATIVE_CALL_DATA, chunk);
    Call(CommunicationManager::END_RECEIVE_NATIVE_CALL);
    EXPECT_EQ(recorder.Raised(), Lines{"SetOrganColour{heart:(1,0,0,1),lungs:(0,1,0,1)}"});
}

// Every kind of bad pair counts towards the ten listed; a short map is quoted whole
// in the count's line; ten bad pairs or fewer read as they always did.
TEST_F(BridgeFixture, BadPairsAfterTheTenthAreCounted) {
    struct Case {
        std::int32_t id;
        std::string param;
        std::size_t lines;      // error lines
        std::string countLine;  // the last but one error line, or the last when the map had good pairs
    };
    std::string mixed;
    // Each round adds four bad pairs of different kinds: a key that is no integer, a key outside
    // the enumeration, an empty pair and a bad visibility. Four rounds make 16, so ten are listed,
    // 6 are counted, and the ten lines plus the count make 11.
    for (int i = 0; i < 4; ++i) mixed += "x:1;99:1;;3:y;";
    const std::vector<Case> cases = {
        {ARAPI::NATIVE_SET_ORGAN_VISIBILITY, mixed + "2:1", 11,
         "Param error: 6 more bad pairs in the organ map are not listed. Full param is " + mixed + "2:1"},
        {ARAPI::NATIVE_SET_ORGAN_COLOURS, std::string(11, ';') + "2:FF0000", 11,
         "Param error: 1 more bad pair in the organ map is not listed. Full param is " + std::string(11, ';') +
             "2:FF0000"},
        {ARAPI::NATIVE_SET_ORGAN_VISIBILITY, std::string(9, ';') + "2:1", 9, ""},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps errors of the previous one out of the count.
        Engine::LogCapture log;
        Send(c.id, c.param);
        const std::vector<std::string> errors = log.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), c.lines) << c.param;
        // Each of these maps ends with a good pair, so no "no pairs" line follows and the last
        // error is the count or, with nine bad pairs, the ninth of them.
        if (!c.countLine.empty()) EXPECT_EQ(errors.back(), c.countLine) << c.param;
        else EXPECT_EQ(errors.back(), "Param error: invalid pair given for organ map: . Full param is " + c.param);
    }
    // Ten megabytes of bad pairs: a few lines, however many pairs.
    std::string flood;
    while (flood.size() < (10u << 20)) flood += ";:,;";
    // The flood consists of empty pairs and ":," pairs in turn, so there is no good pair for
    // either message.
    for (const std::int32_t id : {ARAPI::NATIVE_SET_ORGAN_COLOURS, ARAPI::NATIVE_SET_ORGAN_VISIBILITY}) {
        Engine::LogCapture log;
        Send(id, flood);
        // Ten listed pairs, one count and one "no pairs" line.
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 12u) << id;
        std::size_t bytes = 0;
        for (const std::string& line : log.Texts()) bytes += line.size();
        // Lines that quote about a thousand characters each stay far below this limit, while a
        // single full copy of the map would add over ten million bytes.
        EXPECT_LT(bytes, 40000u);
    }
}

// Host text in a log line is an excerpt: the first thousand characters, then "…" and
// the length. An organ map of many bad pairs logs a line for each of the first ten,
// quoting the map in part, and one line that counts the others, so its cost is a
// scan of the map, not a line per pair.
TEST_F(BridgeFixture, LongHostTextIsQuotedInPart) {
    for (const std::int32_t id : {ARAPI::NATIVE_SET_ORGAN_COLOURS, ARAPI::NATIVE_SET_ORGAN_VISIBILITY}) {
        const std::string separators(20000, ';');
        Engine::LogCapture log;
        Send(id, separators);
        const std::vector<std::string> errors = log.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 12u) << id;  // ten bad pairs, the count of the rest, then "no pairs"
        // The number in brackets is the length of the whole text, not of the part left out: 20000,
        // not 19000.
        const std::string quoted = std::string(1000, ';') + "\u2026 (20000 characters)";
        EXPECT_EQ(errors.front(), "Param error: invalid pair given for organ map: . Full param is " + quoted);
        EXPECT_EQ(errors[9], errors.front());
        // The other 19,991 of its 20,001 pairs are counted, and the map quoted by its length alone.
        EXPECT_EQ(errors[10], "Param error: 19991 more bad pairs in the organ map are not listed. Full param is "
                              "\u2026 (20000 characters)");
        // Unlike the count line before it, this one quotes the first thousand characters again.
        EXPECT_EQ(errors.back(), fmt::format("No organ/{} pairs found in param: {}",
                                             id == ARAPI::NATIVE_SET_ORGAN_COLOURS ? "colour" : "visibility", quoted));
    }
    // This capture runs on over the messages below, so they look for a line with Contains and do
    // not compare the whole log.
    Engine::LogCapture log;
    // Without a separator the text is one pair and also the whole map, so the line quotes it twice
    // and shortens each quote on its own.
    const std::string longPair(5000, 'x');
    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, longPair);
    const std::string quoted = std::string(1000, 'x') + "\u2026 (5000 characters)";
    EXPECT_TRUE(log.Contains("Param error: invalid pair given for organ map: " + quoted + ". Full param is " + quoted));
    // Just the bad field is quoted, so the length given is 5000 and not the 5006 of the whole
    // parameter.
    Send(ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "asset;" + longPair);  // a field on its own (found by fuzzing)
    EXPECT_TRUE(log.Contains("Invalid float param sent for enum 102, " + quoted + ". Defaulting to 0"));
    Send(ARAPI::NATIVE_ZOOM_TO_OBJECT, longPair);
    EXPECT_TRUE(log.Contains("Param error: Expected three params for zoom to object but got 1. Raw string: " + quoted));
    // Texts of normal size are quoted whole.
    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, "2;3:FF0000");
    EXPECT_TRUE(log.Contains("Param error: invalid pair given for organ map: 2. Full param is 2;3:FF0000"));
}

}  // namespace
}  // namespace BridgeTest
