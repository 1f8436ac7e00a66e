/*
 * Keeps a material's named values in one map per type and fills them at construction. General
 * defaults go in first, then the shader's own function from ShaderDefaults may override them.
 * Afterwards each setter stores its value and raises the version, even when the value is the same
 * as before. Number lookups fall back from one numeric map to the other.
 */
#include "engine/graphics/Material.h"

#include <cmath>

#include "engine/graphics/ShaderDefaults.h"

namespace Engine {

namespace {
// Looks up by string_view first, so a key string is built only for a new name; emplace alone would
// leave an existing value unchanged.
template <class Map, class V>
void Put(Map& map, std::string_view name, V value) {
    if (auto it = map.find(name); it != map.end())
        it->second = value;
    else
        map.emplace(std::string(name), value);
}
}  // namespace

Material::Material(std::string name, std::string shaderName)
    : m_Name(std::move(name)), m_Shader(shaderName.empty() ? ShaderDefaults::DefaultShader() : std::move(shaderName)) {
    ApplyShaderDefaults();
    // The shader's defaults may have gone through the setters, which count up.
    m_Version = 0;  // the starting values are no change
}

void Material::ApplyShaderDefaults() {
    // Values every shader of ours understands; the defaults draw the whole surface fully.
    m_Colors["_Color"] = Color::White();
    m_Floats["_TextureState"] = 1.0f;
    m_Floats["_Scale"] = 1.0f;
    m_Floats["_Mode"] = 0.0f;
    m_Floats["_Cutoff"] = 0.5f;
    m_Ints["_SrcBlend"] = static_cast<int>(BlendFactor::One);
    m_Ints["_DstBlend"] = static_cast<int>(BlendFactor::Zero);
    m_Ints["_ZWrite"] = 1;
    m_Ints["_Cull"] = 2;  // 0 none, 1 front faces, 2 back faces
    m_Keywords["_ALPHATEST_ON"] = false;
    m_Keywords["_ALPHABLEND_ON"] = false;
    m_Keywords["_ALPHAPREMULTIPLY_ON"] = false;
    m_RenderQueue = RenderQueues::Opaque;
    // Runs last so that the shader's values win over the general ones above.
    ShaderDefaults::Apply(*this);
}

// The float map wins: after SetInt("_Cutoff", 1) this still returns the default 0.5, because
// SetInt leaves the float entry alone.
float Material::GetFloat(std::string_view name) const {
    if (auto it = m_Floats.find(name); it != m_Floats.end()) return it->second;
    if (auto it = m_Ints.find(name); it != m_Ints.end()) return static_cast<float>(it->second);
    return 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
    Put(m_Floats, name, value);
    ++m_Version;
}

int Material::GetInt(std::string_view name) const {
    if (auto it = m_Ints.find(name); it != m_Ints.end()) return it->second;
    if (auto it = m_Floats.find(name); it != m_Floats.end() && std::isfinite(it->second) &&
                                       std::fabs(it->second) < 2.0e9f)
        return static_cast<int>(std::lround(it->second));
    return 0;
}

void Material::SetInt(std::string_view name, int value) {
    Put(m_Ints, name, value);
    ++m_Version;
}

Color Material::GetColor(std::string_view name) const {
    if (auto it = m_Colors.find(name); it != m_Colors.end()) return it->second;
    return Color::White();
}

void Material::SetColor(std::string_view name, const Color& value) {
    Put(m_Colors, name, value);
    ++m_Version;
}

void Material::SetKeyword(std::string_view keyword, bool enabled) {
    Put(m_Keywords, keyword, enabled);
    ++m_Version;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    auto it = m_Keywords.find(keyword);
    return it != m_Keywords.end() && it->second;
}

void Material::SetRenderQueue(int queue) {
    m_RenderQueue = queue;
    ++m_Version;
}

}  // namespace Engine
