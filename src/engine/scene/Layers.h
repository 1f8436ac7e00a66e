#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// Named physics layers (at most 32) and masks built from their names. The engine
// names its own layers "Default" (0), "UI" (1) and "NoRayHits" (4); scenes name
// the others with Define before they use them.
class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int Count = 32;
    static constexpr int AllLayers = -1;

    // Gives a layer number its name. Naming a layer again with the same name does
    // nothing; a number outside 0..Count-1, a layer that has another name or a name
    // that another layer has fails with std::invalid_argument.
    static void Define(int layer, std::string_view name);
    // The layer's number, or -1 for an unknown name.
    static int IndexOf(std::string_view name);
    // The layer's name, empty for a layer without one.
    static std::string NameOf(int layer);
    // The bit mask of the named layers; unknown names add nothing.
    static int Mask(std::initializer_list<std::string_view> names);
};

}  // namespace Engine
