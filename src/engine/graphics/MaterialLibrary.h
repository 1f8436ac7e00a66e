#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/graphics/Material.h"

namespace Engine {

// The shared material assets, by name. They live as long as the viewer: every scene and
// every scene load sees the same materials, so values set in one scene are still
// there after a load.
class MaterialLibrary {
public:
    // The material of that name; created with the shader's defaults on first request
    // (the shader name only matters then; none means the default shader).
    static MaterialPtr GetOrCreate(std::string_view name, std::string_view shaderName = {});
    // The material of that name, or none.
    static MaterialPtr Find(std::string_view name);
    static std::vector<std::string> Names();
    // Forgets every material (tests only; holders keep theirs).
    static void Clear();
};

// One value read from a material for inspection.
using MaterialValue = std::variant<float, int, Color, bool>;

// Reads a float, integer, colour or keyword (in that order of lookup) from a
// material; the parameter "renderQueue" reads the render queue. None when the
// parameter is unknown.
std::optional<MaterialValue> ReadMaterialValue(const Material& material, std::string_view param);
// The same for a library material by name; none when the material is unknown too.
std::optional<MaterialValue> ReadMaterialValue(std::string_view materialName, std::string_view param);

// A value as text: floats in their shortest exact form ("0.1", "-2", "3000"),
// integers in decimal, colours as "RGBA(r, g, b, a)", keywords "true" or "false".
std::string FormatMaterialValue(const MaterialValue& value);
// Reads and formats a library material's value; none when the material or the
// parameter is unknown.
std::optional<std::string> DescribeMaterialValue(std::string_view materialName, std::string_view param);

}  // namespace Engine
