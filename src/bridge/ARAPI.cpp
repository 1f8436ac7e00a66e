/*
 * Turns numbered calls from the host into events inside the viewer. HandleNativeCall looks the
 * number up in a table built on the first call and runs the handler found there with the call's
 * text parameter. A typical handler logs the call, parses the text and raises an event with typed
 * values; text it cannot use is logged as an error and in most cases raises nothing. Organ maps
 * and on/off flags have shared readers, so their handlers differ mainly in the event they raise.
 */
#include "bridge/ARAPI.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "bridge/NumberText.h"
#include "bridge/TextFields.h"
#include "common/Util.h"
#include "engine/app/Log.h"

namespace {

// A short line followed by a number, without a heap allocation.
class WithNumber {
public:
    WithNumber(std::string_view text, std::int32_t number) {
        // Twelve bytes stay reserved for the number, since the longest one, -2147483648, takes 11
        // characters. The text is therefore cut at 52 characters, and to_chars cannot run out of
        // room.
        m_Length = text.copy(m_Buffer, sizeof(m_Buffer) - 12);
        m_Length = static_cast<std::size_t>(std::to_chars(m_Buffer + m_Length, m_Buffer + sizeof(m_Buffer), number).ptr - m_Buffer);
    }
    // The view points into this object's buffer and has no terminating zero. A temporary passed
    // straight to Log lives until that call returns; a view kept longer would dangle.
    operator std::string_view() const { return {m_Buffer, m_Length}; }

private:
    char m_Buffer[64];
    std::size_t m_Length;
};

// The position of the first ":" or ";" at or after i, or the size. Looks at eight
// characters at a time: ":" and ";" differ only in their lowest bit.
std::size_t FindPairStop(const char* text, std::size_t i, std::size_t size) {
    // The word scan needs the first character in the lowest byte, because the lowest set bit is
    // taken as the earliest match. Other byte orders use the plain loop below.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        constexpr std::uint64_t semicolons = 0x3B3B3B3B3B3B3B3Bull;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text + i, sizeof(word));
            // ":" is 0x3A and ";" is 0x3B, so setting the lowest bit makes both 0x3B, and the
            // exclusive or then turns them into 0.
            const std::uint64_t x = (word | ones) ^ semicolons;  // zero bytes where ":" or ";"
            // Subtracting 1 from a zero byte sets its high bit, and "& ~x" drops bytes whose high
            // bit was already set. A borrow can mark a byte above a real match by mistake, but the
            // lowest mark is right, and only that one is used.
            const std::uint64_t found = (x - ones) & ~x & highs;
            // The mark is bit 7 of its byte. For "12:1;3:0" the lowest mark is bit 23, and 23 / 8
            // gives offset 2, the first ":".
            if (found) return i + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
        }
    }
    // Handles the last characters, fewer than eight, that the word loop leaves over. Reading a
    // full word there would run past the text.
    for (; i < size; ++i)
        if ((text[i] | 1) == ';') return i;
    return size;
}

// Bad pairs of one organ map that get a line each; the rest are counted in one line.
constexpr std::size_t LISTED_BAD_PAIRS = 10;

// The organ-map grammar shared by the colour and visibility messages: pairs
// "organ:value" separated by ";". `addPair(organ, value, list)` receives the organ
// and the value part of each pair whose organ passed the checks and adds it to the
// map; it returns false for a bad value, which it logs only when `list` is set.
//
// The first LISTED_BAD_PAIRS bad pairs are logged one by one; the others are counted
// and reported in one line at the end, so a map of a million bad pairs costs a scan
// of its text and a few lines, not a line per pair.
template <class AddPair>
void ReadOrganPairs(const std::string& param, bool logBadOrgan, AddPair&& addPair) {
    // Each round handles one pair. In "3:1:9;4:0" the first stop is at 1 and the value ends at 3,
    // so organ "3" gets value "1"; the skip over ":9" ends at 5, and the next pair starts at 6.
    const char* const text = param.data();
    const std::size_t size = param.size();
    auto scan = [&](std::size_t i) { return FindPairStop(text, i, size); };
    std::size_t start = 0;
    // The whole parameter as the bad-pair lines quote it, made once.
    std::optional<std::string> quoted;
    const auto quote = [&]() -> const std::string& {
        // Made when the first bad pair needs it, so a map without bad pairs never pays for the
        // excerpt.
        if (!quoted) quoted = Engine::Log::Excerpt(param);
        return *quoted;
    };
    std::size_t badPairs = 0;
    // Asked before badPairs is increased, so counts 0 to 9 each get a line and the eleventh bad
    // pair is the first that is only counted.
    const auto listed = [&] { return badPairs < LISTED_BAD_PAIRS; };
    while (true) {
        const std::size_t firstStop = scan(start);
        std::size_t end = firstStop;
        // There is no ":" in this pair. An empty pair ends up here too, so a trailing ";" as in
        // "3:1;" counts as one bad pair.
        if (firstStop >= size || text[firstStop] == ';') {
            const std::string_view pair(text + start, end - start);
            if (listed())
                ARAPI::Log(fmt::format("Param error: invalid pair given for organ map: {}. Full param is {}",
                                       Engine::Log::Excerpt(pair), quote()),
                           true);
            ++badPairs;
        } else {
            // The value may be empty, as in "3:"; it still goes to addPair, which decides whether
            // that is bad.
            const std::size_t valueEnd = scan(firstStop + 1);
            end = valueEnd;
            while (end < size && text[end] != ';') ++end;  // parts after the second are ignored
            const std::string_view organPart(text + start, firstStop - start);
            const std::string_view valuePart(text + firstStop + 1, valueEnd - firstStop - 1);
            std::int32_t organ = 0;
            if (!NumberText::TryParseInt(organPart, organ)) {
                // With logBadOrgan off, an organ that is not a number is skipped without a line
                // and without being counted. A number outside the organ range is reported either
                // way.
                if (logBadOrgan) {
                    if (listed())
                        ARAPI::Log(fmt::format("Param error: Expected integer for organ enum ID, but got: {}",
                                               Engine::Log::Excerpt(organPart)),
                                   true);
                    ++badPairs;
                }
            } else if (!ARAPI::IsBodyPartNumber(organ)) {
                if (listed()) ARAPI::Log(fmt::format("Param error: integer is not valid for Organ enum: {}", organ), true);
                ++badPairs;
            } else if (!addPair(static_cast<ARAPI::BodyParts>(organ), valuePart, listed())) {
                ++badPairs;
            }
        }
        // Tested before stepping over the ";", because at the end of the text there is no
        // separator to step over.
        if (end >= size) break;
        start = end + 1;
    }
    if (badPairs > LISTED_BAD_PAIRS) {
        // If the excerpt equals the parameter, nothing was changed in it and it can be quoted
        // again as it is; otherwise a separate excerpt is made for this line.
        const std::string& whole = quote();
        const std::size_t more = badPairs - LISTED_BAD_PAIRS;
        ARAPI::Log(fmt::format("Param error: {} more bad pair{} in the organ map {} not listed. Full param is {}", more,
                               more == 1 ? "" : "s", more == 1 ? "is" : "are",
                               whole == param ? whole : Engine::Log::Excerpt(param, 0)),
                   true);
    }
}

// The grammar of the on/off commands: one integer, 1 for true.
bool ReadFlag(const std::string& param, const char* emptyError, const char* notIntegerError, bool& flag) {
    // An empty parameter gets its own message. On either error the result is false and flag keeps
    // the caller's value, so callers must return without raising their event.
    if (param.empty()) {
        ARAPI::Log(emptyError, true);
        return false;
    }
    std::int32_t value = 0;
    if (!NumberText::TryParseInt(param, value)) {
        ARAPI::Log(notIntegerError, true);
        return false;
    }
    // Other integers are not errors: 0, 2 and -1 all read as false.
    flag = value == 1;
    return true;
}

}  // namespace

// ---- Dispatcher ----

void ARAPI::Init() {
    // The table is filled locally and moved into place when complete. emplace keeps the entry that
    // is already there, so a number added twice this way would keep its first handler.
    std::unordered_map<std::int32_t, APIFunction> table;
    table.emplace(NATIVE_MESSAGE, &MessageFromNative);
    table.emplace(NATIVE_AR_ASSET_DL_PROGRESS, &ARAssetDLProgress);
    table.emplace(NATIVE_AR_ASSET_DL_COMPLETE, &ARAssetDLComplete);
    table.emplace(NATIVE_AR_ASSET_DL_FAIL, &ARAssetDLFail);
    table.emplace(NATIVE_ZOOM_TO_OBJECT, &ZoomToObject);
    table.emplace(NATIVE_ON_LAYER_SELECT, &LayerSelected);
    table.emplace(NATIVE_ON_DESELECT_ORGAN, &DeselectOrgan);
    table.emplace(NATIVE_SET_SCREEN_BOUNDS, &SetAvatarBounds);
    table.emplace(NATIVE_SET_AVATAR_GENDER, &SetAvatarGender);
    table.emplace(NATIVE_SET_ORGAN_COLOURS, &SetOrganColours);
    table.emplace(NATIVE_RESET_ORGAN_COLOURS, &ResetOrgans);
    table.emplace(NATIVE_REQUEST_SELECTED_ORGAN, &SelectedOrganRequest);
    table.emplace(NATIVE_REQUEST_SELECTED_LAYER, &SelectedLayerRequest);
    table.emplace(NATIVE_REQUEST_ZEPHRON_RESET, &ResetZephron);
    table.emplace(NATIVE_ENABLE_AR_BUTTON, &SetARButtonEnabled);
    table.emplace(NATIVE_REQUEST_SET_AVATAR_VISIBILITY, &SetAvatarHidden);
    table.emplace(NATIVE_SET_ORGAN_VISIBILITY, &SetOrganVisibility);
    table.emplace(NATIVE_REQUEST_GET_PERFORMANCE, &GetPerformanceRequest);
    table.emplace(NATIVE_REQUEST_SELECTION_TUTORIAL, &RequestSelectionTutorial);
    table.emplace(NATIVE_REQUEST_ZOOM_TUTORIAL, &RequestZoomTutorial);
    AddViewHandlers(table);
    m_APIFunctions = std::move(table);
}

void ARAPI::HandleNativeCall(std::int32_t enumNumber, const std::string& param) {
    if (!m_bHasInit) {
        Init();
        // Set after Init has returned, so if building the table throws, the next call tries again.
        m_bHasInit = true;
    }
    const auto found = m_APIFunctions->find(enumNumber);
    // An unknown number is logged and dropped; the host gets no reply from here.
    if (found == m_APIFunctions->end()) {
        Log(WithNumber("No API implemented for enum", enumNumber), true);
        return;
    }
    Log(WithNumber("Zephron received call with enum: ", enumNumber), false);
    found->second(param);
}

// ---- Handlers ----

void ARAPI::MessageFromNative(const std::string& param) {
    Log("Message from native", false);
    OnNativeMessageEvent.Raise(param);
}

void ARAPI::ARAssetDLProgress(const std::string& param) {
    Log("AR asset download progress message received", false);
    const LeadingFields<2> fields(param, ';');
    if (fields.size() != 2) {
        Log(fmt::format("Invalid params sent for enum {}, {}", NATIVE_AR_ASSET_DL_PROGRESS, Engine::Log::Excerpt(param)), true);
        return;
    }
    // A progress value that cannot be parsed does not lose the report: "m1;abc" is logged and
    // still raised for marker m1 with progress 0. A wrong number of fields does drop it.
    float progress = 0.0f;
    if (!NumberText::TryParseFloat(fields[1], progress)) {
        Log(fmt::format("Invalid float param sent for enum {}, {}. Defaulting to 0", NATIVE_AR_ASSET_DL_PROGRESS,
                        Engine::Log::Excerpt(fields[1])),
            true);
        progress = 0.0f;
    }
    OnARAssetDLProgressEvent.Raise(std::string(fields[0]), progress);
}

void ARAPI::ARAssetDLComplete(const std::string& param) {
    Log("AR asset download complete message received", false);
    const LeadingFields<2> fields(param, ';');
    if (fields.size() != 2) {
        Log(fmt::format("Invalid params sent for enum {}, {}", NATIVE_AR_ASSET_DL_COMPLETE, Engine::Log::Excerpt(param)), true);
        return;
    }
    OnARAssetDLCompleteEvent.Raise(std::string(fields[0]), std::string(fields[1]));
}

void ARAPI::ARAssetDLFail(const std::string& param) {
    // The whole parameter is taken as the marker id, with no splitting and no check.
    Log("AR asset download fail message received", false);
    OnARAssetDLFailEvent.Raise(param);
}

// Requests rejected here are answered with an error code as well as logged. One that is passed on
// gets no answer here, so the reply is left to the event's receivers. "12;0;1.5" asks for object
// 12, transition type 0 and a duration of 1.5.
void ARAPI::ZoomToObject(const std::string& param) {
    Log("Command received to navigate to object", false);
    const LeadingFields<3> fields(param, ';');
    if (fields.size() != 3) {
        Log(fmt::format("Param error: Expected three params for zoom to object but got {}. Raw string: {}",
                        fields.size(), Engine::Log::Excerpt(param)),
            true);
        ZoomResponse(ZoomToObjectErrorCode::InvalidParams);
        return;
    }
    std::int32_t objectID = 0;
    std::int32_t transitionType = 0;
    float duration = 0.0f;
    if (!NumberText::TryParseInt(fields[0], objectID) || !NumberText::TryParseInt(fields[1], transitionType) ||
        !NumberText::TryParseFloat(fields[2], duration)) {
        Log(fmt::format("Param error: Could not parse params for zoom to object. Raw string: {}", Engine::Log::Excerpt(param)),
            true);
        ZoomResponse(ZoomToObjectErrorCode::InvalidParams);
        return;
    }
    // Checked before raising, because without receivers nobody would answer and the host would
    // wait for a reply.
    if (OnZoomtoObjectEvent.Empty()) {
        Log("No Zephron receivers for ZoomToObject event", true);
        ZoomResponse(ZoomToObjectErrorCode::ZephronError);
        return;
    }
    OnZoomtoObjectEvent.Raise(objectID, transitionType, duration);
}

void ARAPI::LayerSelected(const std::string& param) {
    Log("Layer select message received", false);
    std::int32_t layer = 0;
    if (!NumberText::TryParseInt(param, layer)) {
        Log("LayerSelected error, Could not parse param to int: " + Engine::Log::Excerpt(param), true);
        return;
    }
    OnLayerSelectEvent.Raise(static_cast<LayerType>(layer));
}

void ARAPI::DeselectOrgan(const std::string&) {
    Log("Deselect organ message received", false);
    OnDeSelectOrganEvent.Raise();
}

void ARAPI::SetAvatarBounds(const std::string& param) {
    Log("New avatar bounds message received", false);
    if (param.empty()) {
        Log("Param error: Bounds command is empty", true);
        return;
    }
    const LeadingFields<2> fields(param, ';');
    if (fields.size() != 2) {
        Log(fmt::format("Param error: Expected two params but got {}. Raw string: {}", fields.size(),
                        Engine::Log::Excerpt(param)),
            true);
        return;
    }
    float y = 0.0f;
    float height = 0.0f;
    // The order of the fields matters: "0.25;0.5" means y 0.25 and height 0.5. If either fails to
    // parse, neither is passed on.
    if (!NumberText::TryParseFloat(fields[0], y) || !NumberText::TryParseFloat(fields[1], height)) {
        Log("Param error: Expected two float params but could not parse. Raw string: " + Engine::Log::Excerpt(param), true);
        return;
    }
    OnSetAvatarBoundsEvent.Raise(y, height);
}

void ARAPI::SetAvatarGender(const std::string& param) {
    Log("Set avatar gender message received", false);
    if (param.empty()) {
        Log("Param error: Set avatar gender command is empty", true);
        return;
    }
    std::int32_t value = 0;
    if (!NumberText::TryParseInt(param, value)) {
        Log("Param error: Expected one int param but could not parse. Raw string: " + Engine::Log::Excerpt(param), true);
        return;
    }
    // The number is checked against both enumerators before the cast, so receivers are given Male
    // or Female and no other value.
    if (value != static_cast<std::int32_t>(Gender::Male) && value != static_cast<std::int32_t>(Gender::Female)) {
        Log(fmt::format("Param error: integer is not valid for Gender enum: {}", value), true);
        return;
    }
    OnSetAvatarGenderEvent.Raise(static_cast<Gender>(value));
}

void ARAPI::SetOrganColours(const std::string& param) {
    Log("Set organ colour message received", false);
    if (param.empty()) {
        Log("Param error: Set organ colours command is empty", true);
        return;
    }
    OrganColourMap materialMap;
    // A bad colour is logged by HexToColor and reads as white; a map holds each organ once.
    ReadOrganPairs(param, false, [&](BodyParts organ, std::string_view value, bool) {
        // Returning true for every value means that a bad colour is never counted among the bad
        // pairs; just the organ part can make a pair bad here.
        materialMap.Add(organ, KeltavoAR::Util::HexToColor(value));
        return true;
    });
    // Happens when no pair had a usable organ. Receivers are thus never given an empty colour map.
    if (materialMap.Empty()) {
        Log("No organ/colour pairs found in param: " + Engine::Log::Excerpt(param), true);
        return;
    }
    OnSetOrganColourEvent.Raise(materialMap);
}

void ARAPI::ResetOrgans(const std::string&) {
    Log("Reset organ colours message received", false);
    OnResetOrganColourEvent.Raise();
}

void ARAPI::SelectedOrganRequest(const std::string&) {
    Log("Request for selected organ message received", false);
    // The reply goes out first; the follow-up callback is optional and runs only if one is set.
    SelectedOrganResponse();
    if (const RequestSelectedOrganEvent& then = OnRequestSelectedOrganEvent; then) then();
}

void ARAPI::SelectedLayerRequest(const std::string&) {
    Log("Request for selected layer message received", false);
    OnRequestSelectedLayerEvent.Raise();
}

void ARAPI::ResetZephron(const std::string&) {
    Log("Request for Zephron reset received", false);
    // Layer receivers are dropped before the reset is announced. In the other order, a receiver
    // that subscribed while the reset event was being raised would be removed again at once.
    OnLayerSelectEvent.Clear();
    OnRequestZephronResetEvent.Raise();
}

void ARAPI::SetARButtonEnabled(const std::string& param) {
    Log("Request to toggle AR button received", false);
    bool active = false;
    if (!ReadFlag(param, "Param error: AR button command is empty",
                  "Param error: expected integer for setting AR button enabled", active))
        return;
    OnRequestSetARButtonEvent.Raise(active);
}

void ARAPI::SetAvatarHidden(const std::string& param) {
    Log("Request to toggle avatar visibility received", false);
    bool active = false;
    if (!ReadFlag(param, "Param error: avatar visibility command is empty",
                  "Param error: expected integer for setting avatar visibility", active))
        return;
    OnRequestHideAvatarEvent.Raise(active);
}

void ARAPI::SetOrganVisibility(const std::string& param) {
    Log("Set organ visibility message received", false);
    if (param.empty()) {
        Log("Param error: Set organ visibility command is empty", true);
        return;
    }
    OrganVisibilityMap visibilityMap;
    // Unlike the colour map, this one also logs and counts organs that are not numbers.
    ReadOrganPairs(param, true, [&](BodyParts organ, std::string_view value, bool list) {
        std::int32_t visible = 0;
        if (!NumberText::TryParseInt(value, visible)) {
            // The line is written only while the reader is still listing bad pairs; returning
            // false makes the reader count the pair in either case.
            if (list)
                Log(fmt::format("Param error: Expected integer for organ visibility, but got: {}",
                                Engine::Log::Excerpt(value)),
                    true);
            return false;
        }
        // Any positive number shows the organ, so 2 means visible here, whereas ReadFlag would
        // take it as false. 0 and negative numbers hide it.
        visibilityMap.Add(organ, visible > 0);
        return true;
    });
    if (visibilityMap.Empty()) {
        Log("No organ/visibility pairs found in param: " + Engine::Log::Excerpt(param), true);
        return;
    }
    OnSetOrganVisibilityEvent.Raise(visibilityMap);
}

void ARAPI::GetPerformanceRequest(const std::string&) {
    Log("Request for performance stats received", false);
    // The answer comes from the receivers: FPSDisplay replies through GetPerformanceResponse.
    // Without one, this request stays unanswered.
    OnRequestPerformanceEvent.Raise();
}

void ARAPI::RequestSelectionTutorial(const std::string& param) {
    Log("Request for selection tutorial received", false);
    if (param.empty()) {
        Log("Param error: selection tutorial command is empty", true);
        return;
    }
    const LeadingFields<2> fields(param, ';');
    std::int32_t state = 0;
    if (!NumberText::TryParseInt(fields[0], state)) {
        Log("Param error: expected integer for setting selection tutorial state", true);
        return;
    }
    // Any integer other than 1 switches the tutorial off and needs no organ: "0" raises false with
    // none. Only "1" goes on to require the second field.
    if (state != 1) {
        OnRequestSelectionTutorialEvent.Raise(false, BodyParts::none);
        return;
    }
    if (fields.size() < 2) {
        Log("Param error: Incorrect number of params for selection tutorial request, expected two. Raw string: " +
                Engine::Log::Excerpt(param),
            true);
        return;
    }
    std::int32_t bodyPart = 0;
    if (!NumberText::TryParseInt(fields[1], bodyPart)) {
        Log("Param error: expected integer for body part ID in selection tutorial state", true);
        return;
    }
    // Checked before the cast, so that ToString and the comparison below work on a known organ.
    if (!IsBodyPartNumber(bodyPart)) {
        Log(fmt::format("Param error: integer is not valid for Organ enum: {}", bodyPart), true);
        return;
    }
    const auto organ = static_cast<BodyParts>(bodyPart);
    // Refuses joints and every body part numbered after it. This relies on the order of the enum:
    // a selectable organ added behind joints would be rejected here.
    if (bodyPart >= static_cast<std::int32_t>(BodyParts::joints)) {
        Log("Param error: organ is not valid for selection tutorial: " + ToString(organ), true);
        return;
    }
    OnRequestSelectionTutorialEvent.Raise(true, organ);
}

void ARAPI::RequestZoomTutorial(const std::string& param) {
    Log("Request for zoom tutorial received", false);
    bool enable = false;
    if (!ReadFlag(param, "Param error: zoom tutorial command is empty",
                  "Param error: expected integer for setting zoom tutorial state", enable))
        return;
    OnRequestZoomTutorialEvent.Raise(enable);
}
