#pragma once
#include <string>
#include <string_view>

namespace Engine {

class Material;

// What a new material of each shader starts with, beyond the values every shader
// reads, and the shader of a material that names none. The engine knows only its
// own Lit and Unlit shaders; scenes define theirs here before they make materials.
class ShaderDefaults {
public:
    using Defaults = void (*)(Material& material);

    ShaderDefaults() = delete;

    // The values a new material of the shader gets (replaces earlier ones).
    static void Define(std::string_view shader, Defaults defaults);
    // The shader of a material made without one (Shaders::Lit until a scene names another).
    static void SetDefaultShader(std::string_view shader);
    static const std::string& DefaultShader();
    // Applies the material's shader's defaults, when it has any.
    static void Apply(Material& material);
};

}  // namespace Engine
