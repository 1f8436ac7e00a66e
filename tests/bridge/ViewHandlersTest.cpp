// The handlers of the view messages (130 to 142): what each raises for a good
// parameter string, and for every kind of bad one its exact error line, its answer
// where the request expects one, and no event.
#include <gtest/gtest.h>

#include <map>

#include "BridgeFixture.h"
#include "bridge/ReducedMotion.h"
#include "bridge/ViewStateText.h"

namespace BridgeTest {
namespace {

using Calls = std::vector<RecordingHostLink::Call>;
using Lines = std::vector<std::string>;

// A small table of structures, as the scenes give the bridge theirs.
std::vector<ARAPI::StructureInfo> TestStructures() {
    using L = ARAPI::LayerType;
    using G = ARAPI::StructureGenders;
    using B = ARAPI::BodyParts;
    // The position in this list is the index that the events carry: Skin is 0, Heart 1, Lung_L 2,
    // Prostate 3, Biceps_Brachii_L 4 and Rib_03_R 5. Prostate is the one entry with a gender other
    // than Both, which gives the structure list test below a second value to tell apart. Adding or
    // moving an entry changes the text that test expects.
    return {{"Skin", L::Skin, G::Both, B::skin, "Skin"},
            {"Heart", L::Organ, G::Both, B::heart, "Heart"},
            {"Lung_L", L::Organ, G::Both, B::lungs, "Left Lung"},
            {"Prostate", L::Organ, G::Male, B::prostate, "Prostate"},
            {"Biceps_Brachii_L", L::Muscular_Superficial, G::Both, B::none, "Left Biceps Brachii"},
            {"Rib_03_R", L::Skeletal, G::Both, B::bones, "Right Rib 03"}};
}

// Turns an index from an event back into the name the parameter string used, so that expected
// lines can be read without knowing the table order. The index is not range checked, and -1 cast
// to size_t would be a huge subscript, so a caller that may hold a negative index has to test it
// first.
std::string Name(int structure) { return ARAPI::Structures()[static_cast<std::size_t>(structure)].name; }

// Writes every raise of the view events down as one line.
class ViewEventRecorder {
public:
    // With receivers set to false nothing is subscribed, so the handlers meet events without a
    // receiver and the row can check what they log and answer then. The lambdas hold this, so the
    // recorder must stay at one address while it is subscribed.
    explicit ViewEventRecorder(bool receivers = true) {
        if (!receivers) return;
        ARAPI::OnRequestViewStateEvent.Subscribe(this, [this] { Add("RequestViewState()"); });
        // A restored state may have no structure selected, which is a negative index. It is
        // written as "-" and kept away from Name.
        ARAPI::OnRestoreViewStateEvent.Subscribe(this, [this](const ViewState& s) {
            Add(fmt::format("RestoreViewState(layer {}, structure {})", static_cast<int>(s.layer),
                            s.structure >= 0 ? Name(s.structure) : "-"));
        });
        ARAPI::OnFocusStructureEvent.Subscribe(
            this, [this](int s, int style, float seconds) { Add(fmt::format("FocusStructure({},{},{})", Name(s), style, seconds)); });
        // The comma goes before a pair when text already holds one, so there is none at the start
        // or the end. A map without pairs still adds the line "SetStructureColours{}", which tells
        // an event with an empty map from no event at all.
        ARAPI::OnSetStructureColoursEvent.Subscribe(this, [this](const ARAPI::StructureColourMap& m) {
            std::string text;
            for (const auto& [s, c] : m) text += fmt::format("{}{}:{}", text.empty() ? "" : ",", Name(s), Format(c));
            Add("SetStructureColours{" + text + "}");
        });
        // Pairs are written in the order in which the map gives them. The row with
        // "Heart:0;Skin:1" expects Heart first although Skin has the lower index, so the order of
        // the parameter string has to survive the handler.
        ARAPI::OnSetStructureVisibilityEvent.Subscribe(this, [this](const ARAPI::StructureFlagMap& m) {
            std::string text;
            for (const auto& [s, v] : m) text += fmt::format("{}{}:{}", text.empty() ? "" : ",", Name(s), v ? 1 : 0);
            Add("SetStructureVisibility{" + text + "}");
        });
        ARAPI::OnIsolateStructuresEvent.Subscribe(this, [this](const ARAPI::StructureList& list) {
            std::string text;
            for (int s : list) text += (text.empty() ? "" : ",") + Name(s);
            Add("IsolateStructures{" + text + "}");
        });
        // fmt writes a float as the shortest decimal text that reads back as the same value, so
        // 1.0f appears as "1" and 0.25f as "0.25". The expected lines depend on this form.
        ARAPI::OnSetXRayEvent.Subscribe(this, [this](float level) { Add(fmt::format("SetXRay({})", level)); });
        ARAPI::OnRequestCameraEvent.Subscribe(this, [this] { Add("RequestCamera()"); });
        // FormatCameraPose gives seven numbers and the seconds follow as the eighth, the same
        // layout as the parameter string of message 139. A good string should therefore come back
        // unchanged between the brackets.
        ARAPI::OnSetCameraEvent.Subscribe(this, [this](const ARAPI::CameraPose& p, float seconds) {
            Add(fmt::format("SetCamera({};{})", ARAPI::FormatCameraPose(p), seconds));
        });
        ARAPI::OnRequestPictureEvent.Subscribe(this, [this](int w, int h) { Add(fmt::format("RequestPicture({},{})", w, h)); });
        ARAPI::OnStepViewEvent.Subscribe(this, [this](ARAPI::ViewStep step) {
            Add(fmt::format("StepView({})", ARAPI::ViewStepName(step)));
        });
        // The switch is read while the event is being raised, not after Send has returned. The
        // expected "switch 1" for "1" thus proves that the handler sets ReducedMotion before it
        // tells the receivers, who may ask for it at once.
        ARAPI::OnSetReducedMotionEvent.Subscribe(this, [this](bool on) {
            Add(fmt::format("SetReducedMotion({}, switch {})", on ? 1 : 0, ReducedMotion::On() ? 1 : 0));
        });
    }
    // A copy would not be subscribed itself, and its destructor would clear the events that the
    // first recorder still listens to.
    ViewEventRecorder(const ViewEventRecorder&) = delete;
    ViewEventRecorder& operator=(const ViewEventRecorder&) = delete;
    // The events outlive the test, and a subscription left behind would call a recorder that no
    // longer exists. An event added to the constructor needs its Clear here too.
    ~ViewEventRecorder() {
        ARAPI::OnRequestViewStateEvent.Clear();
        ARAPI::OnRestoreViewStateEvent.Clear();
        ARAPI::OnFocusStructureEvent.Clear();
        ARAPI::OnSetStructureColoursEvent.Clear();
        ARAPI::OnSetStructureVisibilityEvent.Clear();
        ARAPI::OnIsolateStructuresEvent.Clear();
        ARAPI::OnSetXRayEvent.Clear();
        ARAPI::OnRequestCameraEvent.Clear();
        ARAPI::OnSetCameraEvent.Clear();
        ARAPI::OnRequestPictureEvent.Clear();
        ARAPI::OnStepViewEvent.Clear();
        ARAPI::OnSetReducedMotionEvent.Clear();
    }
    // The reference is good for as long as the recorder lives. The lines stand in the order of the
    // raises, so comparing the whole vector also checks the order and the number of events.
    const Lines& Raised() const { return m_Raised; }

private:
    void Add(std::string line) { m_Raised.push_back(std::move(line)); }
    Lines m_Raised;
};

// Message number to the text logged on receipt, without the "info: " that the test puts in front.
// A row with a number that is not a key here makes at() throw, which fails that row, so a new
// message needs its entry first.
const std::map<int, std::string> kReceivedLines = {
    {130, "Request for view state received"},      {131, "Restore view state message received"},
    {132, "Request for structures received"},      {133, "Focus structure message received"},
    {134, "Set structure colours message received"}, {135, "Set structure visibility message received"},
    {136, "Isolate structures message received"},  {137, "Set x-ray message received"},
    {138, "Request for camera received"},          {139, "Set camera message received"},
    {140, "Request for picture received"},         {141, "View step message received"},
    {142, "Set reduced motion message received"},
};

// One row of the tables below, filled in by position. The last two members have defaults, so a row
// for a message without an answer can stop after events. To set receivers a row must also write
// host, if need be as {}.
struct ViewCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores,
    // and must differ from the other names in its suite.
    const char* name;
    int id;
    std::string param;
    Lines errors;   // the error lines after the received line
    Lines events;   // the events raised
    // Left empty, it demands that the host gets no call at all. That is the rule for the messages
    // whose failures are just logged, such as 134 to 137.
    Calls host = {};  // the answers
    bool receivers = true;
};

// BridgeFixture is already a googletest fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class ViewHandlers : public BridgeFixture, public ::testing::WithParamInterface<ViewCase> {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        // Set again for each row, because the table is shared by the whole program and another
        // test, such as the one for the structure list, may have left it empty.
        ARAPI::SetStructures(TestStructures());
    }
};

// Runs one row: it sends the message, then compares the log, the raised events and the calls to
// the host with what the row lists. All three are compared in full, so something extra fails the
// row just as something missing does.
TEST_P(ViewHandlers, CheckTheWholeParameterStringThenRaise) {
    const ViewCase& c = GetParam();
    // Has to exist before Send, since the handler raises its event during that call. It also
    // unsubscribes at the end of the test, even when an ASSERT leaves early.
    ViewEventRecorder recorder(c.receivers);
    Send(c.id, c.param);
    Lines lines = LogLines();
    // An ASSERT, because the next lines read the first two elements and must not run on a shorter
    // log.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "info: Zephron received call with enum: " + std::to_string(c.id));
    EXPECT_EQ(lines[1], "info: " + kReceivedLines.at(c.id));
    Lines errors;
    // The first two lines are checked above, so the search starts at the third. rfind with
    // position 0 is a test for a prefix. Lines about native calls are dropped here, and whatever
    // else was logged counts as an error line, so an unexpected info line also fails the row.
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (lines[i].rfind("info: Calling native function: ", 0) != 0) errors.push_back(lines[i]);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(recorder.Raised(), c.events);
    EXPECT_EQ(m_Host.Calls(), c.host);
}

// The answer to a bad parameter string for messages 133 and 139. The same response carries "2"
// when the string was good but nobody was subscribed, so the host can tell the two apart.
const Calls kInvalid = {{ARAPI::ZEPHRON_ZOOM_RESPONSE, "1"}};
const Calls kNoReceiver = {{ARAPI::ZEPHRON_ZOOM_RESPONSE, "2"}};
// Restoring has one answer for both failures: a text that could not be read and an event without a
// receiver.
const Calls kRefused = {{ARAPI::ZEPHRON_VIEW_STATE_RESTORED, "1"}};
// Shared by the refused sizes and the viewer without a renderer, so a host waiting for a picture
// gets an answer in either case.
const Calls kNoPicture = {{ARAPI::ZEPHRON_PICTURE, ""}};

// A state of version 1 naming the structures of the test table.
const std::string kState =
    "v1;gender=0;layer=2;organ=14;structure=Biceps_Brachii_L;organs=-;colours=;hidden=Heart;isolated=;xray=1;"
    "camera=0,0,-3,1,0,0,0;avatar=1,0,0,0;held=;groups=;look=Avatar_Muscle,1,0,0,1,0,1,1,1,1,2000,0,1,1,0,0";

// The fields are name, style and seconds. Numbers are read leniently: " 0 " is 0 and "1,000" is
// 1000. The name must match exactly, so " Heart" is unknown. Styles 0 and 3 pass while -1 and 4
// are refused. NaN is refused as unreadable and not as a negative time, and a duration of 0 is
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Focus, ViewHandlers,
    ::testing::Values(
        ViewCase{"Raises", 133, "Lung_L;2;1.5", {}, {"FocusStructure(Lung_L,2,1.5)"}},
        ViewCase{"NumbersAsEverywhere", 133, "Heart; 0 ;1,000", {}, {"FocusStructure(Heart,0,1000)"}},
        ViewCase{"NoTime", 133, "Skin;3;0", {}, {"FocusStructure(Skin,3,0)"}},
        ViewCase{"TwoFields", 133, "Heart;2",
                 {"error: Param error: Expected three params for focus structure but got 2. Raw string: Heart;2"}, {}, kInvalid},
        ViewCase{"Empty", 133, "",
                 {"error: Param error: Expected three params for focus structure but got 1. Raw string: "}, {}, kInvalid},
        ViewCase{"UnknownName", 133, "Spleen;2;1", {"error: Param error: No structure named: Spleen"}, {}, kInvalid},
        ViewCase{"NameWithSpace", 133, " Heart;2;1", {"error: Param error: No structure named:  Heart"}, {}, kInvalid},
        ViewCase{"StyleNotInteger", 133, "Heart;x;1",
                 {"error: Param error: Could not parse params for focus structure. Raw string: Heart;x;1"}, {}, kInvalid},
        ViewCase{"SecondsNaN", 133, "Heart;2;NaN",
                 {"error: Param error: Could not parse params for focus structure. Raw string: Heart;2;NaN"}, {}, kInvalid},
        ViewCase{"StyleTooHigh", 133, "Heart;4;1",
                 {"error: Param error: integer is not valid for camera transition style: 4"}, {}, kInvalid},
        ViewCase{"StyleNegative", 133, "Heart;-1;1",
                 {"error: Param error: integer is not valid for camera transition style: -1"}, {}, kInvalid},
        ViewCase{"NegativeSeconds", 133, "Heart;2;-0.5",
                 {"error: Param error: Focus duration must not be negative. Raw string: Heart;2;-0.5"}, {}, kInvalid},
        ViewCase{"NoReceiver", 133, "Heart;2;1", {"error: No Zephron receivers for FocusStructure event"}, {},
                 kNoReceiver, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries are split at ";" and pairs at ":". A trailing ";" therefore leaves one more entry
// without a name, which is refused. One bad entry refuses the whole string:
// "Heart:FF0000;Spleen:00FF00" raises nothing, although Heart was good. Hex digits may be lower
// case, and 80 is 128, so the channel is 128 / 255 = 0.5019608. Visibility takes exactly "1" or
// "0", without the spaces that numbers elsewhere may have. None of these messages answers the
// host.
INSTANTIATE_TEST_SUITE_P(
    Maps, ViewHandlers,
    ::testing::Values(
        ViewCase{"ColoursRaise", 134, "Heart:FF0000;Lung_L:00ff80", {},
                 {"SetStructureColours{Heart:(1,0,0,1),Lung_L:(0,1,0.5019608,1)}"}},
        ViewCase{"ColoursEmptyGivesEveryOwnColourBack", 134, "", {}, {"SetStructureColours{}"}},
        ViewCase{"ColourPairWithoutColour", 134, "Heart",
                 {"error: Param error: invalid pair given for structure map: Heart. Full param is Heart"}, {}},
        ViewCase{"ColourPairOfThreeParts", 134, "Heart:FF0000:1",
                 {"error: Param error: invalid pair given for structure map: Heart:FF0000:1. Full param is Heart:FF0000:1"}, {}},
        ViewCase{"ColourTrailingSeparator", 134, "Heart:FF0000;",
                 {"error: Param error: invalid pair given for structure map: . Full param is Heart:FF0000;"}, {}},
        ViewCase{"ColourUnknownName", 134, "Heart:FF0000;Spleen:00FF00", {"error: Param error: No structure named: Spleen"}, {}},
        ViewCase{"ColourShort", 134, "Heart:F00",
                 {"error: Param error: Expected a colour RRGGBB for structure Heart, but got: F00"}, {}},
        ViewCase{"ColourWithHash", 134, "Heart:#FF0000",
                 {"error: Param error: Expected a colour RRGGBB for structure Heart, but got: #FF0000"}, {}},
        ViewCase{"ColourNotHex", 134, "Heart:GG0000",
                 {"error: Param error: Expected a colour RRGGBB for structure Heart, but got: GG0000"}, {}},
        ViewCase{"ColourTwice", 134, "Heart:FF0000;Heart:00FF00", {"error: Param error: Structure given twice: Heart"}, {}},
        ViewCase{"VisibilityRaises", 135, "Heart:0;Skin:1", {}, {"SetStructureVisibility{Heart:0,Skin:1}"}},
        ViewCase{"VisibilityEmpty", 135, "", {"error: Param error: Set structure visibility command is empty"}, {}},
        ViewCase{"VisibilityTwo", 135, "Heart:2",
                 {"error: Param error: Expected 1 or 0 for the visibility of structure Heart, but got: 2"}, {}},
        ViewCase{"VisibilitySpaced", 135, "Heart: 1",
                 {"error: Param error: Expected 1 or 0 for the visibility of structure Heart, but got:  1"}, {}},
        ViewCase{"VisibilityWithoutValue", 135, "Skin:1;Heart",
                 {"error: Param error: invalid pair given for structure map: Heart. Full param is Skin:1;Heart"}, {}},
        ViewCase{"VisibilityUnknownName", 135, "Kidney_L:1", {"error: Param error: No structure named: Kidney_L"}, {}},
        ViewCase{"VisibilityTwice", 135, "Skin:1;Skin:0", {"error: Param error: Structure given twice: Skin"}, {}},
        ViewCase{"IsolateRaises", 136, "Heart;Rib_03_R", {}, {"IsolateStructures{Heart,Rib_03_R}"}},
        ViewCase{"IsolateEmptyEndsIt", 136, "", {}, {"IsolateStructures{}"}},
        ViewCase{"IsolateEmptyName", 136, "Heart;;Lung_L", {"error: Param error: No structure named: "}, {}},
        ViewCase{"IsolateUnknownName", 136, "Heart;Lung_R", {"error: Param error: No structure named: Lung_R"}, {}},
        ViewCase{"IsolateTwice", 136, "Heart;Lung_L;Heart", {"error: Param error: Structure given twice: Heart"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The x-ray level may be 1 itself, and spaces around it are ignored. 1e39 is beyond the largest
// float, about 3.4e38, so it is refused as unreadable before the limit of 1000 matters, while
// -2000 is readable and breaks that limit. A bad x-ray level or a camera request without a
// receiver is logged without an answer, but a failed set camera answers the host. The camera
// request raises its event whatever its parameter says.
INSTANTIATE_TEST_SUITE_P(
    XRayAndCamera, ViewHandlers,
    ::testing::Values(
        ViewCase{"XRayRaises", 137, "0.25", {}, {"SetXRay(0.25)"}},
        ViewCase{"XRayBounds", 137, " 1 ", {}, {"SetXRay(1)"}},
        ViewCase{"XRayEmpty", 137, "", {"error: Param error: X-ray command is empty"}, {}},
        ViewCase{"XRayNotFloat", 137, "half",
                 {"error: Param error: Expected one float param for x-ray but could not parse. Raw string: half"}, {}},
        ViewCase{"XRayTwoFields", 137, "0.5;1",
                 {"error: Param error: Expected one float param for x-ray but could not parse. Raw string: 0.5;1"}, {}},
        ViewCase{"XRayAboveOne", 137, "1.5", {"error: Param error: X-ray level must be from 0 to 1. Raw string: 1.5"}, {}},
        ViewCase{"XRayBelowZero", 137, "-0.1", {"error: Param error: X-ray level must be from 0 to 1. Raw string: -0.1"}, {}},
        ViewCase{"CameraRequest", 138, "ignored", {}, {"RequestCamera()"}},
        ViewCase{"CameraRequestWithoutReceiver", 138, "", {"error: No Zephron receivers for RequestCamera event"}, {}, {},
                 false},
        ViewCase{"SetCameraRaises", 139, "0;0.5;-1;10;20;0;180;0.5", {}, {"SetCamera(0;0.5;-1;10;20;0;180;0.5)"}},
        ViewCase{"SetCameraSeven", 139, "1;2;3;0;0;0;0",
                 {"error: Param error: Expected eight params for set camera but got 7. Raw string: 1;2;3;0;0;0;0"}, {}, kInvalid},
        ViewCase{"SetCameraNotFloat", 139, "1;2;3;0;0;0;0;x",
                 {"error: Param error: Could not parse params for set camera. Raw string: 1;2;3;0;0;0;0;x"}, {}, kInvalid},
        ViewCase{"SetCameraInfinite", 139, "1e39;2;3;0;0;0;0;1",
                 {"error: Param error: Could not parse params for set camera. Raw string: 1e39;2;3;0;0;0;0;1"}, {}, kInvalid},
        ViewCase{"SetCameraFarAway", 139, "0;0;-2000;0;0;0;0;1",
                 {"error: Param error: Camera position must be within 1000 of the origin. Raw string: 0;0;-2000;0;0;0;0;1"}, {},
                 kInvalid},
        ViewCase{"SetCameraNegativeSeconds", 139, "0;0;-2;0;0;0;0;-1",
                 {"error: Param error: Camera duration must not be negative. Raw string: 0;0;-2;0;0;0;0;-1"}, {}, kInvalid},
        ViewCase{"SetCameraWithoutReceiver", 139, "0;0;-2;0;0;0;0;1", {"error: No Zephron receivers for SetCamera event"},
                 {}, kNoReceiver, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ends of the range count as good, so 16 and 4096 pass while 15 and 4097 do not, and each
// side is checked for itself. "360.0" is refused because the sizes are read as integers. Without a
// receiver the log names the missing renderer, not the event as for the other messages.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ViewHandlers,
    ::testing::Values(
        ViewCase{"Raises", 140, "360;640", {}, {"RequestPicture(360,640)"}},
        ViewCase{"Smallest", 140, "16;4096", {}, {"RequestPicture(16,4096)"}},
        ViewCase{"OneField", 140, "360",
                 {"error: Param error: Expected two params for picture but got 1. Raw string: 360"}, {}, kNoPicture},
        ViewCase{"ThreeFields", 140, "360;640;1",
                 {"error: Param error: Expected two params for picture but got 3. Raw string: 360;640;1"}, {}, kNoPicture},
        ViewCase{"NotIntegers", 140, "360.0;640",
                 {"error: Param error: Expected two integer params for picture but could not parse. Raw string: 360.0;640"}, {},
                 kNoPicture},
        ViewCase{"TooSmall", 140, "15;640",
                 {"error: Param error: Picture size must be from 16 to 4096 pixels a side, but got 15x640"}, {}, kNoPicture},
        ViewCase{"TooLarge", 140, "360;4097",
                 {"error: Param error: Picture size must be from 16 to 4096 pixels a side, but got 360x4097"}, {}, kNoPicture},
        ViewCase{"WithoutRenderer", 140, "360;640", {"error: No picture can be drawn: this viewer has no renderer"}, {},
                 kNoPicture, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The request for the state does not look at its parameter: "x" gives no parse error. For a
// restore the version is judged before the fields, so "v2;gender=0" is refused for its version and
// not for what it lacks. Fields are expected in a fixed order, and a text that stops after layer
// is reported by the next one, organ. These lines are the parser's own messages with the log's
// "error: " in front.
INSTANTIATE_TEST_SUITE_P(
    State, ViewHandlers,
    ::testing::Values(
        ViewCase{"RequestRaises", 130, "", {}, {"RequestViewState()"}},
        ViewCase{"RequestWithoutReceiver", 130, "x", {"error: No Zephron receivers for RequestViewState event"}, {}, {},
                 false},
        ViewCase{"RestoreRaises", 131, kState, {}, {"RestoreViewState(layer 2, structure Biceps_Brachii_L)"}},
        ViewCase{"RestoreEmpty", 131, "", {"error: Param error: View state command is empty"}, {}, kRefused},
        ViewCase{"RestoreGarbage", 131, "hello", {"error: Param error: Not a view state. Raw string: hello"}, {}, kRefused},
        ViewCase{"RestoreLaterVersion", 131, "v2;gender=0", {"error: Param error: View state version is not supported: v2"},
                 {}, kRefused},
        ViewCase{"RestoreCutShort", 131, "v1;gender=0;layer=0", {"error: Param error: View state field missing: organ"}, {},
                 kRefused},
        ViewCase{"RestoreWithoutReceiver", 131, kState, {"error: No Zephron receivers for RestoreViewState event"}, {},
                 kRefused, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The request is answered directly, so no recorder is needed. Each entry is name, layer, gender
// and shown name, joined by ":". "Prostate:0:0:Prostate" is layer 0, Organ, and gender 0, Male,
// where the entries for Both carry 2.
TEST_F(BridgeFixture, TheStructureListNamesEveryStructureWithItsLayerAvatarsAndShownName) {
    ARAPI::SetStructures(TestStructures());
    Send(ARAPI::NATIVE_REQUEST_STRUCTURES, "ignored");
    // The brackets around Calls keep the macro from taking the commas inside the braces as further
    // arguments.
    EXPECT_EQ(m_Host.Calls(), (Calls{{ARAPI::ZEPHRON_STRUCTURES,
                                      "Skin:5:2:Skin;Heart:0:2:Heart;Lung_L:0:2:Left Lung;Prostate:0:0:Prostate;"
                                      "Biceps_Brachii_L:2:2:Left Biceps Brachii;Rib_03_R:1:2:Right Rib 03"}}));
    ARAPI::SetStructures({});
    // Drops the first answer, so that the next comparison sees the second one alone. With no
    // structures the host still gets a call.
    m_Host.Clear();
    Send(ARAPI::NATIVE_REQUEST_STRUCTURES, "");
    EXPECT_EQ(m_Host.Calls(), (Calls{{ARAPI::ZEPHRON_STRUCTURES, ""}}));
}

TEST_F(BridgeFixture, TheCameraPoseIsWrittenSoItReadsBackAsTheSameFloats) {
    ARAPI::CameraPose pose;
    // Negative zero is written as "0". The two compare equal, so the pose still reads back as the
    // same value, and the host does not see "-0".
    pose.position = {0.1f, -0.0f, -3.4f};
    pose.pitch = 359.99f;
    pose.yaw = 1e-7f;
    pose.avatarYaw = 180.0f;
    // The order is the three position numbers, pitch, yaw, one angle left at its default of 0, and
    // avatarYaw. Small values take the exponent form, such as 1e-07, which the reader of message
    // 139 has to accept.
    EXPECT_EQ(ARAPI::FormatCameraPose(pose), "0.1;0;-3.4;359.99;1e-07;0;180");
}

}  // namespace
}  // namespace BridgeTest

namespace BridgeTest {
namespace {

// Step names must match to the letter: another case, a trailing space or two names in one string
// are all unknown steps. Reduced motion takes the single character "1" or "0", so "01" is refused
// although it is a number equal to 1. Failures of both messages are logged without an answer to
// the host.
INSTANTIATE_TEST_SUITE_P(
    Access, ViewHandlers,
    ::testing::Values(
        ViewCase{"TurnLeft", 141, "turn-left", {}, {"StepView(turn-left)"}},
        ViewCase{"TurnRight", 141, "turn-right", {}, {"StepView(turn-right)"}},
        ViewCase{"ZoomIn", 141, "zoom-in", {}, {"StepView(zoom-in)"}},
        ViewCase{"ZoomOut", 141, "zoom-out", {}, {"StepView(zoom-out)"}},
        ViewCase{"Next", 141, "next-structure", {}, {"StepView(next-structure)"}},
        ViewCase{"Previous", 141, "previous-structure", {}, {"StepView(previous-structure)"}},
        ViewCase{"Select", 141, "select", {}, {"StepView(select)"}},
        ViewCase{"Deselect", 141, "deselect", {}, {"StepView(deselect)"}},
        ViewCase{"StepEmpty", 141, "", {"error: Param error: View step command is empty"}, {}},
        ViewCase{"StepUnknown", 141, "jump", {"error: Param error: Unknown view step: jump"}, {}},
        ViewCase{"StepCase", 141, "Turn-Left", {"error: Param error: Unknown view step: Turn-Left"}, {}},
        ViewCase{"StepSpace", 141, "select ", {"error: Param error: Unknown view step: select "}, {}},
        ViewCase{"StepTwo", 141, "select;deselect", {"error: Param error: Unknown view step: select;deselect"}, {}},
        ViewCase{"StepWithoutReceiver", 141, "select", {"error: No Zephron receivers for StepView event"}, {}, {}, false},
        ViewCase{"ReducedOn", 142, "1", {}, {"SetReducedMotion(1, switch 1)"}},
        ViewCase{"ReducedOff", 142, "0", {}, {"SetReducedMotion(0, switch 0)"}},
        ViewCase{"ReducedEmpty", 142, "", {"error: Param error: Reduced motion command is empty"}, {}},
        ViewCase{"ReducedTwo", 142, "2", {"error: Param error: Expected 1 or 0 for reduced motion, but got: 2"}, {}},
        ViewCase{"ReducedWord", 142, "on", {"error: Param error: Expected 1 or 0 for reduced motion, but got: on"}, {}},
        ViewCase{"ReducedPadded", 142, "01", {"error: Param error: Expected 1 or 0 for reduced motion, but got: 01"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused switch leaves reduced motion as it was, and the names of the steps read back.
TEST_F(BridgeFixture, AReducedMotionRefusalKeepsTheSwitchAndStepNamesReadBack) {
    // Turned on first, so that a refusal which wrongly reset the switch to off would show.
    Send(ARAPI::NATIVE_SET_REDUCED_MOTION, "1");
    Send(ARAPI::NATIVE_SET_REDUCED_MOTION, "x");
    EXPECT_TRUE(ReducedMotion::On());
    // While motion is reduced a move takes no time at all, whatever was asked, so the view jumps
    // to its target. A fade is kept but shortened, here from 1 second to 0.1.
    EXPECT_EQ(ReducedMotion::MoveSeconds(1.5f), 0.0f);
    EXPECT_FLOAT_EQ(ReducedMotion::FadeSeconds(1.0f), 0.1f);
    // Relies on the steps being numbered from 0 without gaps up to VIEW_STEP_COUNT. ParseViewStep
    // gives an optional, and one without a value does not equal a step, so a step whose name the
    // parser does not know fails here.
    for (int i = 0; i < ARAPI::VIEW_STEP_COUNT; ++i) {
        const auto step = static_cast<ARAPI::ViewStep>(i);
        EXPECT_EQ(ARAPI::ParseViewStep(ARAPI::ViewStepName(step)), step);
    }
    EXPECT_EQ(ARAPI::ParseViewStep(""), std::nullopt);
}

}  // namespace
}  // namespace BridgeTest
