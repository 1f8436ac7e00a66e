#include "engine/graphics/Material.h"

#include <cmath>

namespace Engine {

namespace {
template <class Map, class V>
void Put(Map& map, std::string_view name, V value) {
    if (auto it = map.find(name); it != map.end())
        it->second = value;
    else
        map.emplace(std::string(name), value);
}
}  // namespace

Material::Material(std::string name, std::string shaderName) : m_Name(std::move(name)), m_Shader(std::move(shaderName)) {
    ApplyShaderDefaults();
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
    if (m_Shader == Shaders::Unlit) return;

    // The reveal front: nothing above "_FadeInHeight" is drawn, and while the front is
    // below "_MaxHeight" a bright band marks it. Far up by default: fully revealed.
    m_Floats["_FadeInHeight"] = 1000.0f;
    m_Floats["_MaxHeight"] = 1000.0f;
    m_Colors["_RevealColor"] = Color(0.45f, 0.85f, 1.0f, 1.0f);
    m_Floats["_RevealWidth"] = 0.04f;

    if (m_Shader == Shaders::Skin) {
        // The skin is a see-through shell from the start.
        m_Colors["_Color"] = Color(0.93f, 0.78f, 0.68f, 1.0f);
        m_Floats["_Mode"] = 2.0f;
        m_Ints["_SrcBlend"] = static_cast<int>(BlendFactor::SrcAlpha);
        m_Ints["_DstBlend"] = static_cast<int>(BlendFactor::OneMinusSrcAlpha);
        m_Ints["_ZWrite"] = 0;
        m_Keywords["_ALPHABLEND_ON"] = true;
        m_Floats["_ShellOpacity"] = 0.12f;   // opacity where the surface faces the viewer
        m_Floats["_OutlineOpacity"] = 0.75f;  // opacity at the outline
        m_RenderQueue = 3050;
    }
}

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
