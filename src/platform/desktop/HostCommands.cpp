/*
 * Holds the catalogue of messages between host and viewer as data, along with the helpers that
 * look messages up and turn field values into parameter text. The inbound table is built once, on
 * first use, and stays unchanged, so references and pointers handed out from it remain valid.
 * Field order in the table is the order in the parameter string, which ties initial values, edited
 * values and the composed text together by index. Outbound messages carry just an ID and a name.
 */
#include "platform/desktop/HostCommands.h"

#include <algorithm>

#include "bridge/ARAPI.h"

namespace Zephron {

std::string EveryOrganVisible() {
    std::string text;
    for (int organ = 0; organ <= static_cast<int>(ARAPI::BodyParts::prostate); ++organ) {
        // The separator goes in front of each pair but the first, so the text has no trailing ';'.
        if (!text.empty()) text += ';';
        text += std::to_string(organ) + ":1";
    }
    return text;
}

namespace {

// Each row gives ID, name, summary and fields, and each field its label, kind and starting value.
// Starting values are already in the text form that is sent, so numbers and flags are strings too.
// Reordering the fields of a row changes the meaning of its parameter string.
std::vector<HostCommand> BuildCommands() {
    using K = FieldKind;
    // Taken from the enum so that the sample organ in the zoom, colour and tutorial rows stays
    // right if the numbering changes.
    const std::string heart = std::to_string(static_cast<int>(ARAPI::BodyParts::heart));
    return {
        {ARAPI::NATIVE_MESSAGE, "NATIVE_MESSAGE", "free text for the viewer", {{"message", K::Text, "Hello from the host"}}},
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "NATIVE_AR_ASSET_DL_PROGRESS", "progress of an AR asset download",
         {{"marker ID", K::Text, "marker-1"}, {"progress (%)", K::Float, "50"}}},
        {ARAPI::NATIVE_AR_ASSET_DL_COMPLETE, "NATIVE_AR_ASSET_DL_COMPLETE", "an AR asset download finished",
         {{"marker ID", K::Text, "marker-1"}, {"path", K::Text, "/sdcard/zephron/marker-1.bundle"}}},
        {ARAPI::NATIVE_AR_ASSET_DL_FAIL, "NATIVE_AR_ASSET_DL_FAIL", "an AR asset download failed",
         {{"marker ID", K::Text, "marker-1"}}},
        {ARAPI::NATIVE_ZOOM_TO_OBJECT, "NATIVE_ZOOM_TO_OBJECT", "move the camera to a body part",
         {{"object", K::Organ, heart}, {"transition", K::TransitionStyle, "2"}, {"duration (s)", K::Float, "1.5"}}},
        {ARAPI::NATIVE_ON_LAYER_SELECT, "NATIVE_ON_LAYER_SELECT", "show a layer", {{"layer", K::Layer, "0"}}},
        {ARAPI::NATIVE_ON_DESELECT_ORGAN, "NATIVE_ON_DESELECT_ORGAN", "deselect the selected organ", {}},
        {ARAPI::NATIVE_SET_SCREEN_BOUNDS, "NATIVE_SET_SCREEN_BOUNDS", "the screen band the avatar must fit into",
         {{"y (from the top, 0..1)", K::Float, "0"}, {"height (0..1)", K::Float, "1"}}},
        {ARAPI::NATIVE_SET_AVATAR_GENDER, "NATIVE_SET_AVATAR_GENDER", "choose the avatar", {{"gender", K::Gender, "0"}}},
        {ARAPI::NATIVE_SET_ORGAN_COLOURS, "NATIVE_SET_ORGAN_COLOURS", "colour organs (organ:RRGGBB pairs)",
         {{"pairs", K::OrganColours, heart + ":FF0000"}}},
        {ARAPI::NATIVE_RESET_ORGAN_COLOURS, "NATIVE_RESET_ORGAN_COLOURS", "give the organs their own colours back", {}},
        {ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, "NATIVE_REQUEST_SELECTED_ORGAN", "ask for the selected organ", {}},
        {ARAPI::NATIVE_REQUEST_SELECTED_LAYER, "NATIVE_REQUEST_SELECTED_LAYER", "ask for the selected layer", {}},
        {ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, "NATIVE_REQUEST_ZEPHRON_RESET", "reset the whole viewer", {}},
        {ARAPI::NATIVE_ENABLE_AR_BUTTON, "NATIVE_ENABLE_AR_BUTTON", "show or hide the AR button",
         {{"show", K::Flag, "1"}}},
        {ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, "NATIVE_REQUEST_SET_AVATAR_VISIBILITY",
         "show or hide the avatar", {{"visible", K::Flag, "1"}}},
        {ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "NATIVE_SET_ORGAN_VISIBILITY", "show or hide organs (organ:1|0 pairs)",
         {{"pairs", K::OrganVisibility, EveryOrganVisible()}}},
        {ARAPI::NATIVE_REQUEST_GET_PERFORMANCE, "NATIVE_REQUEST_GET_PERFORMANCE", "ask for the frame-rate figures", {}},
        {ARAPI::NATIVE_REQUEST_SELECTION_TUTORIAL, "NATIVE_REQUEST_SELECTION_TUTORIAL",
         "start (1) or end (0) the tap-to-select tutorial",
         {{"start", K::Flag, "1"}, {"organ", K::Organ, heart}}},
        {ARAPI::NATIVE_REQUEST_ZOOM_TUTORIAL, "NATIVE_REQUEST_ZOOM_TUTORIAL",
         "start (1) or end (0) the pinch-to-zoom tutorial", {{"start", K::Flag, "1"}}},
    };
}

// The name points at a string literal, which lives as long as the program, so the table owns
// nothing.
struct OutboundName {
    int id;
    const char* name;
};

// Searched by ID, so the order of the rows has no effect. An ID absent here is looked up among the
// inbound commands before it counts as nameless.
constexpr OutboundName OUTBOUND_NAMES[] = {
    {ARAPI::ZEPHRON_STARTUP_COMPLETE, "ZEPHRON_STARTUP_COMPLETE"},
    {ARAPI::ZEPHRON_CLOSE, "ZEPHRON_CLOSE"},
    {ARAPI::ZEPHRON_REQUEST_AR_ASSET, "ZEPHRON_REQUEST_AR_ASSET"},
    {ARAPI::ZEPHRON_ZOOM_RESPONSE, "ZEPHRON_ZOOM_RESPONSE"},
    {ARAPI::ZEPHRON_ENTER_AR_MODE, "ZEPHRON_ENTER_AR_MODE"},
    {ARAPI::ZEPHRON_LEAVE_AR_MODE, "ZEPHRON_LEAVE_AR_MODE"},
    {ARAPI::ZEPHRON_SELECT_ORGAN, "ZEPHRON_SELECT_ORGAN"},
    {ARAPI::ZEPHRON_DESELECT_ORGAN, "ZEPHRON_DESELECT_ORGAN"},
    {ARAPI::ZEPHRON_SELECT_LAYER_BUTTON, "ZEPHRON_SELECT_LAYER_BUTTON"},
    {ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE, "ZEPHRON_SELECTED_ORGAN_RESPONSE"},
    {ARAPI::ZEPHRON_SELECTED_LAYER_RESPONSE, "ZEPHRON_SELECTED_LAYER_RESPONSE"},
    {ARAPI::ZEPHRON_AVATAR_VISIBILITY_RESPONSE, "ZEPHRON_AVATAR_VISIBILITY_RESPONSE"},
    {ARAPI::ZEPHRON_GET_PERFORMANCE_RESPONSE, "ZEPHRON_GET_PERFORMANCE_RESPONSE"},
    {ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE, "ZEPHRON_SELECTION_TUTORIAL_COMPLETE"},
    {ARAPI::ZEPHRON_ZOOM_TUTORIAL_COMPLETE, "ZEPHRON_ZOOM_TUTORIAL_COMPLETE"},
};

// Both ends are included, and a last below first gives an empty list. The callback is a plain
// function pointer, so the lambdas passed in must not capture anything.
std::vector<std::string> Names(int first, int last, std::string (*name)(int)) {
    std::vector<std::string> out;
    for (int v = first; v <= last; ++v) out.push_back(name(v));
    return out;
}

}  // namespace

const std::vector<HostCommand>& HostCommands() {
    // A function-local static is initialised on the first call, and the language guarantees that
    // this happens once even with several threads.
    static const std::vector<HostCommand> commands = BuildCommands();
    return commands;
}

const HostCommand* FindHostCommand(int id) {
    const auto& all = HostCommands();
    auto it = std::find_if(all.begin(), all.end(), [id](const HostCommand& c) { return c.id == id; });
    // Points into the static table, so the caller may keep the pointer but must not delete it.
    return it == all.end() ? nullptr : &*it;
}

// The number of separators depends on the fields, not on the values, so each value keeps its
// position: three fields with the values 3, empty and 1.5 give "3;;1.5". With just the first value
// supplied the result is "3;;". Surplus values are ignored. Nothing is escaped, so an organ map
// brings its own ';' into the text.
std::string ComposeParameters(const HostCommand& command, const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < command.fields.size(); ++i) {
        if (i > 0) text += ';';
        if (i < values.size()) text += values[i];
    }
    return text;
}

// Gives exactly one value per field in field order, so callers can index the result and
// command.fields alike.
std::vector<std::string> InitialValues(const HostCommand& command) {
    std::vector<std::string> values;
    for (const CommandField& f : command.fields) values.push_back(f.initial);
    return values;
}

std::string MessageName(int id) {
    // The outbound names are tried first, then the inbound commands, so an ID found in both would
    // get its outbound name.
    for (const OutboundName& o : OUTBOUND_NAMES)
        if (o.id == id) return o.name;
    if (const HostCommand* c = FindHostCommand(id)) return c->name;
    return {};
}

// The position in a list is the number that is sent, so entries must stay in the order of the
// values they name. The lists are statics because the function returns references to them.
const std::vector<std::string>& FieldChoices(FieldKind kind) {
    // Organ and layer names come from the enums, so these lists follow a change there, unlike the
    // literal lists below them.
    static const std::vector<std::string> organs = Names(0, ARAPI::BODY_PARTS_COUNT - 1, [](int v) {
        return ARAPI::ToString(static_cast<ARAPI::BodyParts>(v));
    });
    static const std::vector<std::string> layers = Names(0, static_cast<int>(ARAPI::LayerType::Skin), [](int v) {
        return ARAPI::ToString(static_cast<ARAPI::LayerType>(v));
    });
    static const std::vector<std::string> genders = {"Male", "Female"};
    static const std::vector<std::string> styles = {"Snap", "LinearSpeedTransition", "SmoothTransition",
                                                    "ZoomOutThenIn"};
    static const std::vector<std::string> flags = {"0 (no)", "1 (yes)"};
    // Kinds without fixed choices share this empty list, by which a caller can tell that the field
    // needs a free editor.
    static const std::vector<std::string> none;
    switch (kind) {
        case FieldKind::Organ: return organs;
        case FieldKind::Layer: return layers;
        case FieldKind::Gender: return genders;
        case FieldKind::TransitionStyle: return styles;
        case FieldKind::Flag: return flags;
        default: return none;
    }
}

}  // namespace Zephron
