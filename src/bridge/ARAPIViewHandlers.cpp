// The handlers of the view messages (IDs 130 to 142). Each checks its whole parameter
// string before anything happens: a bad parameter gets one error line and changes
// nothing; the requests that expect an answer (focus, camera, picture, restore) are
// then answered with their failure.
#include <set>

#include <fmt/format.h>

#include "bridge/ARAPI.h"
#include "bridge/NumberText.h"
#include "bridge/ReducedMotion.h"
#include "bridge/StructureText.h"
#include "bridge/TextFields.h"
#include "bridge/ViewStateText.h"
#include "engine/app/Log.h"

namespace {

using Engine::Log::Excerpt;

// A structure of the table by name; an unknown name is logged.
bool StructureNamed(std::string_view name, int& index) {
    // The index is written even on failure, where it holds a negative value, so callers may use it
    // only after a true result.
    index = ARAPI::FindStructure(name);
    if (index >= 0) return true;
    ARAPI::Log("Param error: No structure named: " + Excerpt(name), true);
    return false;
}

// One insert both tests and records: its second result is false when the index is already in the
// set. The set holds table indexes, not texts, so two spellings that resolve to one structure also
// count as a repeat; the name serves only the error line.
bool FirstTime(std::set<int>& seen, int index, std::string_view name) {
    if (seen.insert(index).second) return true;
    ARAPI::Log("Param error: Structure given twice: " + Excerpt(name), true);
    return false;
}

// The "NAME:VALUE;..." grammar of the structure maps: every pair must be good, or
// nothing counts. `read` checks and keeps one pair's value.
template <class Read>
bool ReadStructurePairs(const std::string& param, Read&& read) {
    // The set lives for one call, so a structure may appear again in the next message but not
    // twice in the same one.
    std::set<int> seen;
    return ForEachField(param, ';', [&](std::string_view pair) {
        const LeadingFields<2> parts(pair, ':');
        int index = -1;
        if (parts.size() != 2) {
            ARAPI::Log(fmt::format("Param error: invalid pair given for structure map: {}. Full param is {}", Excerpt(pair),
                                   Excerpt(param)),
                       true);
            return false;
        }
        // The order matters: the lookup fills index, the duplicate check needs it, and read runs
        // only when both succeed. By the time a later pair fails, read may have kept earlier ones,
        // so a caller must drop its collection when this returns false.
        return StructureNamed(parts[0], index) && FirstTime(seen, index, parts[0]) && read(index, parts[0], parts[1]);
    });
}

}  // namespace

// Maps each message ID to its static handler. emplace does not replace an existing entry, so an ID
// that is already in the table keeps its earlier handler.
void ARAPI::AddViewHandlers(std::unordered_map<std::int32_t, APIFunction>& table) {
    table.emplace(NATIVE_REQUEST_VIEW_STATE, &RequestViewState);
    table.emplace(NATIVE_RESTORE_VIEW_STATE, &RestoreViewState);
    table.emplace(NATIVE_REQUEST_STRUCTURES, &RequestStructures);
    table.emplace(NATIVE_FOCUS_STRUCTURE, &FocusStructure);
    table.emplace(NATIVE_SET_STRUCTURE_COLOURS, &SetStructureColours);
    table.emplace(NATIVE_SET_STRUCTURE_VISIBILITY, &SetStructureVisibility);
    table.emplace(NATIVE_ISOLATE_STRUCTURES, &IsolateStructures);
    table.emplace(NATIVE_SET_XRAY, &SetXRay);
    table.emplace(NATIVE_REQUEST_CAMERA, &RequestCamera);
    table.emplace(NATIVE_SET_CAMERA, &SetCamera);
    table.emplace(NATIVE_REQUEST_PICTURE, &RequestPicture);
    table.emplace(NATIVE_STEP_VIEW, &StepView);
    table.emplace(NATIVE_SET_REDUCED_MOTION, &SetReducedMotion);
}

void ARAPI::RequestViewState(const std::string&) {
    Log("Request for view state received", false);
    // Without a receiver the request ends in the log, and no answer is sent to the host.
    if (OnRequestViewStateEvent.Empty()) {
        Log("No Zephron receivers for RequestViewState event", true);
        return;
    }
    OnRequestViewStateEvent.Raise();
}

// Parses into a local state, so receivers get a complete one or none. Both failures answer with
// ViewStateRestored(false); success is not answered here, only passed on through the event.
void ARAPI::RestoreViewState(const std::string& param) {
    Log("Restore view state message received", false);
    ViewState state;
    std::string error;
    if (!ViewStateText::Parse(param, state, error)) {
        Log(error, true);
        ViewStateRestored(false);
        return;
    }
    if (OnRestoreViewStateEvent.Empty()) {
        Log("No Zephron receivers for RestoreViewState event", true);
        ViewStateRestored(false);
        return;
    }
    OnRestoreViewStateEvent.Raise(state);
}

// Ignores its parameter and answers directly from the structure table, without an event, so it
// needs no receiver.
void ARAPI::RequestStructures(const std::string&) {
    Log("Request for structures received", false);
    StructuresResponse();
}

// Takes "name;style;seconds". With a structure named Liver in the table, "Liver;1;0.5" raises the
// event with its index, style 1 and 0.5 seconds. The parameter is judged before the receivers are,
// so a bad one is answered with InvalidParams even when nobody listens.
void ARAPI::FocusStructure(const std::string& param) {
    Log("Focus structure message received", false);
    const LeadingFields<3> fields(param, ';');
    // Pairs the log line with the answer, so that no refusal leaves the host waiting. The caller
    // still has to return after it.
    const auto refuse = [](const std::string& line) {
        Log(line, true);
        ZoomResponse(ZoomToObjectErrorCode::InvalidParams);
    };
    if (fields.size() != 3) {
        refuse(fmt::format("Param error: Expected three params for focus structure but got {}. Raw string: {}", fields.size(),
                           Excerpt(param)));
        return;
    }
    // Looks the name up directly rather than through StructureNamed, which would log the error but
    // send no answer.
    const int index = FindStructure(fields[0]);
    if (index < 0) {
        refuse("Param error: No structure named: " + Excerpt(fields[0]));
        return;
    }
    std::int32_t style = 0;
    float seconds = 0.0f;
    if (!NumberText::TryParseInt(fields[1], style) || !NumberText::TryParseFloat(fields[2], seconds)) {
        refuse("Param error: Could not parse params for focus structure. Raw string: " + Excerpt(param));
        return;
    }
    // Styles 0 to 3 are accepted; -1 and 4 are refused here, before the bare integer reaches the
    // receivers.
    if (style < 0 || style > 3) {
        refuse(fmt::format("Param error: integer is not valid for camera transition style: {}", style));
        return;
    }
    // Zero passes, so a focus without duration is a valid request.
    if (seconds < 0.0f) {
        refuse("Param error: Focus duration must not be negative. Raw string: " + Excerpt(param));
        return;
    }
    if (OnFocusStructureEvent.Empty()) {
        Log("No Zephron receivers for FocusStructure event", true);
        // A different code from the refusals above: the parameter was good, but nothing in the
        // viewer took the request.
        ZoomResponse(ZoomToObjectErrorCode::ZephronError);
        return;
    }
    OnFocusStructureEvent.Raise(index, style, seconds);
}

void ARAPI::SetStructureColours(const std::string& param) {
    Log("Set structure colours message received", false);
    StructureColourMap colours;
    // An empty parameter is valid here, unlike for visibility: it skips the parsing and raises the
    // event with an empty map. "Liver:FF0000;Heart:00FF00" gives two entries in that order, if
    // both names are known. If the second value were bad, the function would return before the
    // event and the first entry would be discarded with the local map.
    if (!param.empty() && !ReadStructurePairs(param, [&](int index, std::string_view name, std::string_view value) {
            Engine::Color colour;
            if (!StructureText::ReadColour(value, colour)) {
                Log(fmt::format("Param error: Expected a colour RRGGBB for structure {}, but got: {}", Excerpt(name),
                                Excerpt(value)),
                    true);
                return false;
            }
            colours.emplace_back(index, colour);
            return true;
        }))
        return;
    OnSetStructureColoursEvent.Raise(colours);
}

void ARAPI::SetStructureVisibility(const std::string& param) {
    Log("Set structure visibility message received", false);
    // Refused up front, because an empty map would otherwise have to stand for a request that
    // names no structure.
    if (param.empty()) {
        Log("Param error: Set structure visibility command is empty", true);
        return;
    }
    StructureFlagMap visibility;
    if (!ReadStructurePairs(param, [&](int index, std::string_view name, std::string_view value) {
            // The comparison is exact, so "true" or "01" is refused. After it, anything other than
            // "1" must be "0", which is why the flag can be taken from a single test below.
            if (value != "0" && value != "1") {
                Log(fmt::format("Param error: Expected 1 or 0 for the visibility of structure {}, but got: {}",
                                Excerpt(name), Excerpt(value)),
                    true);
                return false;
            }
            visibility.emplace_back(index, value == "1");
            return true;
        }))
        return;
    OnSetStructureVisibilityEvent.Raise(visibility);
}

void ARAPI::IsolateStructures(const std::string& param) {
    Log("Isolate structures message received", false);
    StructureList isolated;
    // An empty parameter raises the event with an empty list. Otherwise the names are split at ';'
    // without values, so the loop does its own lookup and duplicate check instead of using
    // ReadStructurePairs, and keeps the order given.
    if (!param.empty()) {
        std::set<int> seen;
        const bool good = ForEachField(param, ';', [&](std::string_view name) {
            int index = -1;
            if (!StructureNamed(name, index) || !FirstTime(seen, index, name)) return false;
            isolated.push_back(index);
            return true;
        });
        if (!good) return;
    }
    OnIsolateStructuresEvent.Raise(isolated);
}

void ARAPI::SetXRay(const std::string& param) {
    Log("Set x-ray message received", false);
    if (param.empty()) {
        Log("Param error: X-ray command is empty", true);
        return;
    }
    float level = 0.0f;
    if (!NumberText::TryParseFloat(param, level)) {
        Log("Param error: Expected one float param for x-ray but could not parse. Raw string: " + Excerpt(param), true);
        return;
    }
    // Both ends are allowed. A decimal comma does not slip through as a fraction: TryParseFloat
    // skips commas after a digit, so "0,5" reads as 5 and is refused here.
    if (level < 0.0f || level > 1.0f) {
        Log("Param error: X-ray level must be from 0 to 1. Raw string: " + Excerpt(param), true);
        return;
    }
    OnSetXRayEvent.Raise(level);
}

// Only asks the receivers for the camera; the pose is not sent from here. Without receivers the
// host gets no answer.
void ARAPI::RequestCamera(const std::string&) {
    Log("Request for camera received", false);
    if (OnRequestCameraEvent.Empty()) {
        Log("No Zephron receivers for RequestCamera event", true);
        return;
    }
    OnRequestCameraEvent.Raise();
}

// Takes eight numbers: position x, y and z, pitch, yaw, roll, avatar yaw and duration. It reports
// failures through ZoomResponse, the same answer that FocusStructure uses.
void ARAPI::SetCamera(const std::string& param) {
    Log("Set camera message received", false);
    const LeadingFields<8> fields(param, ';');
    const auto refuse = [](const std::string& line) {
        Log(line, true);
        ZoomResponse(ZoomToObjectErrorCode::InvalidParams);
    };
    if (fields.size() != 8) {
        refuse(fmt::format("Param error: Expected eight params for set camera but got {}. Raw string: {}", fields.size(),
                           Excerpt(param)));
        return;
    }
    float v[8];
    // All eight fields are parsed before any is judged, and the first bad one ends the call, so
    // the checks below never read an unset element.
    for (std::size_t i = 0; i < 8; ++i)
        if (!NumberText::TryParseFloat(fields[i], v[i])) {
            refuse("Param error: Could not parse params for set camera. Raw string: " + Excerpt(param));
            return;
        }
    // Only the three position values are bounded. The test is written as a negated "within range",
    // which also refuses a NaN, since every comparison with NaN is false.
    for (int i = 0; i < 3; ++i)
        if (!(v[i] >= -CAMERA_REACH && v[i] <= CAMERA_REACH)) {
            refuse(fmt::format("Param error: Camera position must be within {} of the origin. Raw string: {}", CAMERA_REACH,
                               Excerpt(param)));
            return;
        }
    if (v[7] < 0.0f) {
        refuse("Param error: Camera duration must not be negative. Raw string: " + Excerpt(param));
        return;
    }
    if (OnSetCameraEvent.Empty()) {
        Log("No Zephron receivers for SetCamera event", true);
        ZoomResponse(ZoomToObjectErrorCode::ZephronError);
        return;
    }
    // For "0;1.5;-3;10;90;0;45;0.5" the position is (0, 1.5, -3), pitch 10, yaw 90, roll 0 and
    // avatar yaw 45. The last number, 0.5, is not part of the pose and travels beside it as the
    // duration.
    CameraPose pose;
    pose.position = {v[0], v[1], v[2]};
    pose.pitch = v[3];
    pose.yaw = v[4];
    pose.roll = v[5];
    pose.avatarYaw = v[6];
    OnSetCameraEvent.Raise(pose, v[7]);
}

void ARAPI::RequestPicture(const std::string& param) {
    Log("Request for picture received", false);
    const LeadingFields<2> fields(param, ';');
    // A refusal is answered with an empty picture text, which is how the host learns that no
    // picture will come.
    const auto refuse = [](const std::string& line) {
        Log(line, true);
        PictureResponse({});
    };
    if (fields.size() != 2) {
        refuse(fmt::format("Param error: Expected two params for picture but got {}. Raw string: {}", fields.size(),
                           Excerpt(param)));
        return;
    }
    std::int32_t width = 0, height = 0;
    if (!NumberText::TryParseInt(fields[0], width) || !NumberText::TryParseInt(fields[1], height)) {
        refuse("Param error: Expected two integer params for picture but could not parse. Raw string: " + Excerpt(param));
        return;
    }
    // Each side is checked on its own and both limits are allowed, so receivers never get a size
    // outside them.
    if (width < PICTURE_MIN_SIDE || width > PICTURE_MAX_SIDE || height < PICTURE_MIN_SIDE || height > PICTURE_MAX_SIDE) {
        refuse(fmt::format("Param error: Picture size must be from {} to {} pixels a side, but got {}x{}", PICTURE_MIN_SIDE,
                           PICTURE_MAX_SIDE, width, height));
        return;
    }
    // A missing receiver is refused like a bad parameter, because the empty picture is the one
    // failure answer this request has.
    if (OnRequestPictureEvent.Empty()) {
        refuse("No picture can be drawn: this viewer has no renderer");
        return;
    }
    OnRequestPictureEvent.Raise(width, height);
}

void ARAPI::StepView(const std::string& param) {
    Log("View step message received", false);
    if (param.empty()) {
        Log("Param error: View step command is empty", true);
        return;
    }
    // An empty optional means that the text is no known step; it must be tested before the value
    // is read below.
    const std::optional<ViewStep> step = ParseViewStep(param);
    if (!step) {
        Log("Param error: Unknown view step: " + Excerpt(param), true);
        return;
    }
    if (OnStepViewEvent.Empty()) {
        Log("No Zephron receivers for StepView event", true);
        return;
    }
    OnStepViewEvent.Raise(*step);
}

void ARAPI::SetReducedMotion(const std::string& param) {
    Log("Set reduced motion message received", false);
    if (param.empty()) {
        Log("Param error: Reduced motion command is empty", true);
        return;
    }
    if (param != "0" && param != "1") {
        Log("Param error: Expected 1 or 0 for reduced motion, but got: " + Excerpt(param), true);
        return;
    }
    // The flag is stored before the event is raised, so receivers that read it see the new value,
    // and it takes effect even when there are no receivers.
    ReducedMotion::s_On = param == "1";
    OnSetReducedMotionEvent.Raise(param == "1");
}
