/*
 * Keeps, for the current world, a function per shader name that fills in a material's starting
 * values, and the name of the default shader. Apply looks the function up at the moment it is
 * called, so a later Define does not reach materials already filled.
 */
#include "engine/graphics/ShaderDefaults.h"

#include <functional>
#include <map>

#include "engine/app/World.h"
#include "engine/graphics/Material.h"

namespace Engine {

namespace {

struct Registry {
    std::map<std::string, ShaderDefaults::Defaults, std::less<>> defaults;
    std::string defaultShader = Shaders::Lit;
};

Registry& TheRegistry() { return World::Current().Part<Registry>(); }

}  // namespace

void ShaderDefaults::Define(std::string_view shader, Defaults defaults) {
    auto& map = TheRegistry().defaults;
    if (auto it = map.find(shader); it != map.end()) it->second = defaults;
    else map.emplace(std::string(shader), defaults);
}

void ShaderDefaults::SetDefaultShader(std::string_view shader) { TheRegistry().defaultShader = std::string(shader); }

const std::string& ShaderDefaults::DefaultShader() { return TheRegistry().defaultShader; }

void ShaderDefaults::Apply(Material& material) {
    const auto& map = TheRegistry().defaults;
    // A shader without an entry, or one defined with a null function, leaves the material
    // untouched.
    if (auto it = map.find(material.ShaderName()); it != map.end() && it->second) it->second(material);
}

}  // namespace Engine
