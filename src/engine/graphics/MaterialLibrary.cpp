/*
 * Keeps the shared materials in a map that belongs to the current world and reads single values
 * out of them, typed or as text. GetOrCreate is what adds entries; the functions that take a
 * material name go through Find, so inspecting an unknown name leaves the map as it was.
 * DescribeMaterialValue chains lookup, read and formatting, and gives up with an empty result when
 * the lookup or the read finds nothing.
 */
#include "engine/graphics/MaterialLibrary.h"

#include <map>

#include <fmt/format.h>

#include "engine/app/World.h"

namespace Engine {

namespace {
struct Library {
    std::map<std::string, MaterialPtr, std::less<>> materials;
};
// The current world's shared materials by name.
std::map<std::string, MaterialPtr, std::less<>>& Registry() { return World::Current().Part<Library>().materials; }
}  // namespace

MaterialPtr MaterialLibrary::GetOrCreate(std::string_view name, std::string_view shaderName) {
    auto& registry = Registry();
    // A hit returns before shaderName is used, so asking for "A" with another shader gives back
    // the existing "A" unchanged.
    if (auto it = registry.find(name); it != registry.end()) return it->second;
    auto material = std::make_shared<Material>(std::string(name), std::string(shaderName));
    registry.emplace(std::string(name), material);
    return material;
}

MaterialPtr MaterialLibrary::Find(std::string_view name) {
    auto& registry = Registry();
    if (auto it = registry.find(name); it != registry.end()) return it->second;
    return nullptr;
}

std::vector<std::string> MaterialLibrary::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Registry()) names.push_back(entry.first);
    return names;
}

void MaterialLibrary::Clear() { Registry().clear(); }

std::optional<MaterialValue> ReadMaterialValue(const Material& material, std::string_view param) {
    // Searches the maps directly, because GetFloat and GetInt turn an unknown name into 0 and
    // convert between each other; here the result keeps the stored type and a missing name stays
    // recognisable.
    if (auto it = material.Floats().find(param); it != material.Floats().end()) return MaterialValue(it->second);
    if (auto it = material.Ints().find(param); it != material.Ints().end()) return MaterialValue(it->second);
    if (auto it = material.Colors().find(param); it != material.Colors().end()) return MaterialValue(it->second);
    if (auto it = material.Keywords().find(param); it != material.Keywords().end()) return MaterialValue(it->second);
    if (param == "renderQueue") return MaterialValue(material.RenderQueue());
    return std::nullopt;
}

std::optional<MaterialValue> ReadMaterialValue(std::string_view materialName, std::string_view param) {
    MaterialPtr material = MaterialLibrary::Find(materialName);
    if (!material) return std::nullopt;
    return ReadMaterialValue(*material, param);
}

std::string FormatMaterialValue(const MaterialValue& value) {
    if (const float* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
    if (const int* i = std::get_if<int>(&value)) return fmt::format("{}", *i);
    if (const Color* c = std::get_if<Color>(&value)) return fmt::format("RGBA({}, {}, {}, {})", c->r, c->g, c->b, c->a);
    // Only bool is left at this point; a type added to MaterialValue needs its own branch above,
    // or std::get throws.
    return std::get<bool>(value) ? "true" : "false";
}

std::optional<std::string> DescribeMaterialValue(std::string_view materialName, std::string_view param) {
    auto value = ReadMaterialValue(materialName, param);
    if (!value) return std::nullopt;
    return FormatMaterialValue(*value);
}

}  // namespace Engine
