/*
 * Checks materials, the library that shares them by name, and the reading of their values as text.
 * A new material is filled from its shader's defaults, and later changes raise its version. The
 * library hands out one shared material per name and lives outside the scenes, so changes survive
 * a scene load. Shader defaults, the library and the scene registry are shared by the whole
 * process; tests that change the default shader, the library or the registry put them back.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ShaderDefaults.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;

// A known keyword can be off: HasKeyword is true while IsKeywordEnabled is false. The version
// starts at 0 because filling in defaults does not count as a change.
TEST(Material, StartsWithShaderDefaultsThatDrawTheWholeSurface) {
    Material m("Heart");
    EXPECT_EQ(m.Name(), "Heart");
    EXPECT_EQ(m.ShaderName(), Shaders::Lit);
    EXPECT_FLOAT_EQ(m.GetFloat("_TextureState"), 1.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Scale"), 1.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Mode"), 0.0f);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 1);
    EXPECT_EQ(m.GetInt("_DstBlend"), 0);
    EXPECT_EQ(m.GetMainColor(), Color::White());
    EXPECT_EQ(m.RenderQueue(), 2000);
    EXPECT_TRUE(m.HasKeyword("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.Version(), 0u);
}

// A shader that a scene defines gives its new materials its values on top of the
// common ones; it can become the shader of materials that name none.
TEST(Material, DefinedShadersAddTheirDefaults) {
    // The callback runs when a material with this shader is made. It calls two setters, yet the
    // version checked below is still 0.
    ShaderDefaults::Define("Test/Glow", [](Material& m) {
        m.SetFloat("_Glow", 2.0f);
        m.SetRenderQueue(3100);
    });
    Material glow("Glow", "Test/Glow");
    EXPECT_FLOAT_EQ(glow.GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(glow.RenderQueue(), 3100);
    // Comes from the common defaults, which the shader's own values add to rather than replace.
    EXPECT_FLOAT_EQ(glow.GetFloat("_TextureState"), 1.0f);
    EXPECT_EQ(glow.Version(), 0u);
    EXPECT_FALSE(Material("Flat", Shaders::Unlit).HasFloat("_Glow"));

    ShaderDefaults::SetDefaultShader("Test/Glow");
    Material plain("Plain");
    // The default shader is global, so it is set back before the checks. The material made in
    // between keeps the shader it was given.
    ShaderDefaults::SetDefaultShader(Shaders::Lit);
    EXPECT_EQ(plain.ShaderName(), "Test/Glow");
    EXPECT_FLOAT_EQ(plain.GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(Material("Lit").ShaderName(), Shaders::Lit);
}

// Each of the six setter calls raises the version by one, including the one that disables a
// keyword. Comparing with the starting version keeps the check independent of its value.
TEST(Material, StoresFloatsIntegersColoursKeywordsAndQueue) {
    Material m;
    const auto v0 = m.Version();
    m.SetFloat("_FadeInHeight", -2.0f);
    m.SetInt("_SrcBlend", 5);
    m.SetColor("_Color", Color(1, 0, 0, 0.5f));
    m.EnableKeyword("_ALPHABLEND_ON");
    m.DisableKeyword("_ALPHATEST_ON");
    m.SetRenderQueue(3002);
    EXPECT_FLOAT_EQ(m.GetFloat("_FadeInHeight"), -2.0f);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(m.RenderQueue(), 3002);
    EXPECT_EQ(m.Version(), v0 + 6);
}

// Reading an unknown name gives 0, white or off rather than failing, so HasFloat is needed to tell
// a missing value from a stored 0.
TEST(Material, UnknownNamesReadNeutralValuesAndNumbersCrossKinds) {
    Material m;
    EXPECT_FALSE(m.HasFloat("_Nothing"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Nothing"), 0.0f);
    EXPECT_EQ(m.GetInt("_Nothing"), 0);
    EXPECT_EQ(m.GetColor("_Nothing"), Color::White());
    EXPECT_FALSE(m.IsKeywordEnabled("_NOTHING_ON"));
    // A float set where an integer is read (and the other way round) is still found.
    m.SetFloat("_Level", 2.6f);
    // The float is rounded, not truncated: 2.6 reads as 3.
    EXPECT_EQ(m.GetInt("_Level"), 3);
    m.SetInt("_Count", 4);
    EXPECT_FLOAT_EQ(m.GetFloat("_Count"), 4.0f);
    m.SetFloat("_Huge", 1e30f);
    // 1e30 does not fit an integer, so the read gives 0 instead of an undefined conversion.
    EXPECT_EQ(m.GetInt("_Huge"), 0);
}

// Copying duplicates the values and keywords, so writes to the copy leave the source alone; the
// name is carried over.
TEST(Material, CopiesAreIndependent) {
    Material a("Lung");
    a.SetFloat("_TextureState", 0.5f);
    Material b = a;
    b.SetFloat("_TextureState", 0.1f);
    b.EnableKeyword("_ALPHABLEND_ON");
    EXPECT_FLOAT_EQ(a.GetFloat("_TextureState"), 0.5f);
    EXPECT_FALSE(a.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(b.Name(), "Lung");
}

// The library and scene registry are static, so each test starts with an empty library and leaves
// no scene, registration or material behind for the next.
class MaterialLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { MaterialLibrary::Clear(); }
    void TearDown() override {
        SceneManager::Unload();
        SceneManager::ClearRegistry();
        MaterialLibrary::Clear();
    }
};

// A second request for a name returns the same object and ignores the shader it asks for. Names
// are compared in sorted order: "Brain" comes first though it was created last.
TEST_F(MaterialLibraryTest, HandsOutOneMaterialPerName) {
    MaterialPtr a = MaterialLibrary::GetOrCreate("Heart");
    MaterialPtr b = MaterialLibrary::GetOrCreate("Heart", Shaders::Unlit);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->ShaderName(), Shaders::Lit);  // the first request decides
    EXPECT_EQ(MaterialLibrary::Find("Heart"), a);
    EXPECT_EQ(MaterialLibrary::Find("Liver"), nullptr);
    MaterialLibrary::GetOrCreate("Brain");
    EXPECT_EQ(MaterialLibrary::Names(), (std::vector<std::string>{"Brain", "Heart"}));
}

TEST_F(MaterialLibraryTest, ValuesSetInOneSceneAreThereAfterALoad) {
    // Both scenes draw with the library's "Heart"; scene 0 changes it.
    auto build = [](Scene& scene) {
        SceneObject* heart = scene.CreateObject("Heart");
        // The renderer gets the library's material itself, not a copy. On later loads GetOrCreate
        // finds the existing one with its changed values.
        heart->Attach<MeshRenderer>(MeshShapes::Sphere({0.1f, 0.1f, 0.1f}), MaterialLibrary::GetOrCreate("Heart"));
    };
    SceneManager::Register(0, "Viewer", build);
    SceneManager::Register(1, "AR", build);
    SceneManager::LoadNow(0);
    auto* r0 = SceneManager::FindObject("Heart")->FindComponent<MeshRenderer>();
    // GetSharedMaterial is what makes the change last. GetMaterial would give this renderer its
    // own copy and leave the library's material untouched.
    r0->GetSharedMaterial()->SetFloat("_TextureState", 0.1f);
    r0->GetSharedMaterial()->SetRenderQueue(3000);

    SceneManager::LoadNow(1);
    // The new scene has its own objects, so the renderer is looked up again rather than reusing
    // r0.
    auto* r1 = SceneManager::FindObject("Heart")->FindComponent<MeshRenderer>();
    ASSERT_NE(r1, nullptr);
    EXPECT_FLOAT_EQ(r1->GetSharedMaterial()->GetFloat("_TextureState"), 0.1f);
    EXPECT_EQ(r1->GetSharedMaterial()->RenderQueue(), 3000);
    SceneManager::LoadNow(0);
    EXPECT_FLOAT_EQ(MaterialLibrary::Find("Heart")->GetFloat("_TextureState"), 0.1f);
}

// An empty text means that no value is expected, as for an unknown or empty parameter name.
struct DescribeCase {
    const char* param;
    std::optional<std::string> text;
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class DescribeMaterialValueTest : public MaterialLibraryTest, public ::testing::WithParamInterface<DescribeCase> {};

TEST_P(DescribeMaterialValueTest, ReadsValuesAsText) {
    MaterialPtr m = MaterialLibrary::GetOrCreate("Skeleton");
    m->SetFloat("_TextureState", 0.1f);
    m->SetFloat("_FadeInHeight", -2.0f);
    m->SetInt("_ZWrite", 0);
    m->SetColor("_Color", Color(1, 0.5f, 0.25f, 1));
    m->EnableKeyword("_ALPHABLEND_ON");
    m->SetRenderQueue(3001);
    EXPECT_EQ(DescribeMaterialValue("Skeleton", GetParam().param), GetParam().text);
}

// Numbers are written without needless zeros, so -2.0f reads "-2". "_ALPHATEST_ON" reads "false"
// although the test never sets it, since the keyword is known from the defaults, while "_Unknown"
// gives nothing. "renderQueue" reaches the queue, which is not a shader parameter.
INSTANTIATE_TEST_SUITE_P(
    Values, DescribeMaterialValueTest,
    ::testing::Values(DescribeCase{"_TextureState", "0.1"}, DescribeCase{"_FadeInHeight", "-2"},
                      DescribeCase{"_ZWrite", "0"}, DescribeCase{"_Color", "RGBA(1, 0.5, 0.25, 1)"},
                      DescribeCase{"_ALPHABLEND_ON", "true"}, DescribeCase{"_ALPHATEST_ON", "false"},
                      DescribeCase{"renderQueue", "3001"}, DescribeCase{"_Unknown", std::nullopt},
                      DescribeCase{"", std::nullopt}));

// An unknown material gives no text. ReadMaterialValue returns a variant, and a float parameter
// must arrive as a float for std::get not to throw.
TEST_F(MaterialLibraryTest, DescribingAnUnknownMaterialGivesNothing) {
    EXPECT_EQ(DescribeMaterialValue("NoSuchMaterial", "_TextureState"), std::nullopt);
    auto value = ReadMaterialValue(*MaterialLibrary::GetOrCreate("Heart"), "_Scale");
    ASSERT_TRUE(value.has_value());
    EXPECT_FLOAT_EQ(std::get<float>(*value), 1.0f);
}
