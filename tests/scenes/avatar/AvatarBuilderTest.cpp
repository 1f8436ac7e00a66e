/*
 * Builds avatars into bare scenes with BuildAvatar and checks the objects against the two sources
 * they are made from: the part list of AvatarParts and the meshes of GetAvatarGeometry. The
 * parameterised tests run once per gender and compare the three lists index by index, so they also
 * pin down that all share one order. The AvatarMaterials tests look at the materials instead,
 * which live in a shared library rather than in a scene. A change made to one of them is therefore
 * seen by later tests in the same process and has to be undone.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "scenes/ViewerShaders.h"
#include "scenes/avatar/AvatarBuilder.h"
#include "scenes/avatar/AvatarGeometry.h"
#include "engine/physics/MeshCollider.h"

using namespace Zephron;

namespace {

// GoogleTest makes a new fixture for each test and gender, so the scene starts without objects
// from an earlier run.
class AvatarBuilder : public ::testing::TestWithParam<AvatarGender> {
protected:
    Engine::Scene scene{0, "AvatarTest"};
};

// Gives the runs readable endings, as in GroupsHoldTheLayers/Female, in place of the default
// index.
std::string GenderName(const ::testing::TestParamInfo<AvatarGender>& info) {
    return info.param == AvatarGender::Male ? "Male" : "Female";
}

}  // namespace

TEST_P(AvatarBuilder, MakesOneObjectPerPieceWithMeshMaterialColliderAndLayer) {
    Engine::SceneObject* parent = scene.CreateObject("Pivot");
    const AvatarObjects avatar = BuildAvatar(scene, parent, GetParam());
    ASSERT_NE(avatar.root, nullptr);
    EXPECT_EQ(avatar.root->Parent(), parent);
    EXPECT_EQ(avatar.root->Name(), GetParam() == AvatarGender::Male ? "MaleAvatar" : "FemaleAvatar");

    const auto parts = AvatarParts(GetParam());
    // Must be fatal: the loop below indexes avatar.pieces with the indices of parts.
    ASSERT_EQ(avatar.pieces.size(), parts.size());
    const int bodyParts = Engine::Layers::IndexOf("3DBodyParts");
    const int mainAvatar = Engine::Layers::IndexOf("MainAvatar");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Engine::SceneObject* object = avatar.pieces[i];
        SCOPED_TRACE(parts[i].name);
        EXPECT_EQ(object->Name(), parts[i].name);
        const AvatarLayerType layer = parts[i].info->layer;
        EXPECT_EQ(object->Layer(), layer == AvatarLayerType::Skin ? mainAvatar : bodyParts);
        // The skin hangs directly on the root, outside the groups, so switching a group off leaves
        // the skin alone.
        EXPECT_EQ(object->Parent(), layer == AvatarLayerType::Skin ? avatar.root : avatar.Group(layer));
        auto* renderer = object->FindComponent<Engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetMesh(), nullptr);
        EXPECT_TRUE(renderer->GetMesh()->IsValid());
        // The geometry is read at the same index i, so a piece given its neighbour's mesh shows up
        // here when their triangle counts differ.
        EXPECT_EQ(renderer->GetMesh()->TriangleCount(), GetAvatarGeometry(GetParam()).pieces[i].mesh.TriangleCount());
        ASSERT_NE(renderer->GetSharedMaterial(), nullptr);
        EXPECT_EQ(renderer->GetSharedMaterial()->Name(), AvatarMaterialName(parts[i].info->material));
        // Compares pointers, not names: a private copy called "Avatar_Heart" would pass the line
        // above and fail here.
        EXPECT_EQ(renderer->GetSharedMaterial(), Engine::MaterialLibrary::Find(AvatarMaterialName(parts[i].info->material)));
        EXPECT_NE(object->FindComponent<Engine::MeshCollider>(), nullptr);
    }
    EXPECT_EQ(avatar.skin, avatar.Piece(GetParam() == AvatarGender::Male ? "Skin" : "Skin_Female"));
    EXPECT_EQ(avatar.Piece("no such piece"), nullptr);
}

TEST_P(AvatarBuilder, StandsAboveTheRevealStartWithMarkersAtHeadAndFeet) {
    const AvatarObjects avatar = BuildAvatar(scene, nullptr, GetParam());
    const float height = GetParam() == AvatarGender::Male ? 1.75f : 1.65f;
    const glm::vec3 top = avatar.top->GetTransform().Position();
    const glm::vec3 bottom = avatar.bottom->GetTransform().Position();
    EXPECT_EQ(avatar.top->Name(), "Top");
    EXPECT_EQ(avatar.bottom->Name(), "Bottom");
    EXPECT_GT(bottom.y, -2.0f);
    // The markers stand 0.02 further apart than the body is tall, so the male distance must come
    // out near 1.77 and the female near 1.67.
    EXPECT_NEAR(top.y - bottom.y, height + 0.02f, 0.01f);
    // Every piece's world bounds lie above the reveal start and below the top marker.
    for (Engine::SceneObject* piece : avatar.pieces) {
        const Engine::Bounds b = piece->FindComponent<Engine::MeshRenderer>()->WorldBounds();
        EXPECT_GT(b.Min().y, -2.0f) << piece->Name();
        // The soles may dip 0.01 below the bottom marker, while the top marker has to clear the
        // head strictly.
        EXPECT_GE(b.Min().y, bottom.y - 0.01f) << piece->Name();
        EXPECT_LT(b.Max().y, top.y) << piece->Name();
    }
}

TEST_P(AvatarBuilder, GroupsHoldTheLayers) {
    const AvatarObjects avatar = BuildAvatar(scene, nullptr, GetParam());
    for (auto* group : {avatar.organs, avatar.skeleton, avatar.superficial, avatar.intermediate, avatar.deep})
        EXPECT_FALSE(group->Children().empty()) << group->Name();
    EXPECT_EQ(avatar.superficial->Parent(), avatar.muscles);
    // The path is resolved one name at a time from the root, so this fixes the object names as
    // well as the nesting.
    EXPECT_EQ(avatar.root->FindChild("Muscles/Deep"), avatar.deep);
    const std::string heart = GetParam() == AvatarGender::Male ? "Heart" : "Heart_Female";
    EXPECT_EQ(avatar.root->FindChild("Organs/" + heart), avatar.Piece(heart));
}

INSTANTIATE_TEST_SUITE_P(Avatar, AvatarBuilder, ::testing::Values(AvatarGender::Male, AvatarGender::Female), GenderName);

TEST(AvatarMaterials, OneSharedMaterialPerKindInItsColour) {
    Engine::Scene scene(0, "Both");
    const AvatarObjects male = BuildAvatar(scene, nullptr, AvatarGender::Male);
    const AvatarObjects female = BuildAvatar(scene, nullptr, AvatarGender::Female);
    // Returns the shared material itself, so the comparisons below tell whether two pieces use one
    // and the same object.
    auto materialOf = [](Engine::SceneObject* o) { return o->FindComponent<Engine::MeshRenderer>()->GetSharedMaterial(); };
    // Both avatars draw with the same shared materials.
    EXPECT_EQ(materialOf(male.Piece("Heart")), materialOf(female.Piece("Heart_Female")));
    // These two muscles belong to different layers, superficial and intermediate, and still share
    // a material.
    EXPECT_EQ(materialOf(male.Piece("Biceps_Brachii_L")), materialOf(male.Piece("Soleus_Muscular_R")));
    EXPECT_NE(materialOf(male.Piece("Heart")), materialOf(male.Piece("Liver")));
    // Muscles red, bones ivory, the heart red (design colours), each tinted by
    // neutral grey, the colour an organ colour reset writes; the skin a see-through shell.
    const auto design = [](AvatarMaterial m) { return GetAvatarMaterial(m)->GetColor("_BaseColor"); };
    const Engine::Color muscle = design(AvatarMaterial::Muscle);
    // Ratios leave room to adjust the shade: with green at 0.2, red only has to exceed 0.4.
    EXPECT_GT(muscle.r, 2.0f * muscle.g);
    const Engine::Color bone = design(AvatarMaterial::Bone);
    EXPECT_GT(bone.r, 0.8f);
    EXPECT_GT(bone.g, 0.8f);
    EXPECT_GT(bone.b, 0.6f);
    const Engine::Color heart = design(AvatarMaterial::Heart);
    EXPECT_GT(heart.r, 3.0f * heart.g);
    // The main colour is held apart from _BaseColor. This exact check needs the grey to be
    // untouched by other tests, which is why the test below puts it back.
    EXPECT_EQ(GetAvatarMaterial(AvatarMaterial::Heart)->GetMainColor(), Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    const auto skin = GetAvatarMaterial(AvatarMaterial::Skin);
    EXPECT_EQ(skin->ShaderName(), ViewerShaders::Skin);
    EXPECT_GT(skin->RenderQueue(), Engine::RenderQueues::TransparentQueueStart);
    // Without depth writes the shell cannot hide something drawn after it that lies further away.
    EXPECT_EQ(skin->GetInt("_ZWrite"), 0);
    // Layer lists.
    EXPECT_EQ(AvatarLayerMaterials(AvatarLayerType::Organ).size(), 11u);
    // Bones and joints have a material each.
    EXPECT_EQ(AvatarLayerMaterials(AvatarLayerType::Skeletal).size(), 2u);
    EXPECT_EQ(AvatarLayerMaterials(AvatarLayerType::Muscular_Deep).front(), GetAvatarMaterial(AvatarMaterial::Muscle));
}

TEST(AvatarMaterials, KeepValuesChangedByTheViewer) {
    // A material already in the library is handed out as it is (colour maps and
    // layer fades live on the shared materials across scene loads).
    auto heart = GetAvatarMaterial(AvatarMaterial::Heart);
    const Engine::Color before = heart->GetMainColor();
    heart->SetMainColor(Engine::Color::Green());
    EXPECT_EQ(GetAvatarMaterial(AvatarMaterial::Heart)->GetMainColor(), Engine::Color::Green());
    // The material outlives this test, so green left here would break the grey check above when
    // tests run in another order or repeat.
    heart->SetMainColor(before);
}
