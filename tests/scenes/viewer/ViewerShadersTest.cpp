#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/scene/Layers.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/ViewerShaders.h"

using namespace Zephron;

// Once the built-in scenes are registered, a material that names no shader is an
// anatomy surface, fully revealed; the skin is a see-through shell.
TEST(ViewerShaders, AnatomyIsTheDefaultAndTheSkinIsASeeThroughShell) {
    RegisterBuiltinScenes();
    Engine::Material m("Heart");
    EXPECT_EQ(m.ShaderName(), ViewerShaders::Anatomy);
    EXPECT_GT(m.GetFloat("_FadeInHeight"), 100.0f);
    EXPECT_EQ(m.GetFloat("_FadeInHeight"), m.GetFloat("_MaxHeight"));
    EXPECT_FLOAT_EQ(m.GetFloat("_RevealWidth"), 0.04f);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_EQ(m.RenderQueue(), Engine::RenderQueues::Opaque);
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));

    Engine::Material skin("Skin", ViewerShaders::Skin);
    EXPECT_TRUE(skin.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(skin.GetInt("_ZWrite"), 0);
    EXPECT_GT(skin.RenderQueue(), Engine::RenderQueues::Transparent);
    EXPECT_GT(skin.GetFloat("_OutlineOpacity"), skin.GetFloat("_ShellOpacity"));
    EXPECT_GT(skin.GetFloat("_FadeInHeight"), 100.0f);

    // The engine's flat shader keeps only the common values.
    Engine::Material flat("Flat", Engine::Shaders::Unlit);
    EXPECT_FALSE(flat.HasFloat("_FadeInHeight"));
}

TEST(ViewerLayers, TheScenesNameTheViewersLayers) {
    RegisterBuiltinScenes();
    RegisterBuiltinScenes();  // again: no change
    EXPECT_EQ(Engine::Layers::IndexOf("3DBodyParts"), 2);
    EXPECT_EQ(Engine::Layers::IndexOf("MainAvatar"), 3);
    EXPECT_EQ(Engine::Layers::IndexOf("ARPlane"), 5);
    EXPECT_EQ(Engine::Layers::IndexOf("NoRayHits"), 4);
}
