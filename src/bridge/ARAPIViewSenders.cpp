/*
 * Turns viewer results and notices into outbound messages, each passed to Send as a message ID
 * with a list of text parameters. Structures are given by table index and go out by name, while
 * camera poses share one text format for answers and change notices.
 */
#include <fmt/format.h>

#include "bridge/ARAPISenders.h"

namespace {

// Returns null for an index outside the table, so callers must test the result. Negative values
// are ruled out before the cast to an unsigned type.
const ARAPISenders::StructureInfo* StructureAt(int index) {
    const auto& structures = ARAPISenders::Structures();
    return index >= 0 && static_cast<std::size_t>(index) < structures.size() ? &structures[static_cast<std::size_t>(index)]
                                                                             : nullptr;
}

}  // namespace

void ARAPISenders::ViewStateResponse(const std::string& state) { Send(ZEPHRON_VIEW_STATE, {state}); }

// The result goes out as a status: "0" for restored, "1" for failed.
void ARAPISenders::ViewStateRestored(bool restored) { Send(ZEPHRON_VIEW_STATE_RESTORED, {restored ? "0" : "1"}); }

// Entries read name:layer:genders:displayName, joined by ';' with none at the end. An empty table
// sends one empty parameter.
void ARAPISenders::StructuresResponse() {
    std::string list;
    for (const StructureInfo& s : Structures()) {
        if (!list.empty()) list += ';';
        list += fmt::format("{}:{}:{}:{}", s.name, static_cast<int>(s.layer), static_cast<int>(s.genders), s.displayName);
    }
    Send(ZEPHRON_STRUCTURES, {list});
}

// An index without a table entry sends nothing.
void ARAPISenders::StructureSelected(int structure) {
    if (const StructureInfo* s = StructureAt(structure)) Send(ZEPHRON_STRUCTURE_SELECTED, {s->name});
}

void ARAPISenders::StructureTapped(int structure) {
    if (const StructureInfo* s = StructureAt(structure)) Send(ZEPHRON_STRUCTURE_TAPPED, {s->name});
}

void ARAPISenders::CameraResponse(const CameraPose& pose) { Send(ZEPHRON_CAMERA, {FormatCameraPose(pose)}); }

void ARAPISenders::CameraChanged(const CameraPose& pose) { Send(ZEPHRON_CAMERA_CHANGED, {FormatCameraPose(pose)}); }

void ARAPISenders::PictureResponse(const std::string& base64Png) { Send(ZEPHRON_PICTURE, {base64Png}); }

void ARAPISenders::FirstFrame() { Send(ZEPHRON_FIRST_FRAME, {}); }

void ARAPISenders::ViewDescription(const std::string& sentence) { Send(ZEPHRON_VIEW_DESCRIPTION, {sentence}); }
