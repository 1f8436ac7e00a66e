/*
 * Resolves structure names to list indices and writes camera poses and view steps as text.
 * SetStructures replaces the list and rebuilds the name lookup together, so an index from
 * FindStructure holds only until the next SetStructures. Step names are parsed against the same
 * table that supplies them.
 */
#include "bridge/ARAPIViewCatalogue.h"

#include <fmt/format.h>

void ARAPIViewCatalogue::SetStructures(std::vector<StructureInfo> structures) {
    StructureTable& table = s_Structures.Get();
    table.list = std::move(structures);
    table.byName.clear();
    // emplace keeps an existing entry, so a repeated name resolves to its first index.
    for (std::size_t i = 0; i < table.list.size(); ++i) table.byName.emplace(table.list[i].name, static_cast<int>(i));
}

int ARAPIViewCatalogue::FindStructure(std::string_view name) {
    const StructureTable& table = s_Structures.Get();
    const auto found = table.byName.find(std::string(name));
    return found == table.byName.end() ? -1 : found->second;
}

std::string ARAPIViewCatalogue::FormatCameraPose(const CameraPose& pose) {
    // The shortest text that reads back as the same float; no "-0".
    const auto n = [](float v) { return v + 0.0f; };
    // Adding positive zero turns -0.0f into 0.0f and leaves other numbers unchanged.
    return fmt::format("{};{};{};{};{};{};{}", n(pose.position.x), n(pose.position.y), n(pose.position.z), n(pose.pitch),
                       n(pose.yaw), n(pose.roll), n(pose.avatarYaw));
}

namespace {
// Indexed by ViewStep number, so the order must match the enumeration: ZoomIn is 2, "zoom-in".
constexpr const char* VIEW_STEP_NAMES[ARAPIViewCatalogue::VIEW_STEP_COUNT] = {
    "turn-left", "turn-right", "zoom-in", "zoom-out", "next-structure", "previous-structure", "select", "deselect",
};
}  // namespace

const char* ARAPIViewCatalogue::ViewStepName(ViewStep step) {
    const auto i = static_cast<std::int32_t>(step);
    return i >= 0 && i < VIEW_STEP_COUNT ? VIEW_STEP_NAMES[i] : "";
}

std::optional<ARAPIViewCatalogue::ViewStep> ARAPIViewCatalogue::ParseViewStep(std::string_view name) {
    for (int i = 0; i < VIEW_STEP_COUNT; ++i)
        if (name == VIEW_STEP_NAMES[i]) return static_cast<ViewStep>(i);
    return std::nullopt;
}
