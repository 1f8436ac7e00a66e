#include "engine/scene/Layers.h"

#include <array>

namespace Engine {

namespace {
constexpr std::array<std::string_view, 6> kLayerNames = {"Default", "UI", "3DBodyParts", "MainAvatar",
                                                         "NoRayHits", "ARPlane"};
}

int Layers::IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kLayerNames.size(); ++i)
        if (kLayerNames[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::NameOf(int layer) {
    if (layer >= 0 && layer < static_cast<int>(kLayerNames.size())) return std::string(kLayerNames[layer]);
    return {};
}

int Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int layer = IndexOf(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace Engine
