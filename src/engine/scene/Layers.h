#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// Named physics layers (at most 32) and masks built from their names.
class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int Count = 32;
    // The layer's number, or -1 for an unknown name.
    static int IndexOf(std::string_view name);
    static std::string NameOf(int layer);
    // The bit mask of the named layers; unknown names add nothing.
    static int Mask(std::initializer_list<std::string_view> names);
    static constexpr int AllLayers = -1;
};

}  // namespace Engine
