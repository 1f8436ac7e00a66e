/*
 * Keeps one table of 32 layer names per world and translates between name, number and bit mask.
 * Define fills only unnamed slots and nothing here renames one, so a number keeps its meaning
 * within that world. Lookups scan from layer 0 upwards.
 */
#include "engine/scene/Layers.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/World.h"

namespace Engine {

namespace {

// A world's layer names: the engine's own, then those its scenes define.
struct LayerNames {
    std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> engineLayers;
        engineLayers[0] = "Default";
        engineLayers[1] = "UI";
        engineLayers[4] = "NoRayHits";
        return engineLayers;
    }();
};

std::array<std::string, Layers::Count>& Names() { return World::Current().Part<LayerNames>().names; }

}  // namespace

void Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= Count) throw std::invalid_argument(fmt::format("No layer number {}", layer));
    if (name.empty()) throw std::invalid_argument("A layer needs a name");
    auto& names = Names();
    // Must precede the refusals below: a scene built a second time repeats its definitions and
    // finds the slot taken.
    if (names[static_cast<std::size_t>(layer)] == name) return;
    if (!names[static_cast<std::size_t>(layer)].empty())
        throw std::invalid_argument(
            fmt::format("Layer {} is already named \"{}\"", layer, names[static_cast<std::size_t>(layer)]));
    if (IndexOf(name) >= 0)
        throw std::invalid_argument(fmt::format("The layer name \"{}\" is already layer {}", name, IndexOf(name)));
    names[static_cast<std::size_t>(layer)] = std::string(name);
}

int Layers::IndexOf(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them,
    // layer 2 in a fresh table.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::NameOf(int layer) {
    if (layer >= 0 && layer < Count) return Names()[static_cast<std::size_t>(layer)];
    return {};
}

int Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int layer = IndexOf(n);
        // Default and NoRayHits give 1 | 16 = 17; the unsigned shift keeps layer 31 well defined.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace Engine
