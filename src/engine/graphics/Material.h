#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace Engine {

// Names of the engine's own shaders. A material names its shader; the shader
// decides which parameters it reads and what they look like. Scenes add their own
// shaders with ShaderDefaults.
namespace Shaders {
// Lit surface.
inline constexpr const char* Lit = "Lit";
// Flat colour, no lighting (markers, flat quads, helpers).
inline constexpr const char* Unlit = "Unlit";
}  // namespace Shaders

// Render queues: lower queues draw first. Queues above TransparentQueueStart hold
// see-through surfaces.
namespace RenderQueues {
inline constexpr int Opaque = 2000;
inline constexpr int TransparentQueueStart = 2500;
inline constexpr int Transparent = 3000;
}  // namespace RenderQueues

// Blend factors as the integers "_SrcBlend" and "_DstBlend" hold them.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

// A set of named shader values: floats, integers, colours and keywords, with a
// render queue. Copies are independent. Materials that scenes share live in the
// MaterialLibrary; renderers make their own copies on request.
class Material {
public:
    // A new material starts with the default values of its shader; without a shader
    // name it gets ShaderDefaults::DefaultShader().
    explicit Material(std::string name = "Material", std::string shaderName = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& ShaderName() const { return m_Shader; }

    // A float reads an integer of the same name when no float is set (and the other way
    // round), so a value is found whichever way a scene stored it; unknown names read 0.
    bool HasFloat(std::string_view name) const { return m_Floats.find(name) != m_Floats.end(); }
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);

    bool HasInt(std::string_view name) const { return m_Ints.find(name) != m_Ints.end(); }
    int GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int value);

    // Unknown colours read white.
    bool HasColor(std::string_view name) const { return m_Colors.find(name) != m_Colors.end(); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    // The main colour "_Color".
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& value) { SetColor("_Color", value); }

    void EnableKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
    void DisableKeyword(std::string_view keyword) { SetKeyword(keyword, false); }
    void SetKeyword(std::string_view keyword, bool enabled);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // Whether the keyword was ever mentioned (by the shader's defaults or a change).
    bool HasKeyword(std::string_view keyword) const { return m_Keywords.find(keyword) != m_Keywords.end(); }

    int RenderQueue() const { return m_RenderQueue; }
    void SetRenderQueue(int queue);

    // Counts changes, so a reader can tell that values moved.
    std::uint64_t Version() const { return m_Version; }

    using FloatMap = std::map<std::string, float, std::less<>>;
    using IntMap = std::map<std::string, int, std::less<>>;
    using ColorMap = std::map<std::string, Color, std::less<>>;
    using KeywordMap = std::map<std::string, bool, std::less<>>;
    const FloatMap& Floats() const { return m_Floats; }
    const IntMap& Ints() const { return m_Ints; }
    const ColorMap& Colors() const { return m_Colors; }
    const KeywordMap& Keywords() const { return m_Keywords; }

private:
    void ApplyShaderDefaults();

    std::string m_Name;
    std::string m_Shader;
    FloatMap m_Floats;
    IntMap m_Ints;
    ColorMap m_Colors;
    KeywordMap m_Keywords;
    int m_RenderQueue = RenderQueues::Opaque;
    std::uint64_t m_Version = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Engine
