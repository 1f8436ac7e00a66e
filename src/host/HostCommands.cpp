/*
 * Describes the messages a host panel can send and converts between their parameter strings and
 * editable values. A table of fields, completed with names and summaries from the message
 * catalogue, is built once; ComposeParameters and SplitParameters then go by a command's field
 * count to join or cut its string at ';'. Other helpers read and write the maps and lists held
 * inside a single field, dropping pieces they cannot use, or convert colours and base64. The
 * tables are function-local statics, so references and pointers to them stay valid while the
 * program runs.
 */
#include "host/HostCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "bridge/ARAPI.h"
#include "engine/app/World.h"
#include "host/MessageCatalogue.h"
#include "scenes/AddHostView.h"

namespace Zephron {

// The loop ends at the enum's prostate, while ParseOrganPairs checks against MAP_ORGAN_COUNT. The
// two limits must agree, or the parser drops organs that this map names.
std::string EveryOrganVisible() {
    std::string text;
    for (int organ = 0; organ <= static_cast<int>(ARAPI::BodyParts::prostate); ++organ) {
        if (!text.empty()) text += ';';
        text += std::to_string(organ) + ":1";
    }
    return text;
}

namespace {

// The fields the panel edits for each message; names and summaries come from the catalogue.
std::vector<HostCommand> BuildCommands() {
    using K = FieldKind;
    // Initial values are text, so the enum number is turned into digits once and reused, alone for
    // organ fields and with ":FF0000" added for the colour map.
    const std::string heart = std::to_string(static_cast<int>(ARAPI::BodyParts::heart));
    // The order of the rows is the order HostCommands() returns. The order of the fields in a row
    // is the order of the values in the parameter string, so swapping two fields changes what is
    // sent.
    const std::vector<std::pair<int, std::vector<CommandField>>> fields = {
        {ARAPI::NATIVE_MESSAGE, {{"message", K::Text, "Hello from the host"}}},
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, {{"marker ID", K::Text, "marker-1"}, {"progress (%)", K::Float, "50"}}},
        {ARAPI::NATIVE_AR_ASSET_DL_COMPLETE,
         {{"marker ID", K::Text, "marker-1"}, {"path", K::Text, "/sdcard/zephron/marker-1.bundle"}}},
        {ARAPI::NATIVE_AR_ASSET_DL_FAIL, {{"marker ID", K::Text, "marker-1"}}},
        {ARAPI::NATIVE_ZOOM_TO_OBJECT,
         {{"object", K::Organ, heart}, {"transition", K::TransitionStyle, "2"}, {"duration (s)", K::Float, "1.5"}}},
        {ARAPI::NATIVE_ON_LAYER_SELECT, {{"layer", K::Layer, "0"}}},
        {ARAPI::NATIVE_ON_DESELECT_ORGAN, {}},
        {ARAPI::NATIVE_SET_SCREEN_BOUNDS, {{"y (from the top, 0..1)", K::Float, "0"}, {"height (0..1)", K::Float, "1"}}},
        {ARAPI::NATIVE_SET_AVATAR_GENDER, {{"gender", K::Gender, "0"}}},
        {ARAPI::NATIVE_SET_ORGAN_COLOURS, {{"pairs", K::OrganColours, heart + ":FF0000"}}},
        {ARAPI::NATIVE_RESET_ORGAN_COLOURS, {}},
        {ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, {}},
        {ARAPI::NATIVE_REQUEST_SELECTED_LAYER, {}},
        {ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, {}},
        {ARAPI::NATIVE_ENABLE_AR_BUTTON, {{"show", K::Flag, "1"}}},
        {ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, {{"visible", K::Flag, "1"}}},
        {ARAPI::NATIVE_SET_ORGAN_VISIBILITY, {{"pairs", K::OrganVisibility, EveryOrganVisible()}}},
        {ARAPI::NATIVE_REQUEST_GET_PERFORMANCE, {}},
        {ARAPI::NATIVE_REQUEST_SELECTION_TUTORIAL, {{"start", K::Flag, "1"}, {"organ", K::Organ, heart}}},
        {ARAPI::NATIVE_REQUEST_ZOOM_TUTORIAL, {{"start", K::Flag, "1"}}},
        {ARAPI::NATIVE_REQUEST_VIEW_STATE, {}},
        {ARAPI::NATIVE_RESTORE_VIEW_STATE, {{"state (the text of a 30)", K::ViewState, ""}}},
        {ARAPI::NATIVE_REQUEST_STRUCTURES, {}},
        {ARAPI::NATIVE_FOCUS_STRUCTURE,
         {{"structure", K::Structure, "Heart"}, {"transition", K::TransitionStyle, "2"}, {"duration (s)", K::Float, "1.5"}}},
        {ARAPI::NATIVE_SET_STRUCTURE_COLOURS, {{"pairs", K::StructureColours, "Heart:FF0000"}}},
        {ARAPI::NATIVE_SET_STRUCTURE_VISIBILITY, {{"pairs", K::StructureVisibility, "Skin:0"}}},
        {ARAPI::NATIVE_ISOLATE_STRUCTURES, {{"structures", K::StructureList, "Heart;Lung_L;Lung_R"}}},
        {ARAPI::NATIVE_SET_XRAY, {{"level (0..1, 1 is off)", K::Float, "0.3"}}},
        {ARAPI::NATIVE_REQUEST_CAMERA, {}},
        {ARAPI::NATIVE_SET_CAMERA, {{"pose", K::CameraPose, "0;0;-3.4;0;0;0;0"}, {"duration (s)", K::Float, "1"}}},
        {ARAPI::NATIVE_REQUEST_PICTURE, {{"width", K::Integer, "360"}, {"height", K::Integer, "640"}}},
        {ARAPI::NATIVE_STEP_VIEW,
         {{"action (turn-left, turn-right, zoom-in, zoom-out, next-structure, previous-structure, select, deselect)",
           K::Text, "next-structure"}}},
        {ARAPI::NATIVE_SET_REDUCED_MOTION, {{"on", K::Flag, "1"}}},
    };
    std::vector<HostCommand> commands;
    for (const auto& [id, f] : fields) {
        // A command whose ID the catalogue does not know is still offered, with an empty name and
        // summary.
        const MessageInfo* info = FindMessage(id);
        commands.push_back({id, info ? info->name : "", info ? info->summary : "", f});
    }
    return commands;
}

// The last value is included, so callers pass the highest valid number and not a count. Element i
// is the name of value i only when first is 0.
std::vector<std::string> Names(int first, int last, std::string (*name)(int)) {
    std::vector<std::string> out;
    for (int v = first; v <= last; ++v) out.push_back(name(v));
    return out;
}

}  // namespace

const std::vector<HostCommand>& HostCommands() {
    // Built on the first call; C++ guarantees that threads arriving together wait for one
    // initialisation.
    static const std::vector<HostCommand> commands = BuildCommands();
    return commands;
}

const HostCommand* FindHostCommand(int id) {
    const auto& all = HostCommands();
    auto it = std::find_if(all.begin(), all.end(), [id](const HostCommand& c) { return c.id == id; });
    // Points into the static table, so the caller must not free it and may keep it.
    return it == all.end() ? nullptr : &*it;
}

std::string ComposeParameters(const HostCommand& command, const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < command.fields.size(); ++i) {
        // The separator depends on the field's index and not on the text so far, so an empty first
        // value keeps its place: "" and "b" give ";b". Values beyond the last field are ignored.
        if (i > 0) text += ';';
        if (i < values.size()) text += values[i];
    }
    return text;
}

std::vector<std::string> SplitParameters(const HostCommand& command, const std::string& param) {
    std::vector<std::string> values;
    const std::size_t count = command.fields.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A start past the end means that the string ran out of separators. The test also keeps
        // substr from throwing, since it accepts a start equal to the size but nothing greater.
        if (start > param.size()) {
            values.emplace_back();
            continue;
        }
        // The last field does not look for a separator: with two fields, "a;b;c" gives "a" and
        // "b;c".
        const std::size_t end = i + 1 < count ? param.find(';', start) : std::string::npos;
        values.push_back(param.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Without a separator, start goes one past the size, which marks the remaining fields as
        // not reached. For "a;" it becomes 2, equal to the size, and the second field is read as
        // an empty string.
        start = end == std::string::npos ? param.size() + 1 : end + 1;
    }
    return values;
}

std::vector<std::string> InitialValues(const HostCommand& command) {
    std::vector<std::string> values;
    for (const CommandField& f : command.fields) values.push_back(f.initial);
    return values;
}

// When an organ occurs twice the later pair wins, and the value after the ':' is kept without a
// check of its form. From "2:FF0000;x:1;2:00FF00" only 2 with "00FF00" remains.
std::map<int, std::string> ParseOrganPairs(const std::string& text) {
    std::map<int, std::string> pairs;
    std::size_t start = 0;
    // The comparison lets the loop see an empty piece at the very end; the step to end + 1 then
    // ends it, for an empty text too.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view pair = std::string_view(text).substr(start, end - start);
        const std::size_t colon = pair.find(':');
        int organ = -1;
        if (colon != std::string_view::npos) {
            auto [p, ec] = std::from_chars(pair.data(), pair.data() + colon, organ);
            // The number must fill everything before the ':', so "2x:1" and ":1" are left out, as
            // are "11:1", outside the map, and "2:", without a value.
            if (ec == std::errc() && p == pair.data() + colon && organ >= 0 && organ < MAP_ORGAN_COUNT &&
                colon + 1 < pair.size())
                pairs[organ] = std::string(pair.substr(colon + 1));
        }
        start = end + 1;
    }
    return pairs;
}

// The map's key order sorts the result, so "5:00FF00;2:FF0000" comes back from a parse as
// "2:FF0000;5:00FF00".
std::string ComposeOrganPairs(const std::map<int, std::string>& pairs) {
    std::string text;
    for (const auto& [organ, value] : pairs) {
        if (!text.empty()) text += ';';
        text += std::to_string(organ) + ":" + value;
    }
    return text;
}

// Channels are written as they are read, so after a false return the array may hold some new
// values and must not be used.
bool ReadRgb(std::string_view hex, float rgb[3]) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6) return false;
    for (int i = 0; i < 3; ++i) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        // Both digits must be consumed: "1G" stops after the 1 and is refused. "FF8000" gives 1,
        // about 0.502 and 0.
        if (ec != std::errc() || p != hex.data() + 2 * i + 2) return false;
        rgb[i] = static_cast<float>(value) / 255.0f;
    }
    return true;
}

std::string RgbHex(const float rgb[3]) {
    std::string hex;
    for (int i = 0; i < 3; ++i) {
        // Clamping keeps each channel at two digits, and rounding makes the way back from ReadRgb
        // exact. A channel of 0.5 becomes 127.5, then 128, written as "80".
        const int v = static_cast<int>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
        hex += fmt::format("{:02X}", v);
    }
    return hex;
}

const std::vector<StructureChoice>& StructureChoices() {
    // The list is made once, so the displayed names stay as they were at the first call.
    static const std::vector<StructureChoice> choices = [] {
        // The shown names follow the viewer's naming rules, which a viewer keeps: a page
        // asks for them before any of its viewers runs.
        std::optional<Engine::World> own;
        // Declared after own so that it is destroyed first: the scope ends while the temporary
        // world still exists.
        std::optional<Engine::World::Scope> scope;
        // A world that is already current is used as it is; a temporary one is made only when
        // there is none.
        if (!Engine::World::CurrentOrNone()) {
            own.emplace();
            scope.emplace(*own);
        }
        std::vector<StructureChoice> out;
        // The names are copied into strings, which outlive a temporary world.
        for (const ARAPI::StructureInfo& s : AvatarStructures()) out.push_back({s.name, s.displayName});
        return out;
    }();
    return choices;
}

// Unlike the organ map, this keeps the order and any repeated names, and does not check that a
// structure exists.
std::vector<std::pair<std::string, std::string>> ParseStructurePairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view pair = std::string_view(text).substr(start, end - start);
        const std::size_t colon = pair.find(':');
        // Only the first ':' divides a pair, and both sides must hold text: "Heart:" and ":1" are
        // left out.
        if (colon != std::string_view::npos && colon > 0 && colon + 1 < pair.size())
            pairs.emplace_back(std::string(pair.substr(0, colon)), std::string(pair.substr(colon + 1)));
        start = end + 1;
    }
    return pairs;
}

std::string ComposeStructurePairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text;
    for (const auto& [name, value] : pairs) {
        // Testing for text is enough to place separators here, because each pair adds at least its
        // ':'.
        if (!text.empty()) text += ';';
        text += name + ":" + value;
    }
    return text;
}

std::vector<std::string> ParseStructureList(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // Skips the empty pieces that doubled or trailing separators leave: "Heart;;Lung_L;" gives
        // two names.
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Collects six bits per character and emits a byte whenever eight are there. For "TQ==", T is 19
// and Q is 16, which makes 1232 in twelve bits; shifted right by 4 that is 77, the letter M, and
// the four bits left over are dropped.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        // Padding and line breaks end up here and add no bits, so the text may be wrapped.
        if (v < 0) continue;
        // At most twelve bits are pending at a time, so cutting to 24 loses nothing still needed
        // and keeps old bits from piling up.
        bits = (bits << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            // The narrowing cast drops the bits above the byte, which have already been emitted.
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

const std::vector<std::string>& FieldChoices(FieldKind kind) {
    // The position in each list is the number sent to the viewer, so entries must stay in value
    // order with no gaps.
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
    static const std::vector<std::string> none;
    switch (kind) {
        case FieldKind::Organ: return organs;
        case FieldKind::Layer: return layers;
        case FieldKind::Gender: return genders;
        case FieldKind::TransitionStyle: return styles;
        case FieldKind::Flag: return flags;
        // Kinds without a fixed set of choices get a shared empty list, so the caller always has a
        // valid reference.
        default: return none;
    }
}

}  // namespace Zephron
