/*
 * Holds two fixed tables, one for each direction between host and viewer, and uses them to put
 * names to message IDs. FindMessage searches both, and MessageName and the host command table
 * build on it. ParameterMeaning works apart from the tables: it picks a reading by ID and turns
 * the numbers in a parameter string into words. Unknown IDs and values that do not fit their
 * message give a null pointer or an empty string, not an error.
 */
#include "host/MessageCatalogue.h"

#include <algorithm>
#include <charconv>

#include "bridge/ARAPI.h"

namespace Zephron {

// The list is built on first use and then stays unchanged, so pointers to its entries remain valid
// while the program runs.
const std::vector<MessageInfo>& MessagesToViewer() {
    // Each row gives the ID, the name, the form of the parameter string and a short summary; an
    // empty form means that the message carries no parameter. The host command table copies name
    // and summary from here by ID, so a change of wording shows there too.
    static const std::vector<MessageInfo> messages = {
        {ARAPI::NATIVE_MESSAGE, "NATIVE_MESSAGE", "TEXT", "free text for the viewer"},
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "NATIVE_AR_ASSET_DL_PROGRESS", "MARKER;PERCENT",
         "progress of an AR asset download"},
        {ARAPI::NATIVE_AR_ASSET_DL_COMPLETE, "NATIVE_AR_ASSET_DL_COMPLETE", "MARKER;PATH", "an AR asset download finished"},
        {ARAPI::NATIVE_AR_ASSET_DL_FAIL, "NATIVE_AR_ASSET_DL_FAIL", "MARKER", "an AR asset download failed"},
        {ARAPI::NATIVE_ZOOM_TO_OBJECT, "NATIVE_ZOOM_TO_OBJECT", "ORGAN;STYLE;SECONDS", "move the camera to a body part"},
        {ARAPI::NATIVE_ON_LAYER_SELECT, "NATIVE_ON_LAYER_SELECT", "LAYER", "show a layer"},
        {ARAPI::NATIVE_ON_DESELECT_ORGAN, "NATIVE_ON_DESELECT_ORGAN", "", "deselect the selected organ"},
        {ARAPI::NATIVE_SET_SCREEN_BOUNDS, "NATIVE_SET_SCREEN_BOUNDS", "Y;HEIGHT",
         "the screen band the avatar must fit into (0..1 from the top)"},
        {ARAPI::NATIVE_SET_AVATAR_GENDER, "NATIVE_SET_AVATAR_GENDER", "GENDER", "choose the avatar (0 male, 1 female)"},
        {ARAPI::NATIVE_SET_ORGAN_COLOURS, "NATIVE_SET_ORGAN_COLOURS", "ORGAN:RRGGBB;...", "colour organs"},
        {ARAPI::NATIVE_RESET_ORGAN_COLOURS, "NATIVE_RESET_ORGAN_COLOURS", "", "give the organs their own colours back"},
        {ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, "NATIVE_REQUEST_SELECTED_ORGAN", "", "ask for the selected organ"},
        {ARAPI::NATIVE_REQUEST_SELECTED_LAYER, "NATIVE_REQUEST_SELECTED_LAYER", "", "ask for the selected layer"},
        {ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, "NATIVE_REQUEST_ZEPHRON_RESET", "", "reset the whole viewer"},
        {ARAPI::NATIVE_ENABLE_AR_BUTTON, "NATIVE_ENABLE_AR_BUTTON", "1|0", "show or hide the AR button"},
        {ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, "NATIVE_REQUEST_SET_AVATAR_VISIBILITY", "1|0",
         "show or hide the avatar"},
        {ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "NATIVE_SET_ORGAN_VISIBILITY", "ORGAN:1|0;...", "show or hide organs"},
        {ARAPI::NATIVE_REQUEST_GET_PERFORMANCE, "NATIVE_REQUEST_GET_PERFORMANCE", "", "ask for the frame-rate figures"},
        {ARAPI::NATIVE_REQUEST_SELECTION_TUTORIAL, "NATIVE_REQUEST_SELECTION_TUTORIAL", "1|0;ORGAN",
         "start (1) or end (0) the tap-to-select tutorial"},
        {ARAPI::NATIVE_REQUEST_ZOOM_TUTORIAL, "NATIVE_REQUEST_ZOOM_TUTORIAL", "1|0",
         "start (1) or end (0) the pinch-to-zoom tutorial"},
        {ARAPI::NATIVE_REQUEST_VIEW_STATE, "NATIVE_REQUEST_VIEW_STATE", "", "ask for the view state (answered by 30)"},
        {ARAPI::NATIVE_RESTORE_VIEW_STATE, "NATIVE_RESTORE_VIEW_STATE", "STATE",
         "bring a view state back, the text of a 30 (answered by 31)"},
        {ARAPI::NATIVE_REQUEST_STRUCTURES, "NATIVE_REQUEST_STRUCTURES", "", "ask for every structure by name (answered by 32)"},
        {ARAPI::NATIVE_FOCUS_STRUCTURE, "NATIVE_FOCUS_STRUCTURE", "NAME;STYLE;SECONDS",
         "move the camera to a structure, then select it (answered by 10, then 33)"},
        {ARAPI::NATIVE_SET_STRUCTURE_COLOURS, "NATIVE_SET_STRUCTURE_COLOURS", "NAME:RRGGBB;...",
         "colour structures (empty: every structure's own colour back)"},
        {ARAPI::NATIVE_SET_STRUCTURE_VISIBILITY, "NATIVE_SET_STRUCTURE_VISIBILITY", "NAME:1|0;...", "show or hide structures"},
        {ARAPI::NATIVE_ISOLATE_STRUCTURES, "NATIVE_ISOLATE_STRUCTURES", "NAME;NAME;...",
         "show these structures alone (empty: end the isolation)"},
        {ARAPI::NATIVE_SET_XRAY, "NATIVE_SET_XRAY", "LEVEL",
         "the opacity 0..1 of everything neither selected nor isolated (1: off)"},
        {ARAPI::NATIVE_REQUEST_CAMERA, "NATIVE_REQUEST_CAMERA", "", "ask for the camera pose (answered by 38)"},
        {ARAPI::NATIVE_SET_CAMERA, "NATIVE_SET_CAMERA", "X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW;SECONDS",
         "move the camera and turn the avatar, angles in degrees (answered by 10 when it lands)"},
        {ARAPI::NATIVE_REQUEST_PICTURE, "NATIVE_REQUEST_PICTURE", "WIDTH;HEIGHT",
         "ask for a picture of the view, 16 to 4096 pixels a side (answered by 40)"},
        {ARAPI::NATIVE_STEP_VIEW, "NATIVE_STEP_VIEW", "ACTION",
         "one fixed step instead of a gesture: turn, zoom, walk the structures, select, deselect"},
        {ARAPI::NATIVE_SET_REDUCED_MOTION, "NATIVE_SET_REDUCED_MOTION", "1|0",
         "reduced motion on (1) or off (0): no idle spin, no intro, snapping camera, short fades"},
    };
    return messages;
}

const std::vector<MessageInfo>& MessagesToHost() {
    // IDs must not repeat those of the other table: FindMessage looks there first, and a shared
    // number would hide the row here. Rows for messages that are never sent still let their IDs be
    // named.
    static const std::vector<MessageInfo> messages = {
        {ARAPI::ZEPHRON_STARTUP_COMPLETE, "ZEPHRON_STARTUP_COMPLETE", "", "the viewer is ready for messages"},
        {ARAPI::ZEPHRON_CLOSE, "ZEPHRON_CLOSE", "", "(defined, never sent)"},
        {ARAPI::ZEPHRON_REQUEST_AR_ASSET, "ZEPHRON_REQUEST_AR_ASSET", "", "(defined, never sent)"},
        {ARAPI::ZEPHRON_ZOOM_RESPONSE, "ZEPHRON_ZOOM_RESPONSE", "CODE",
         "how a zoom request ended (0 Success, 1 InvalidParams, 2 ZephronError)"},
        {ARAPI::ZEPHRON_ENTER_AR_MODE, "ZEPHRON_ENTER_AR_MODE", "", "the AR scene was loaded"},
        {ARAPI::ZEPHRON_LEAVE_AR_MODE, "ZEPHRON_LEAVE_AR_MODE", "", "the 3D viewer scene was loaded again"},
        {ARAPI::ZEPHRON_SELECT_ORGAN, "ZEPHRON_SELECT_ORGAN", "ORGAN", "the user selected an organ"},
        {ARAPI::ZEPHRON_DESELECT_ORGAN, "ZEPHRON_DESELECT_ORGAN", "", "the organ was deselected"},
        {ARAPI::ZEPHRON_SELECT_LAYER_BUTTON, "ZEPHRON_SELECT_LAYER_BUTTON", "", "the layers button was pressed"},
        {ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE, "ZEPHRON_SELECTED_ORGAN_RESPONSE", "ORGAN", "the selected organ"},
        {ARAPI::ZEPHRON_SELECTED_LAYER_RESPONSE, "ZEPHRON_SELECTED_LAYER_RESPONSE", "LAYER", "the selected layer"},
        {ARAPI::ZEPHRON_AVATAR_VISIBILITY_RESPONSE, "ZEPHRON_AVATAR_VISIBILITY_RESPONSE", "1|0",
         "whether the avatar is visible"},
        {ARAPI::ZEPHRON_GET_PERFORMANCE_RESPONSE, "ZEPHRON_GET_PERFORMANCE_RESPONSE", "MIN;MAX;AVERAGE",
         "frame-rate figures"},
        {ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE, "ZEPHRON_SELECTION_TUTORIAL_COMPLETE", "",
         "the tap-to-select tutorial was completed"},
        {ARAPI::ZEPHRON_ZOOM_TUTORIAL_COMPLETE, "ZEPHRON_ZOOM_TUTORIAL_COMPLETE", "",
         "the pinch-to-zoom tutorial was completed"},
        {ARAPI::ZEPHRON_VIEW_STATE, "ZEPHRON_VIEW_STATE", "STATE", "the view state: one line of text, starting v1;"},
        {ARAPI::ZEPHRON_VIEW_STATE_RESTORED, "ZEPHRON_VIEW_STATE_RESTORED", "0|1",
         "the view state was restored (0) or refused (1, nothing changed)"},
        {ARAPI::ZEPHRON_STRUCTURES, "ZEPHRON_STRUCTURES", "NAME:LAYER:GENDERS:DISPLAY NAME;...",
         "every structure (GENDERS 0 male, 1 female, 2 both)"},
        {ARAPI::ZEPHRON_STRUCTURE_SELECTED, "ZEPHRON_STRUCTURE_SELECTED", "NAME", "the focused structure is selected"},
        {ARAPI::ZEPHRON_STRUCTURE_TAPPED, "ZEPHRON_STRUCTURE_TAPPED", "NAME",
         "a tap selected (or else deselected) a structure"},
        {ARAPI::ZEPHRON_CAMERA, "ZEPHRON_CAMERA", "X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW", "the camera pose"},
        {ARAPI::ZEPHRON_CAMERA_CHANGED, "ZEPHRON_CAMERA_CHANGED", "X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW",
         "the camera or the avatar came to rest after moving"},
        {ARAPI::ZEPHRON_PICTURE, "ZEPHRON_PICTURE", "PNG", "a picture of the view, PNG in base64 (empty: none drawn)"},
        {ARAPI::ZEPHRON_FIRST_FRAME, "ZEPHRON_FIRST_FRAME", "", "the first frame after start-up or a reset was drawn"},
        {ARAPI::ZEPHRON_VIEW_DESCRIPTION, "ZEPHRON_VIEW_DESCRIPTION", "TEXT",
         "what is seen, in one plain sentence for a screen reader"},
    };
    return messages;
}

// Looks through the messages to the viewer, then those to the host, row by row. The result belongs
// to the static tables, so the caller must not free it.
const MessageInfo* FindMessage(int id) {
    // Both table functions run before the search starts, so the first lookup builds both lists,
    // even when the ID is in the first.
    for (const auto* list : {&MessagesToViewer(), &MessagesToHost()}) {
        auto it = std::find_if(list->begin(), list->end(), [id](const MessageInfo& m) { return m.id == id; });
        if (it != list->end()) return &*it;
    }
    // Reached only when neither table has the ID, so callers must test for null before reading a
    // name.
    return nullptr;
}

std::string MessageName(int id) {
    const MessageInfo* m = FindMessage(id);
    // An unknown ID gives an empty name, which a caller can test for and replace with the bare
    // number.
    return m ? m->name : std::string();
}

namespace {

// A whole decimal number from first to last, inside [0, count).
bool Index(std::string_view text, int count, int& value) {
    // On a failed parse value keeps what it had, but a number outside the range is still stored:
    // "7" with a count of 3 writes 7 and returns false. Callers must therefore use value only
    // after a true result.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, so "2x" and "2 " fail, and so does "+2", since
    // from_chars takes no plus sign. Leading zeros pass: "02" is 2. The range check is what makes
    // the later casts to enums and the array lookup valid.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0 && value < count;
}

// An empty string means "not an organ number", and the zoom case below relies on that to refuse
// the whole parameter.
std::string Organ(std::string_view text) {
    int v = 0;
    return Index(text, ARAPI::BODY_PARTS_COUNT, v) ? ARAPI::ToString(static_cast<ARAPI::BodyParts>(v)) : std::string();
}

std::string Layer(std::string_view text) {
    int v = 0;
    // Skin is the highest layer, and adding 1 turns it into the count that Index expects. A layer
    // added after it would be refused until this limit moves.
    return Index(text, static_cast<int>(ARAPI::LayerType::Skin) + 1, v)
               ? ARAPI::ToString(static_cast<ARAPI::LayerType>(v))
               : std::string();
}

}  // namespace

// Covers messages of both directions, since the ID alone selects the reading. An empty result
// means that there is nothing to add to the raw text, either because the ID has no case here or
// because the value does not fit.
std::string ParameterMeaning(int id, const std::string& param) {
    int v = 0;
    switch (id) {
        case ARAPI::ZEPHRON_ZOOM_RESPONSE:
            // Three codes are known, 0 to 2, so "3" gives no meaning.
            return Index(param, 3, v) ? ARAPI::ToString(static_cast<ARAPI::ZoomToObjectErrorCode>(v)) : std::string();
        case ARAPI::ZEPHRON_SELECT_ORGAN:
        case ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE: return Organ(param);
        case ARAPI::ZEPHRON_SELECTED_LAYER_RESPONSE:
        case ARAPI::NATIVE_ON_LAYER_SELECT: return Layer(param);
        case ARAPI::ZEPHRON_AVATAR_VISIBILITY_RESPONSE:
            // Compares the exact text and not a number: "01" has no meaning here, although Index
            // would read it as 1. The closing std::string() also makes the whole expression a
            // string.
            return param == "1" ? "visible" : param == "0" ? "hidden" : std::string();
        case ARAPI::NATIVE_SET_AVATAR_GENDER:
            // Index allows 0 and 1 only, so the cast always meets one of the two genders.
            return Index(param, 2, v) ? ARAPI::ToString(static_cast<ARAPI::Gender>(v)) : std::string();
        case ARAPI::NATIVE_SET_REDUCED_MOTION: return param == "1" ? "on" : param == "0" ? "off" : std::string();
        case ARAPI::ZEPHRON_VIEW_STATE_RESTORED:
            // Here 0 is the good outcome, the reverse of the on and visible flags above.
            return param == "0" ? "restored" : param == "1" ? "refused" : std::string();
        case ARAPI::NATIVE_ZOOM_TO_OBJECT: {
            // The position is the style number. The limit of 4 passed to Index below must match
            // the length of this array, and FieldChoices lists the same names in the same order
            // for the panel.
            static const char* const styles[] = {"Snap", "LinearSpeedTransition", "SmoothTransition", "ZoomOutThenIn"};
            // Traced with "3;2;1.5": a is 1 and b is 3, so the organ is "3", the style "2" and the
            // duration "1.5". The result is the organ's name followed by ", SmoothTransition, 1.5
            // s".
            const std::size_t a = param.find(';');
            // Without a first separator b takes over npos. Searching from a + 1 would wrap round
            // to 0 and start again at the beginning.
            const std::size_t b = a == std::string::npos ? a : param.find(';', a + 1);
            // Exactly two separators are accepted, so a parameter with a part too few or too many
            // gets no meaning.
            if (b == std::string::npos || param.find(';', b + 1) != std::string::npos) return {};
            const std::string organ = Organ(std::string_view(param).substr(0, a));
            // The organ and the style are both checked before any text is put together, so a
            // half-understood request is never described. After this line v is a valid index into
            // styles.
            if (organ.empty() || !Index(std::string_view(param).substr(a + 1, b - a - 1), 4, v)) return {};
            // The duration is copied as it was written, without being read as a number.
            return organ + ", " + styles[v] + ", " + param.substr(b + 1) + " s";
        }
        default: return {};
    }
}

}  // namespace Zephron
