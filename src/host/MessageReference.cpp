#include "host/MessageReference.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "bridge/ARAPI.h"
#include "host/MessageCatalogue.h"

namespace Zephron {

namespace {

template <class E>
std::vector<ValueName> Names(int count) {
    std::vector<ValueName> values;
    for (int i = 0; i < count; ++i) values.push_back({i, ARAPI::ToString(static_cast<E>(i))});
    return values;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int i = first; i <= last; ++i) numbers.push_back(i);
    return numbers;
}

// A view state this viewer shows, as a freshly started one has its 15 materials and 12
// layer objects; the refusals change one field of it.
std::string ViewStateExample(const char* gender, const char* layer, const char* organ, const char* structure,
                             const char* hidden, const char* groups = "1,1,0,1,1,1,1,1,0,1,1,1") {
    static const char* const looks =
        "look=Avatar_Brain,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,2000,0,1,5,10,2;"
        "look=Avatar_Thyroid,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Heart,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Lungs,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Stomach,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Liver,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Bowels,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Pancreas,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Kidneys,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Bladder,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Prostate,0.675,0.87,0.87,1,0,0.5,0.5,0.5,1,3000,2,0,5,10,2;"
        "look=Avatar_Bone,0.1,0.87,0.87,1,0,0.5,0.5,0.5,1,3001,2,0,5,10,2;"
        "look=Avatar_Joint,0.1,0.87,0.87,1,0,0.5,0.5,0.5,1,3001,2,0,5,10,2;"
        "look=Avatar_Muscle,0.1,0.87,0.87,1,0,0.5,0.5,0.5,1,3002,2,0,5,10,2;"
        "look=Avatar_Skin,1,0.87,0.87,1,0,0.93,0.78,0.68,1,3050,2,0,5,10,2";
    return fmt::format("v1;gender={};layer={};organ={};structure={};organs=-;colours=;hidden={};isolated=;xray=1;"
                       "camera=0,0,-3,1,0,0,0;avatar=1,0,0,0;held=;groups={};{}",
                       gender, layer, organ, structure, hidden, groups, looks);
}

}  // namespace

const std::vector<ValueTable>& ValueTables() {
    static const std::vector<ValueTable> tables = {
        {"organ", "Organs (ORGAN)", Names<ARAPI::BodyParts>(ARAPI::BODY_PARTS_COUNT)},
        {"layer", "Layers (LAYER)", Names<ARAPI::LayerType>(static_cast<int>(ARAPI::LayerType::Skin) + 1)},
        {"style", "Camera styles (STYLE)",
         {{0, "Snap"}, {1, "LinearSpeedTransition"}, {2, "SmoothTransition"}, {3, "ZoomOutThenIn"}}},
        {"gender", "Avatars (GENDER)", Names<ARAPI::Gender>(2)},
        {"code", "Zoom results (CODE)", Names<ARAPI::ZoomToObjectErrorCode>(3)},
    };
    return tables;
}

const ValueTable* FindValueTable(const std::string& key) {
    for (const ValueTable& t : ValueTables())
        if (key == t.key) return &t;
    return nullptr;
}

const std::vector<ErrorLine>& CommonErrorLines() {
    static const std::vector<ErrorLine> lines = {
        {"the ID is not one of the messages above (here 999)", "x", "error", "No API implemented for enum999"},
    };
    return lines;
}

const std::vector<MessageReference>& MessageReferences() {
    const int organs = ARAPI::BODY_PARTS_COUNT - 1;
    static const std::string shown = ViewStateExample("0", "0", "14", "-", "");
    static const std::string unknownLook = [] {
        std::string s = ViewStateExample("0", "0", "14", "-", "");
        return s.replace(s.find("look=Avatar_Brain,"), 18, "look=Avatar_Spleen,");
    }();
    static const std::string fewerGroups = ViewStateExample("0", "0", "14", "-", "", "1");
    static const std::string femaleProstate = ViewStateExample("1", "0", "10", "-", "");
    static const std::string femaleProstateStructure = ViewStateExample("1", "0", "14", "Prostate", "");
    static const std::string boneOnOrgans = ViewStateExample("0", "0", "14", "Skull", "");
    static const std::string hiddenSelected = ViewStateExample("0", "1", "14", "Skull", "Skull");
    static const std::vector<MessageReference> references = {
        // ---- Host to viewer ----
        {101, "TEXT", "Any text, passed to the viewer's listeners as it is.", "hello", {}, {}, {}},
        {102, "MARKER;PERCENT", "MARKER: the asset's name; PERCENT: a decimal number.", "m1;45.5", {}, {},
         {{"not two fields", "m1", "error", "Invalid params sent for enum 102, m1"},
          {"PERCENT is not a number (0 is used)", "m1;abc", "error",
           "Invalid float param sent for enum 102, abc. Defaulting to 0"}}},
        {103, "MARKER;PATH", "MARKER: the asset's name; PATH: where the file is.", "m1;/data/a.bin", {}, {},
         {{"not two fields", "m1", "error", "Invalid params sent for enum 103, m1"}}},
        {104, "MARKER", "MARKER: the asset's name.", "m1", {}, {}, {}},
        {110, "ORGAN;STYLE;SECONDS",
         "ORGAN: an organ number (14, none, returns to the whole avatar); STYLE: a camera style; SECONDS: the "
         "transition's length, a decimal number above 0 for every style but Snap.",
         "2;2;1.5",
         {{"organ", "{};0;0", Range(0, organs)}, {"style", "2;{};1", Range(0, 3)}},
         {{10, "when the camera has arrived: 0 (Success)", "2;0;0", "0"},
          {10, "at once, when the parameter is malformed: 1 (InvalidParams)", "2;2", "1"},
          {10, "at once, when the organ has no place to go to: 2 (ZephronError)", "99;0;0", "2"}},
         {{"not three fields", "2;2", "error", "Param error: Expected three params for zoom to object but got 2. Raw string: 2;2"},
          {"a field is not a number", "x;2;1", "error", "Param error: Could not parse params for zoom to object. Raw string: x;2;1"},
          {"ORGAN is not in the organ table", "99;0;0", "info", "Zephron does not have a camera target for requested body part: 99"},
          {"STYLE is not in the style table (the camera snaps)", "2;4;1", "error", "No Zephron camera behaviour implemented for 4"},
          {"SECONDS is not above 0 for a moving style (the camera snaps)", "2;1;0", "error",
           "Duration given to camera transition was <= 0, will snap instead"}}},
        {111, "LAYER", "LAYER: a layer number; Skin is shown with every layer but cannot be chosen alone.", "1",
         {{"layer", "{}", Range(0, 4)}}, {},
         {{"LAYER is not a number", "x", "error", "LayerSelected error, Could not parse param to int: x"},
          {"LAYER is Skin", "5", "error", "Skin layer is not selectable"},
          {"LAYER is not in the layer table", "6", "error", "Unrecognised layer type: 6"}}},
        {112, "", "Deselects the selected organ; nothing happens when none is selected.", "", {}, {}, {}},
        {113, "Y;HEIGHT",
         "The band of the screen the avatar must fit into, as fractions of the screen's height from its top: "
         "Y where it starts, HEIGHT above 0. A phone's host sends it in answer to the start-up (1).",
         "0;1", {}, {},
         {{"the parameter is empty", "", "error", "Param error: Bounds command is empty"},
          {"not two fields", "0;1;2", "error", "Param error: Expected two params but got 3. Raw string: 0;1;2"},
          {"a field is not a number", "a;1", "error", "Param error: Expected two float params but could not parse. Raw string: a;1"},
          {"HEIGHT is not above 0", "0;0", "error", "Avatar bounds refused: y 0, height 0"}}},
        {114, "GENDER", "GENDER: which avatar to show.", "1", {{"gender", "{}", Range(0, 1)}}, {},
         {{"the parameter is empty", "", "error", "Param error: Set avatar gender command is empty"},
          {"GENDER is not a number", "x", "error", "Param error: Expected one int param but could not parse. Raw string: x"},
          {"GENDER is not in the avatar table", "2", "error", "Param error: integer is not valid for Gender enum: 2"}}},
        {115, "ORGAN:RRGGBB;...",
         "Pairs of an organ number and a colour as six (or eight, with alpha) hexadecimal digits, separated by ';'. "
         "Each organ at most once.",
         "2:FF0000;5:00FF00", {{"organ", "{}:FF0000", Range(0, organs)}}, {},
         {{"the parameter is empty", "", "error", "Param error: Set organ colours command is empty"},
          {"a pair has no ':'", "2;5:00FF00", "error", "Param error: invalid pair given for organ map: 2. Full param is 2;5:00FF00"},
          {"an organ is not in the organ table", "99:FF0000;5:00FF00", "error", "Param error: integer is not valid for Organ enum: 99"},
          {"no pair is usable (nothing changes)", "x:FF0000", "error", "No organ/colour pairs found in param: x:FF0000"},
          {"a colour is not hexadecimal (white is used)", "2:GG0000", "error", "Failed to parse colour hex: GG0000"},
          {"an organ is given twice (nothing changes)", "2:FF0000;2:00FF00", "error",
           "An organ was given twice in one organ map: heart"}}},
        {116, "", "Gives every organ its own colour back.", "", {}, {}, {}},
        {117, "", "Asks which organ is selected.", "",
         {}, {{16, "at once: the selected organ, 14 (none) when none is", "", "14"}}, {}},
        {118, "", "Asks which layer is shown.", "", {}, {{17, "at once: the layer shown", "", "0"}}, {}},
        {119, "", "Resets the whole viewer: its scene is loaded again.", "", {},
         {{12, "when the viewer's scene has been loaded again", "", nullptr},
          {1, "then, when the reset viewer is ready for messages", "", nullptr}}, {}},
        {120, "1|0", "1 shows the AR button, any other whole number hides it.", "0", {}, {},
         {{"the parameter is empty", "", "error", "Param error: AR button command is empty"},
          {"not a whole number", "x", "error", "Param error: expected integer for setting AR button enabled"}}},
        {121, "1|0", "1 shows the avatar, any other whole number hides it.", "0", {},
         {{18, "at the end of the frame: the avatar's visibility, as asked", "0", "0"}},
         {{"the parameter is empty", "", "error", "Param error: avatar visibility command is empty"},
          {"not a whole number", "x", "error", "Param error: expected integer for setting avatar visibility"}}},
        {122, "ORGAN:1|0;...",
         "Pairs of an organ number and 1 (shown) or 0 (hidden), separated by ';'. Each organ at most once. A "
         "phone's host sends every organ in answer to the start-up (1).",
         "2:1;5:0", {{"organ", "{}:1", Range(0, organs)}}, {},
         {{"the parameter is empty", "", "error", "Param error: Set organ visibility command is empty"},
          {"an organ is not a number", "x:1;2:1", "error", "Param error: Expected integer for organ enum ID, but got: x"},
          {"an organ is not in the organ table", "99:1;2:1", "error", "Param error: integer is not valid for Organ enum: 99"},
          {"a visibility is not a number", "2:x;5:1", "error", "Param error: Expected integer for organ visibility, but got: x"},
          {"no pair is usable (nothing changes)", "99:1", "error", "No organ/visibility pairs found in param: 99:1"},
          {"an organ is given twice (nothing changes)", "2:1;2:0", "error", "An organ was given twice in one organ map: heart"}}},
        {123, "", "Asks for the frame-rate figures.", "", {},
         {{19, "at once: MIN;MAX;AVERAGE frames per second, whole numbers", "", nullptr}}, {}},
        {124, "1|0;ORGAN",
         "1;ORGAN starts the tap-to-select tutorial on an organ (the organ must be shown); 0 ends it.", "1;2",
         {{"organ", "1;{}", Range(0, static_cast<int>(ARAPI::BodyParts::prostate))}},
         {{20, "when the user has tapped the organ", "1;2", nullptr}},
         {{"the parameter is empty", "", "error", "Param error: selection tutorial command is empty"},
          {"the first field is not a number", "x", "error", "Param error: expected integer for setting selection tutorial state"},
          {"1 without an organ", "1", "error",
           "Param error: Incorrect number of params for selection tutorial request, expected two. Raw string: 1"},
          {"ORGAN is not a number", "1;x", "error", "Param error: expected integer for body part ID in selection tutorial state"},
          {"ORGAN is not in the organ table", "1;15", "error", "Param error: integer is not valid for Organ enum: 15"},
          {"ORGAN is one the tutorial cannot show", "1;11", "error", "Param error: organ is not valid for selection tutorial: joints"}}},
        {125, "1|0", "1 starts the pinch-to-zoom tutorial, any other whole number ends it.", "1", {},
         {{21, "when the user has pinched", "1", nullptr}},
         {{"the parameter is empty", "", "error", "Param error: zoom tutorial command is empty"},
          {"not a whole number", "x", "error", "Param error: expected integer for setting zoom tutorial state"}}},

        {130, "", "Asks for the view state; answered by 30.", "", {},
         {{30, "at once: the view state, one line starting \"v1;\"", "", nullptr}}, {}},
        {131, "STATE", "Brings back a view state, the text of a 30 (also in a freshly started viewer, after the "
                       "start-up announcement); answered by 31 with 0 (restored) or 1 (refused: nothing changed).",
         "", {},
         {{31, "at once, when the state is restored: 0", shown.c_str(), "0"},
          {31, "at once, when the parameter is not a view state this viewer can show: 1 (refused)", "hello", "1"}},
         {{"the parameter is empty", "", "error", "Param error: View state command is empty"},
          {"it does not start with a version", "hello", "error", "Param error: Not a view state. Raw string: hello"},
          {"its version is a later one", "v2;gender=0", "error", "Param error: View state version is not supported: v2"},
          {"a field is missing", "v1;gender=0;layer=0", "error", "Param error: View state field missing: organ"},
          {"a field is not the one expected there", "v1;layer=0", "error",
           "Param error: View state field expected: gender, but got: layer=0"},
          {"a field's value is out of range or malformed", "v1;gender=2", "error",
           "Param error: Invalid view state field: gender=2"},
          {"a structure is not in the table of 32", "v1;gender=0;layer=0;organ=14;structure=Spleen", "error",
           "Param error: No structure named: Spleen"},
          {"a structure is listed twice", "v1;gender=0;layer=0;organ=14;structure=-;organs=-;colours=;hidden=Heart,Heart",
           "error", "Param error: Structure given twice: Heart"},
          {"the state does not describe this viewer's materials",
           "v1;gender=0;layer=0;organ=14;structure=-;organs=-;colours=;hidden=;isolated=;xray=1;camera=0,0,-3,1,0,0,0;"
           "avatar=1,0,0,0;held=;groups=",
           "error", "View state refused: it describes 0 materials where this viewer has 15"},
          {"a material it describes is not one of this viewer's", unknownLook.c_str(), "error",
           "View state refused: this viewer has no material named Avatar_Spleen"},
          {"it does not describe this viewer's layer objects", fewerGroups.c_str(), "error",
           "View state refused: it describes 1 layer objects where this viewer has 12"},
          {"its organ is not on its avatar", femaleProstate.c_str(), "error",
           "View state refused: the female avatar has no prostate"},
          {"its selected structure is not on its avatar", femaleProstateStructure.c_str(), "error",
           "View state refused: the female avatar has no Prostate"},
          {"its selected structure is not of its layer", boneOnOrgans.c_str(), "error",
           "View state refused: Skull is not a muscle, bone or joint of the shown layer"},
          {"its selected structure is hidden", hiddenSelected.c_str(), "error",
           "View state refused: Skull is selected but not shown"}}},
        {132, "", "Asks for every structure by name; answered by 32.", "", {},
         {{32, "at once: every structure, as NAME:LAYER:GENDERS:DISPLAY NAME;...", "", nullptr}}, {}},
        {133, "NAME;STYLE;SECONDS", "Moves the camera to the structure NAME (a name of 32) in a camera style as in "
                                    "110, over SECONDS, then selects it; answered by 10, then 33 NAME.",
         "Heart;2;1", {{"style", "Heart;{};1", Range(0, 3)}},
         {{10, "when the camera has arrived: 0 (Success)", "Heart;2;1", "0"},
          {33, "then: the structure selected", "Heart;2;1", "Heart"},
          {10, "at once, when the parameter is malformed: 1 (InvalidParams)", "Heart;2", "1"}},
         {{"not three fields", "Heart;2", "error",
           "Param error: Expected three params for focus structure but got 2. Raw string: Heart;2"},
          {"NAME is not in the table of 32", "Spleen;2;1", "error", "Param error: No structure named: Spleen"},
          {"STYLE or SECONDS is not a number", "Heart;x;1", "error",
           "Param error: Could not parse params for focus structure. Raw string: Heart;x;1"},
          {"STYLE is not in the style table", "Heart;4;1", "error",
           "Param error: integer is not valid for camera transition style: 4"},
          {"SECONDS is negative", "Heart;2;-0.5", "error",
           "Param error: Focus duration must not be negative. Raw string: Heart;2;-0.5"},
          {"the structure is not on the avatar shown (here the female one)", "Prostate;2;1", "error",
           "Param error: Structure is not on the shown avatar: Prostate", "114 1"}}},
        {134, "NAME:RRGGBB;...", "Colours structures by name; an empty parameter gives every structure its own "
                                 "colour back.", "Heart:FF0000", {}, {},
         {{"a pair has not one ':'", "Heart", "error",
           "Param error: invalid pair given for structure map: Heart. Full param is Heart"},
          {"a NAME is not in the table of 32", "Heart:FF0000;Spleen:00FF00", "error",
           "Param error: No structure named: Spleen"},
          {"a colour is not six (or eight) hexadecimal digits", "Heart:F00", "error",
           "Param error: Expected a colour RRGGBB for structure Heart, but got: F00"},
          {"a NAME is given twice", "Heart:FF0000;Heart:00FF00", "error", "Param error: Structure given twice: Heart"}}},
        {135, "NAME:1|0;...", "Shows (1) or hides (0) structures by name.", "Heart:0", {}, {},
         {{"the parameter is empty", "", "error", "Param error: Set structure visibility command is empty"},
          {"a pair has not one ':'", "Skin:1;Heart", "error",
           "Param error: invalid pair given for structure map: Heart. Full param is Skin:1;Heart"},
          {"a NAME is not in the table of 32", "Spleen:1", "error", "Param error: No structure named: Spleen"},
          {"a visibility is not 1 or 0", "Heart:2", "error",
           "Param error: Expected 1 or 0 for the visibility of structure Heart, but got: 2"},
          {"a NAME is given twice", "Skin:1;Skin:0", "error", "Param error: Structure given twice: Skin"}}},
        {136, "NAME;NAME;...", "Shows these structures alone; an empty parameter ends the isolation.", "Heart;Liver",
         {}, {},
         {{"a NAME is not in the table of 32", "Heart;Spleen", "error", "Param error: No structure named: Spleen"},
          {"a NAME is given twice", "Heart;Liver;Heart", "error", "Param error: Structure given twice: Heart"}}},
        {137, "LEVEL", "The opacity, 0 to 1, of everything neither selected nor isolated (1: x-ray off).", "0.3", {},
         {},
         {{"the parameter is empty", "", "error", "Param error: X-ray command is empty"},
          {"LEVEL is not one number", "half", "error",
           "Param error: Expected one float param for x-ray but could not parse. Raw string: half"},
          {"LEVEL is not from 0 to 1", "1.5", "error", "Param error: X-ray level must be from 0 to 1. Raw string: 1.5"}}},
        {138, "", "Asks for the camera pose; answered by 38.", "", {},
         {{38, "at once: the camera pose, X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW", "", nullptr}}, {}},
        {139, "X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW;SECONDS", "Moves the camera to the position X;Y;Z with the angles "
                                                         "PITCH;YAW;ROLL and turns the avatar to AVATAR_YAW (degrees) "
                                                         "over SECONDS; answered by 10 when it lands.",
         "0;1;-3;0;0;0;0;1", {},
         {{10, "when the camera has landed: 0 (Success)", "0;1;-3;0;0;0;0;1", "0"},
          {10, "at once, when the parameter is malformed: 1 (InvalidParams)", "1;2;3;0;0;0;0", "1"}},
         {{"not eight fields", "1;2;3;0;0;0;0", "error",
           "Param error: Expected eight params for set camera but got 7. Raw string: 1;2;3;0;0;0;0"},
          {"a field is not a finite number", "1;2;3;0;0;0;0;x", "error",
           "Param error: Could not parse params for set camera. Raw string: 1;2;3;0;0;0;0;x"},
          {"X, Y or Z is farther than 1000 from the origin", "0;0;-2000;0;0;0;0;1", "error",
           "Param error: Camera position must be within 1000 of the origin. Raw string: 0;0;-2000;0;0;0;0;1"},
          {"SECONDS is negative", "0;0;-2;0;0;0;0;-1", "error",
           "Param error: Camera duration must not be negative. Raw string: 0;0;-2;0;0;0;0;-1"}}},
        {140, "WIDTH;HEIGHT", "Asks for a picture of the view, 16 to 4096 pixels a side; answered by 40.", "360;640", {},
         {{40, "at once: the picture, a PNG in base64 (empty where no picture can be drawn)", "360;640", nullptr},
          {40, "at once, when the parameter is malformed: empty", "360", ""}},
         {{"not two fields", "360", "error", "Param error: Expected two params for picture but got 1. Raw string: 360"},
          {"a field is not a whole number", "360.0;640", "error",
           "Param error: Expected two integer params for picture but could not parse. Raw string: 360.0;640"},
          {"a side is not from 16 to 4096", "15;640", "error",
           "Param error: Picture size must be from 16 to 4096 pixels a side, but got 15x640"},
          {"the viewer cannot draw (headless runs without GL)", "360;640", "error",
           "No picture can be drawn: this viewer has no renderer"}}},
        {141, "ACTION",
         "One fixed step instead of a gesture, for a host's accessibility actions and keys. ACTION: turn-left, "
         "turn-right (the avatar turns 15 degrees as a drag would turn it), zoom-in, zoom-out (the camera moves a "
         "fifth of its default distance towards the avatar, or back towards the default view; four steps in are "
         "the nearest the steps go), next-structure, previous-structure (the "
         "walk moves to the next or previous structure of the layer shown, in the order of 32, skipping what is "
         "hidden or not on the avatar, and says which in 42), select (the structure the walk is on is selected as a "
         "tap selects it, with the same messages), deselect (the selection ends as a tap into empty space ends it). "
         "Turns and zooms move as smoothly as the gestures do and, like them, wait while the camera is held (an "
         "organ selected, a tutorial). Selecting the structure already selected does nothing; deselect with nothing "
         "selected tells nothing.",
         "next-structure", {},
         {{42, "at once: the view with the structure the walk reached, its place and how many there are",
           "next-structure", "Male, organs. Brain, 1 of 13."}},
         {{"the parameter is empty", "", "error", "Param error: View step command is empty"},
          {"ACTION is not one of the eight", "jump", "error", "Param error: Unknown view step: jump"},
          {"a turn or a zoom while the camera is held (here by a tutorial): nothing moves", "turn-left", "info",
           "View step turn-left not taken: the camera is held", "124 1;2"},
          {"select while the walk is on no structure", "select", "info",
           "View step select not taken: the walk is on no structure"},
          {"a walk where the layer shows no structure (here the skin alone)", "next-structure", "info",
           "View step next-structure not taken: no structure is shown", "136 Skin"}}},
        {142, "1|0",
         "1 turns reduced motion on, 0 off. While it is on, the avatar does not spin by itself, the intro ends at "
         "once at its end state, camera and avatar moves land at once and fades take a tenth of their time. A reset "
         "(119) keeps it.",
         "1", {}, {},
         {{"the parameter is empty", "", "error", "Param error: Reduced motion command is empty"},
          {"not 1 or 0", "2", "error", "Param error: Expected 1 or 0 for reduced motion, but got: 2"}}},

        // ---- Viewer to host ----
        {1, "", "Sent when the viewer is ready for messages: at start-up and after every reset (119). A phone's host "
                "answers it with the screen band (113) and every organ's visibility (122).", "", {}, {}, {}},
        {2, "", "Defined for hosts; the viewer never sends it.", "", {}, {}, {}},
        {3, "", "Defined for hosts; the viewer never sends it.", "", {}, {}, {}},
        {10, "CODE", "The answer to a zoom request (110): a zoom result number.", "0", {}, {}, {}},
        {11, "", "Sent when the AR scene has been loaded.", "", {}, {}, {}},
        {12, "", "Sent when the 3D viewer's scene has been loaded again (after AR, or a reset).", "", {}, {}, {}},
        {13, "ORGAN", "Sent when the user taps an organ: its organ number.", "2", {}, {}, {}},
        {14, "", "Sent when the selected organ is deselected.", "", {}, {}, {}},
        {15, "", "Sent when the user presses the layers button.", "", {}, {}, {}},
        {16, "ORGAN", "The answer to 117: the selected organ, 14 (none) when none is.", "14", {}, {}, {}},
        {17, "LAYER", "The answer to 118: the layer shown.", "0", {}, {}, {}},
        {18, "1|0", "The answer to 121: 1 when the avatar is shown.", "1", {}, {}, {}},
        {19, "MIN;MAX;AVERAGE", "The answer to 123: frames per second, whole numbers.", "60;60;60", {}, {}, {}},
        {20, "", "Sent when the user has completed the tap-to-select tutorial (124).", "", {}, {}, {}},
        {21, "", "Sent when the user has completed the pinch-to-zoom tutorial (125).", "", {}, {}, {}},
        {30, "STATE", "The answer to 130: the view state, one line of text starting \"v1;\" (gender, layer, "
                      "selection, colours, visibility, isolation, x-ray, camera pose and the avatar's turn).",
         "", {}, {}, {}},
        {31, "0|1", "The answer to 131: 0 when the state was restored, 1 when it was refused (nothing changed).", "0",
         {}, {}, {}},
        {32, "NAME:LAYER:GENDERS:DISPLAY NAME;...", "The answer to 132: every selectable structure and the skin, "
                                                    "LAYER as in 111 (5 for the skin), GENDERS 0 male, 1 female, 2 "
                                                    "both; a NAME has no ':', ';' or space.",
         "Heart:0:2:Heart", {}, {}, {}},
        {33, "NAME", "Sent when the structure focused by 133 is selected.", "Heart", {}, {}, {}},
        {34, "NAME", "Sent for every tap that selects or deselects a structure of the layer shown.", "Heart", {}, {},
         {}},
        {38, "X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW", "The answer to 138: the camera pose, angles in degrees.", "", {}, {},
         {}},
        {39, "X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW", "Sent once whenever a gesture's motion or a camera transition comes "
                                                "to rest: the pose as in 38.", "", {}, {}, {}},
        {40, "PNG", "The answer to 140: the PNG in base64; empty, after an error line, where no picture can be drawn "
                    "(headless runs without GL).", "", {}, {}, {}},
        {41, "", "Sent once when the first frame after start-up or a reset is drawn (headless: when it has run).", "",
         {}, {}, {}},
        {42, "TEXT",
         "One short sentence in plain words for a screen reader: the first with the start-up, then one at the end of "
         "every frame in which the meaning of what is seen changed (several changes in one frame: one sentence; a "
         "change undone in its frame, or none: nothing; a reset says nothing when it changes nothing). While a "
         "finger is on the screen at most one goes out a second, the last one once the second is over or the finger "
         "has lifted. It is the avatar (Male, Female) and the layer (organs, skeleton, superficial muscles, "
         "intermediate muscles, deep muscles), then the isolation, then what is selected or the structure the walk "
         "of 141 is on (both once the walk moved on from where it was when the selection came), or else the body "
         "part a camera move landed on; then a tutorial's task. \"Male, organs.\", "
         "\"Female, skeleton. Skull selected.\", \"Male, organs. Heart, 3 of 13.\" (its place and how many the "
         "walk goes through), \"Male, organs. Brain selected. Thyroid, 2 of 13.\", "
         "\"Male, organs. Close-up of the heart.\", \"Male, organs. Showing only Heart.\" "
         "(or \"Showing only 3 structures.\"), \"Male, organs. Tutorial: tap the heart.\", \"Male, organs. "
         "Tutorial: pinch to zoom.\". While the host hides the avatar (121 0) it is \"Avatar hidden.\" alone.",
         "Female, organs. Heart selected.", {}, {}, {}},
    };
    return references;
}

const MessageReference* FindReference(int id) {
    for (const MessageReference& r : MessageReferences())
        if (r.id == id) return &r;
    return nullptr;
}

namespace {

struct Direction {
    const char* title;
    const std::vector<MessageInfo>* messages;
};

std::vector<Direction> Directions() {
    return {{"Messages a host sends the viewer", &MessagesToViewer()},
            {"Messages the viewer sends the host", &MessagesToHost()}};
}

// The messages that accept numbers of a table, in ID order.
std::vector<std::pair<int, const Acceptance*>> Accepting(const ValueTable& table) {
    std::vector<std::pair<int, const Acceptance*>> out;
    for (const MessageReference& r : MessageReferences())
        for (const Acceptance& a : r.accepts)
            if (std::string(a.table) == table.key) out.push_back({r.id, &a});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

bool Accepts(const Acceptance& a, int number) {
    return std::find(a.numbers.begin(), a.numbers.end(), number) != a.numbers.end();
}

// Markdown cell text: '|' would end the cell.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

std::string Code(const std::string& text) {
    if (text.empty()) return "(empty)";
    std::string out(1, '`');
    out += Cell(text);
    out += '`';
    return out;
}

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
                if (c < 0x20) out += fmt::format("\\u{:04x}", c);
                else out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string JsonOrNull(const char* text) { return text ? Json(text) : "null"; }

const char kMissing[] = "(no reference entry)";

std::string Markdown() {
    std::string out =
        "# Zephron host messages\n\n"
        "Written by `zephron messages --format markdown` from the viewer's message catalogue; do not edit it by "
        "hand. A host sends a message as an ID and a parameter string (`send ID PARAMETER` in a script); the "
        "viewer answers with messages of its own. Every refused parameter logs the line quoted below and changes "
        "nothing else, unless the line says what is used instead.\n\n";
    for (const Direction& d : Directions()) {
        out += fmt::format("## {}\n\n| ID | Name | Parameter | Summary |\n|---:|---|---|---|\n", d.title);
        for (const MessageInfo& m : *d.messages) {
            const MessageReference* r = FindReference(m.id);
            out += fmt::format("| {} | [{}](#{}) | {} | {} |\n", m.id, m.name, m.id,
                               r && *r->grammar ? Code(r->grammar) : "", Cell(m.summary));
        }
        out += "\n";
    }
    out += "## Value tables\n\n";
    for (const ValueTable& t : ValueTables()) {
        const auto accepting = Accepting(t);
        out += fmt::format("### {}\n\n| Number | Name |", t.title);
        for (const auto& [id, a] : accepting) out += fmt::format(" {} {} |", id, MessageName(id));
        out += "\n|---:|---|";
        for (std::size_t i = 0; i < accepting.size(); ++i) out += ":---:|";
        out += "\n";
        for (const ValueName& v : t.values) {
            out += fmt::format("| {} | {} |", v.number, v.name);
            for (const auto& [id, a] : accepting) out += Accepts(*a, v.number) ? " yes |" : " no |";
            out += "\n";
        }
        out += "\n";
    }
    out += "## Lines for any message\n\n| When | Example | Logged (exactly) |\n|---|---|---|\n";
    for (const ErrorLine& e : CommonErrorLines())
        out += fmt::format("| {} | `999` {} | {} `{}` |\n", Cell(e.when), Code(e.example), e.level, Cell(e.line));
    out += "\n";
    for (const Direction& d : Directions()) {
        out += fmt::format("## {}: details\n\n", d.title);
        for (const MessageInfo& m : *d.messages) {
            out += fmt::format("<a id=\"{}\"></a>\n### {} {}\n\n{}.\n\n", m.id, m.id, m.name, m.summary);
            const MessageReference* r = FindReference(m.id);
            if (!r) {
                out += std::string(kMissing) + "\n\n";
                continue;
            }
            out += fmt::format("Parameter: {}", *r->grammar ? Code(r->grammar) : "none");
            if (*r->example) out += fmt::format(", for example {}", Code(r->example));
            out += fmt::format(". {}\n\n", r->notes);
            for (const Acceptance& a : r->accepts) {
                const ValueTable* t = FindValueTable(a.table);
                std::string names;
                for (int n : a.numbers) names += fmt::format("{}{}", names.empty() ? "" : ", ", n);
                out += fmt::format("Accepts {} {}.\n\n", t ? t->key : a.table, names);
            }
            if (!r->replies.empty()) {
                out += "| Reply | When | For | Reply parameter |\n|---:|---|---|---|\n";
                for (const ReplyInfo& p : r->replies)
                    out += fmt::format("| {} {} | {} | {} | {} |\n", p.id, MessageName(p.id), Cell(p.when), Code(p.example),
                                       p.reply ? Code(p.reply) : "");
                out += "\n";
            }
            if (!r->errors.empty()) {
                out += "| When | Example | Logged (exactly) |\n|---|---|---|\n";
                for (const ErrorLine& e : r->errors)
                    out += fmt::format("| {} | {}{} | {} `{}` |\n", Cell(e.when), Code(e.example),
                                       e.before ? fmt::format(" after {}", Code(e.before)) : "", e.level, Cell(e.line));
                out += "\n";
            }
        }
    }
    return out;
}

std::string Text() {
    std::string out;
    for (const Direction& d : Directions()) {
        out += fmt::format("{}:\n", d.title);
        for (const MessageInfo& m : *d.messages) {
            const MessageReference* r = FindReference(m.id);
            out += fmt::format("  {:>3} {:<38} {:<20} {}\n", m.id, m.name, r ? r->grammar : m.parameters, m.summary);
            if (!r) {
                out += fmt::format("        {}\n", kMissing);
                continue;
            }
            if (*r->notes) out += fmt::format("        {}\n", r->notes);
            for (const Acceptance& a : r->accepts) {
                std::string names;
                for (int n : a.numbers) names += fmt::format("{}{}", names.empty() ? "" : " ", n);
                out += fmt::format("        accepts {}: {}\n", a.table, names);
            }
            for (const ReplyInfo& p : r->replies)
                out += fmt::format("        reply {} {}{}\n", p.id, p.when, p.reply ? fmt::format(" (\"{}\" for \"{}\")", p.reply, p.example) : "");
            for (const ErrorLine& e : r->errors)
                out += fmt::format("        {} \"{}\"{} logs {}: {}\n", e.when, e.example,
                                   e.before ? fmt::format(" after {}", e.before) : "", e.level, e.line);
        }
        out += "\n";
    }
    for (const ValueTable& t : ValueTables()) {
        out += fmt::format("{}:\n", t.title);
        for (const ValueName& v : t.values) out += fmt::format("  {:>3} {}\n", v.number, v.name);
        out += "\n";
    }
    out += "For any message:\n";
    for (const ErrorLine& e : CommonErrorLines()) out += fmt::format("  {} logs {}: {}\n", e.when, e.level, e.line);
    return out;
}

std::string ErrorsJson(const std::vector<ErrorLine>& errors) {
    std::string out = "[";
    for (const ErrorLine& e : errors)
        out += fmt::format("{}{{\"when\":{},\"example\":{},\"before\":{},\"level\":{},\"line\":{}}}",
                           out.size() > 1 ? "," : "", Json(e.when), Json(e.example), JsonOrNull(e.before), Json(e.level),
                           Json(e.line));
    return out + "]";
}

std::string JsonText() {
    std::string out = "{\"tables\":[";
    bool first = true;
    for (const ValueTable& t : ValueTables()) {
        out += fmt::format("{}\n  {{\"key\":{},\"title\":{},\"values\":[", first ? "" : ",", Json(t.key), Json(t.title));
        first = false;
        for (std::size_t i = 0; i < t.values.size(); ++i)
            out += fmt::format("{}{{\"number\":{},\"name\":{}}}", i ? "," : "", t.values[i].number, Json(t.values[i].name));
        out += "]}";
    }
    out += fmt::format("],\n\"anyMessageErrors\":{},\n\"messages\":[", ErrorsJson(CommonErrorLines()));
    first = true;
    for (const Direction& d : Directions()) {
        const bool inbound = d.messages == &MessagesToViewer();
        for (const MessageInfo& m : *d.messages) {
            const MessageReference* r = FindReference(m.id);
            out += fmt::format("{}\n  {{\"id\":{},\"name\":{},\"direction\":{},\"summary\":{}", first ? "" : ",", m.id,
                               Json(m.name), Json(inbound ? "toViewer" : "toHost"), Json(m.summary));
            first = false;
            if (!r) {
                out += fmt::format(",\"parameter\":{},\"reference\":null}}", Json(m.parameters));
                continue;
            }
            out += fmt::format(",\"parameter\":{},\"notes\":{},\"example\":{},\"accepts\":[", Json(r->grammar),
                               Json(r->notes), Json(r->example));
            for (std::size_t i = 0; i < r->accepts.size(); ++i) {
                const Acceptance& a = r->accepts[i];
                out += fmt::format("{}{{\"table\":{},\"probe\":{},\"numbers\":[{}]}}", i ? "," : "", Json(a.table),
                                   Json(a.probe), fmt::join(a.numbers, ","));
            }
            out += "],\"replies\":[";
            for (std::size_t i = 0; i < r->replies.size(); ++i) {
                const ReplyInfo& p = r->replies[i];
                out += fmt::format("{}{{\"id\":{},\"when\":{},\"example\":{},\"reply\":{}}}", i ? "," : "", p.id,
                                   Json(p.when), Json(p.example), JsonOrNull(p.reply));
            }
            out += fmt::format("],\"errors\":{}}}", ErrorsJson(r->errors));
        }
    }
    return out + "\n]}\n";
}

}  // namespace

std::string WriteMessageReference(ReferenceFormat format) {
    switch (format) {
        case ReferenceFormat::Markdown: return Markdown();
        case ReferenceFormat::Json: return JsonText();
        case ReferenceFormat::Text: return Text();
    }
    return {};
}

}  // namespace Zephron
