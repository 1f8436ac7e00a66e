/*
 * Checks how renderers share or copy materials, how world bounds follow transforms, and the basic
 * values of quads and lights. A mesh renderer draws with a shared material until GetMaterial or
 * GetMaterials is called, which makes copies that it draws with from then on. World bounds are the
 * axis-aligned box around the transformed local box, so a turn can make them larger. Each test
 * builds its own scene, which has to outlive the renderer pointers used in it.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/graphics/Light.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/QuadRenderer.h"
#include "engine/scene/Scene.h"

using namespace Engine;

namespace {
// The returned pointer belongs to the scene's object and is not to be deleted. A null material
// leaves the renderer without any slots.
MeshRenderer* AddRenderer(Scene& scene, const char* name, MaterialPtr material) {
    SceneObject* o = scene.CreateObject(name);
    return o->Attach<MeshRenderer>(MeshShapes::Box({1, 1, 1}), std::move(material));
}

// Compares per component, since rotations built from sines and cosines do not give exact results.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
}  // namespace

// Reading the shared material never copies; the first GetMaterial does, for that renderer alone.
// After that, GetSharedMaterial returns the copy as well, so writes through either reach the same
// object.
TEST(MeshRenderer, GetMaterialMakesOneCopyOnFirstAccess) {
    Scene scene(0, "Test");
    auto shared = std::make_shared<Material>("Muscle");
    MeshRenderer* a = AddRenderer(scene, "A", shared);
    MeshRenderer* b = AddRenderer(scene, "B", shared);

    EXPECT_EQ(a->GetSharedMaterial(), shared);
    EXPECT_FALSE(a->HasOwnMaterial());
    MaterialPtr own = a->GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_TRUE(a->HasOwnMaterial());
    EXPECT_EQ(a->GetMaterial(), own);         // the same copy from then on
    EXPECT_EQ(a->GetSharedMaterial(), own);   // and it is what the renderer draws with
    EXPECT_EQ(b->GetSharedMaterial(), shared);

    own->SetFloat("_TextureState", 0.5f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_TextureState"), 1.0f);
    shared->SetFloat("_Scale", 0.3f);  // the shared one reaches every renderer without a copy
    EXPECT_FLOAT_EQ(b->GetSharedMaterial()->GetFloat("_Scale"), 0.3f);
    // The copy was taken before the shared material's scale changed, so it still has 1.0.
    EXPECT_FLOAT_EQ(own->GetFloat("_Scale"), 1.0f);
}

// Assigning a shared material replaces the renderer's own copy, even when it is the material that
// the copy came from.
TEST(MeshRenderer, SettingTheSharedMaterialDropsTheCopy) {
    Scene scene(0, "Test");
    auto shared = std::make_shared<Material>("Bone");
    MeshRenderer* r = AddRenderer(scene, "A", shared);
    MaterialPtr own = r->GetMaterial();
    own->SetFloat("_TextureState", 0.5f);
    r->SetSharedMaterial(shared);
    EXPECT_FALSE(r->HasOwnMaterial());
    EXPECT_EQ(r->GetSharedMaterial(), shared);
    // A holder of the dropped copy can still write to it safely; it is no longer drawn.
    own->SetFloat("_TextureState", 0.2f);
    EXPECT_FLOAT_EQ(r->GetSharedMaterial()->GetFloat("_TextureState"), 1.0f);
    // The next access copies again. The dropped object is still held by own, so the new copy
    // cannot have the same address.
    EXPECT_NE(r->GetMaterial(), own);  // a fresh copy of the shared one
    EXPECT_FLOAT_EQ(r->GetMaterial()->GetFloat("_TextureState"), 1.0f);
}

// With no material there is nothing to copy, so GetMaterial returns null. With two, one call to
// GetMaterials copies both slots.
TEST(MeshRenderer, GetMaterialsCopiesEverySlot) {
    Scene scene(0, "Test");
    auto m1 = std::make_shared<Material>("One");
    auto m2 = std::make_shared<Material>("Two");
    MeshRenderer* r = AddRenderer(scene, "A", nullptr);
    EXPECT_EQ(r->GetMaterial(), nullptr);
    EXPECT_TRUE(r->GetSharedMaterials().empty());
    r->SetSharedMaterials({m1, m2});
    const auto& own = r->GetMaterials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], m1);
    EXPECT_NE(own[1], m2);
    EXPECT_EQ(own[1]->Name(), "Two");
    EXPECT_TRUE(r->HasOwnMaterial(0));
    EXPECT_TRUE(r->HasOwnMaterial(1));
    // Asking about a slot past the end is allowed and gives false.
    EXPECT_FALSE(r->HasOwnMaterial(2));
    // Holds the pointer by value to show that later calls return this same copy.
    const MaterialPtr first = own[0];
    EXPECT_EQ(r->GetMaterial(), first);
    EXPECT_EQ(r->GetMaterials()[0], first);
}

// Being live takes both an enabled component and an active owner, so turning either off is enough.
TEST(MeshRenderer, EnabledFlagIsTheComponentsOwn) {
    Scene scene(0, "Test");
    MeshRenderer* r = AddRenderer(scene, "A", nullptr);
    EXPECT_TRUE(r->IsLive());
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsLive());
    r->SetEnabled(true);
    r->Owner().SetActive(false);
    EXPECT_FALSE(r->IsLive());
}

// A transform applied to the test's box, with the world-space centre and full size expected from
// it.
struct BoundsCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 eulerDegrees;  // applied z, x, y
    glm::vec3 scale;
    glm::vec3 expectedCenter;
    glm::vec3 expectedSize;
};

class WorldBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(WorldBoundsTest, AreTheBoxAroundTheTransformedCorners) {
    const BoundsCase& c = GetParam();
    Scene scene(0, "Test");
    SceneObject* o = scene.CreateObject("Box");
    // A mesh box 1 x 2 x 4 whose centre sits at (0, 1, 0) in its own space.
    auto mesh = std::make_shared<Mesh>("Offset");
    std::vector<glm::vec3> positions;
    // The low three bits of i choose x, y and z, so the eight values cover every corner: i = 5
    // gives (0.5, 0, 2).
    for (int i = 0; i < 8; ++i)
        positions.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 2.0f : 0.0f, (i & 4) ? 2.0f : -2.0f});
    // Positions alone are enough here, because the bounds come from them and no triangles are
    // needed.
    mesh->SetPositions(positions);
    auto* r = o->Attach<MeshRenderer>(mesh, nullptr);
    o->GetTransform().SetLocalPosition(c.position);
    const glm::vec3 e = glm::radians(c.eulerDegrees);
    // A quaternion product applies its rightmost factor first, which gives the order z, x, y.
    o->GetTransform().SetLocalRotation(glm::angleAxis(e.y, glm::vec3(0, 1, 0)) * glm::angleAxis(e.x, glm::vec3(1, 0, 0)) *
                                       glm::angleAxis(e.z, glm::vec3(0, 0, 1)));
    o->GetTransform().SetLocalScale(c.scale);
    const Bounds b = r->WorldBounds();
    ExpectNear(b.center, c.expectedCenter);
    ExpectNear(b.Size(), c.expectedSize);
}

const float kRoot2 = std::sqrt(2.0f);

// In "EighthTurnAboutY" the 1 x 4 footprint becomes (1 + 4) * cos 45° = 2.5 * root 2 wide on both
// axes. In "QuarterTurnAboutZScaled" scaling gives size (2, 2, 4) and centre (0, 1, 0); the turn
// moves the centre to (-1, 0, 0) and the position brings it back to 0. A mirrored scale flips the
// centre, but the size stays positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldBoundsTest,
    ::testing::Values(
        BoundsCase{"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 2, 4}},
        BoundsCase{"Moved", {3, -1, 2}, {0, 0, 0}, {1, 1, 1}, {3, 0, 2}, {1, 2, 4}},
        BoundsCase{"Scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 0.5f}, {0, 3, 0}, {2, 6, 2}},
        BoundsCase{"MirroredScale", {0, 0, 0}, {0, 0, 0}, {1, -1, 1}, {0, -1, 0}, {1, 2, 4}},
        BoundsCase{"QuarterTurnAboutY", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 1, 0}, {4, 2, 1}},
        BoundsCase{"EighthTurnAboutY", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 1, 0},
                   {2.5f * kRoot2, 2, 2.5f * kRoot2}},
        BoundsCase{"QuarterTurnAboutZScaled", {1, 0, 0}, {0, 0, 90}, {2, 1, 1}, {0, 0, 0}, {2, 2, 4}},
        BoundsCase{"HalfTurnAboutX", {0, 0, 0}, {180, 0, 0}, {1, 1, 1}, {0, -1, 0}, {1, 2, 4}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

// The parent's scale also acts on the child's offset: (1, 0, 0) * 2 + (0, 5, 0) = (2, 5, 0). The
// turned unit box is root 2 wide, then doubled; its depth along z is just doubled.
TEST(MeshRenderer, WorldBoundsFollowTheParentsTransform) {
    Scene scene(0, "Test");
    SceneObject* parent = scene.CreateObject("Parent");
    SceneObject* child = scene.CreateObject("Child", parent);
    auto* r = child->Attach<MeshRenderer>(MeshShapes::Box({1, 1, 1}), nullptr);
    parent->GetTransform().SetLocalScale({2, 2, 2});
    parent->GetTransform().SetLocalPosition({0, 5, 0});
    child->GetTransform().SetLocalPosition({1, 0, 0});
    child->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    const Bounds b = r->WorldBounds();
    ExpectNear(b.center, {2, 5, 0});
    ExpectNear(b.Size(), {2 * kRoot2, 2 * kRoot2, 2});
}

// Code that asks for bounds needs no check for a mesh: the result is a box of size zero at the
// object's position, not at the origin.
TEST(MeshRenderer, WithoutAMeshItsBoundsAreAPointAtTheObject) {
    Scene scene(0, "Test");
    SceneObject* o = scene.CreateObject("Empty");
    auto* r = o->Attach<MeshRenderer>();
    o->GetTransform().SetLocalPosition({1, 2, 3});
    ExpectNear(r->WorldBounds().center, {1, 2, 3});
    ExpectNear(r->WorldBounds().Size(), {0, 0, 0});
}

// The quad lies in the local xy plane, so its bounds have no depth. Scale 3 turns 2 x 1 into 6 x
// 3, and it sorts with the transparent queue by default.
TEST(QuadRenderer, HasAColourAndFlatBounds) {
    Scene scene(0, "Test");
    SceneObject* o = scene.CreateObject("Outline");
    auto* s = o->Attach<QuadRenderer>(Color(0, 1, 0, 1), glm::vec2(2, 1));
    s->SetColor(Color(0, 1, 0, 0.5f));
    EXPECT_EQ(s->GetColor(), Color(0, 1, 0, 0.5f));
    o->GetTransform().SetLocalScale({3, 3, 3});
    ExpectNear(s->WorldBounds().Size(), {6, 3, 0});
    EXPECT_EQ(s->SortingQueue(), RenderQueues::Transparent);
}

// The constructor takes colour and intensity only; the kind is directional without being asked
// for, and an intensity above 1 is kept as given.
TEST(Light, IsADirectionalLightWithColourAndIntensity) {
    Scene scene(0, "Test");
    auto* l = scene.CreateObject("Key")->Attach<Light>(Color(1, 0.9f, 0.8f, 1), 1.5f);
    EXPECT_EQ(l->GetKind(), Light::Kind::Directional);
    EXPECT_FLOAT_EQ(l->Intensity(), 1.5f);
    EXPECT_EQ(l->GetColor(), Color(1, 0.9f, 0.8f, 1));
}
