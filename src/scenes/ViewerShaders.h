#pragma once
#include "engine/graphics/Material.h"
#include "engine/graphics/ShaderDefaults.h"

// The viewer's own shaders and the values their new materials start with. Kept in
// this header alone, so that the renderer and its tests can name them without the
// scenes' library.
namespace Zephron::ViewerShaders {

// Lit anatomy surface: reveal by height, strength, shrink towards the centre, tint.
inline constexpr const char* Anatomy = "Zephron/Anatomy";
// Like Anatomy, but drawn as a see-through shell that is densest at its outline.
inline constexpr const char* Skin = "Zephron/Skin";

// The reveal front: nothing above "_FadeInHeight" is drawn, and while the front is
// below "_MaxHeight" a bright band marks it. Far up by default: fully revealed.
inline void AnatomyDefaults(Engine::Material& m) {
    m.SetFloat("_FadeInHeight", 1000.0f);
    m.SetFloat("_MaxHeight", 1000.0f);
    m.SetColor("_RevealColor", Engine::Color(0.45f, 0.85f, 1.0f, 1.0f));
    m.SetFloat("_RevealWidth", 0.04f);
}

// The skin is a see-through shell from the start.
inline void SkinDefaults(Engine::Material& m) {
    AnatomyDefaults(m);
    m.SetMainColor(Engine::Color(0.93f, 0.78f, 0.68f, 1.0f));
    m.SetFloat("_Mode", 2.0f);
    m.SetInt("_SrcBlend", static_cast<int>(Engine::BlendFactor::SrcAlpha));
    m.SetInt("_DstBlend", static_cast<int>(Engine::BlendFactor::OneMinusSrcAlpha));
    m.SetInt("_ZWrite", 0);
    m.EnableKeyword("_ALPHABLEND_ON");
    m.SetFloat("_ShellOpacity", 0.12f);    // opacity where the surface faces the viewer
    m.SetFloat("_OutlineOpacity", 0.75f);  // opacity at the outline
    m.SetRenderQueue(3050);
}

// Defines both shaders and makes Anatomy the shader of a material that names none.
// Safe to call more than once.
inline void Register() {
    Engine::ShaderDefaults::Define(Anatomy, &AnatomyDefaults);
    Engine::ShaderDefaults::Define(Skin, &SkinDefaults);
    Engine::ShaderDefaults::SetDefaultShader(Anatomy);
}

}  // namespace Zephron::ViewerShaders
