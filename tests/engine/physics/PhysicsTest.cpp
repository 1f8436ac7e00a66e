/*
 * Checks ray casts against the physics world: the nearest hit, the sorted list of all hits, and
 * casts at one single collider, for box, sphere, capsule and mesh shapes. Each test passes Load a
 * callback that fills a scene; the colliders are in the world only once Load has returned, so
 * casts and counts come after it. Queries go through static Physics functions that take no scene,
 * so what they see depends on which scene objects are active and which colliders enabled. Expected
 * distances are mostly worked out by hand as centre minus half depth, so changing a position or
 * size means recalculating them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Starts at the origin and runs along +z with unit length. For a collider centred on the z axis
// the expected distance is simply its z minus its half depth.
const Ray kForward{{0, 0, 0}, {0, 0, 1}};

class PhysicsTest : public TestSupport::EngineFixture {
protected:
    // An object at a position with a collider of type T made from the arguments.
    template <class T, class... A>
    T* Place(Scene& scene, const char* name, const glm::vec3& position, A&&... args) {
        // Arguments after the position go straight to the collider's constructor; with none, the
        // shape is 1 unit across, so a box at z = 5 is met at 4.5. The returned pointer is the
        // attached component, which callers use to reach its owner or to toggle it later.
        SceneObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(position);
        return o->Attach<T>(std::forward<A>(args)...);
    }
};

TEST_F(PhysicsTest, NearestHitAmongSeveralColliders) {
    // The nearer collider is created second, so creation order cannot give the right answer by
    // accident. The box at z = 10 begins at 9, the sphere of radius 1 at z = 5 begins at 4, and
    // the box at x = 5 spans only 4.5 to 5.5, off the ray.
    Scene& scene = Load([this](Scene& s) {
        Place<BoxCollider>(s, "far", {0, 0, 10}, glm::vec3(0), glm::vec3(2));
        Place<SphereCollider>(s, "near", {0, 0, 5}, glm::vec3(0), 1.0f);
        Place<BoxCollider>(s, "aside", {5, 0, 2}, glm::vec3(0), glm::vec3(1));
    });
    ASSERT_EQ(Physics::Colliders().size(), 3u);
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_EQ(hit.object->Name(), "near");
    EXPECT_EQ(hit.collider.Get(), scene.FindObject("near")->FindComponent<Collider>());
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    // The box, sphere and capsule have no triangles; -1 marks that, while a mesh hit gives an
    // index of 0 or more.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_TRUE(hit.HasHit());
}

TEST_F(PhysicsTest, MissGivesAnEmptyRecord) {
    Load([this](Scene& s) { Place<BoxCollider>(s, "box", {0, 0, 5}); });
    RayHit hit;
    // A leftover value in the record shows that a miss resets it: the distance must read 0
    // afterwards, not 7.
    hit.distance = 7.0f;
    EXPECT_FALSE(Physics::NearestHit(Ray{{3, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_FALSE(hit.HasHit());
    EXPECT_EQ(hit.collider.Get(), nullptr);
    EXPECT_EQ(hit.object.Get(), nullptr);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(Physics::NearestHit(Ray{{3, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(Physics::NearestHit(kForward));
}

TEST_F(PhysicsTest, MaximumDistanceIsInclusiveAndMeasuredInWorldUnits) {
    // The box is 2 deep, so its front face is at 5 - 1 = 4. A limit of exactly 4 still hits and
    // 3.99 does not.
    Load([this](Scene& s) { Place<BoxCollider>(s, "box", {0, 0, 5}, glm::vec3(0), glm::vec3(2)); });
    RayHit hit;
    EXPECT_TRUE(Physics::NearestHit(kForward, hit, 4.0f));
    EXPECT_FALSE(Physics::NearestHit(kForward, hit, 3.99f));
    // A direction that is not a unit vector measures the same world distance.
    ASSERT_TRUE(Physics::NearestHit(Ray{{0, 0, 0}, {0, 0, 3}}, hit, 4.0f));
    // With a direction of length 3 the face is reached at parameter 4/3. Both the limit and the
    // reported distance must be 4 world units, so neither may use that raw parameter.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
}

TEST_F(PhysicsTest, LayerMasksSelectColliders) {
    // The layers are named before Load because the callback assigns them to its objects by name.
    Layers::Define(20, "Shell");
    Layers::Define(21, "Parts");
    Load([this](Scene& s) {
        Place<BoxCollider>(s, "avatar", {0, 0, 3})->Owner().SetLayer(std::string_view("Shell"));
        Place<BoxCollider>(s, "organ", {0, 0, 6})->Owner().SetLayer(std::string_view("Parts"));
        Place<BoxCollider>(s, "plain", {0, 0, 9});
    });
    struct Case {
        int mask;
        const char* nearest;
        std::size_t all;
    };
    // An unknown layer name adds no bits, so it selects as little as a mask of 0. The object
    // "plain" is never given a layer and counts as "Default", which is why "Parts" with "Default"
    // finds two colliders: "organ" and "plain".
    const Case cases[] = {
        {Layers::AllLayers, "avatar", 3},
        {Layers::Mask({"Parts"}), "organ", 1},
        {Layers::Mask({"Shell"}), "avatar", 1},
        {Layers::Mask({"Parts", "Default"}), "organ", 2},
        {Layers::Mask({"UI"}), nullptr, 0},
        {Layers::Mask({"NoSuchLayer"}), nullptr, 0},
        {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        RayHit hit;
        const bool found = Physics::NearestHit(kForward, hit, Physics::Infinity, c.mask);
        EXPECT_EQ(found, c.nearest != nullptr) << c.mask;
        // The name is compared only after a hit, because hit.object is empty on a miss and must
        // not be dereferenced.
        if (c.nearest && found) {
            EXPECT_EQ(hit.object->Name(), c.nearest) << c.mask;
        }
        EXPECT_EQ(Physics::AllHits(kForward, Physics::Infinity, c.mask).size(), c.all) << c.mask;
    }
}

TEST_F(PhysicsTest, ObjectOnALayerOutsideTheMaskRangeIsNeverHit) {
    // The mask is an int, which has no bit for layer 40. Such an object must be missed even by a
    // cast that names no mask, rather than wrap round onto some lower layer.
    Load([this](Scene& s) { Place<BoxCollider>(s, "odd", {0, 0, 3})->Owner().SetLayer(40); });
    EXPECT_FALSE(Physics::NearestHit(kForward));
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNeverHit) {
    Scene& scene = Load([this](Scene& s) {
        Place<BoxCollider>(s, "first", {0, 0, 3});
        // The second collider sits on a child, so that it can be switched off through its parent
        // without touching the child's own active flag.
        SceneObject* parent = s.CreateObject("parent");
        SceneObject* child = s.CreateObject("second", parent);
        child->GetTransform().SetPosition({0, 0, 6});
        child->Attach<SphereCollider>();
        Place<CapsuleCollider>(s, "third", {0, 0, 9});
    });
    // Reduces a cast to a name, so each step below reads as "who is in front now"; "none" stands
    // for a miss.
    auto nearest = [] {
        RayHit hit;
        return Physics::NearestHit(kForward, hit) ? hit.object->Name() : std::string("none");
    };
    SceneObject* first = scene.FindObject("first");
    SceneObject* parent = scene.FindObject("parent");
    Collider* third = scene.FindObject("third")->FindComponent<Collider>();

    EXPECT_EQ(nearest(), "first");
    first->FindComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(nearest(), "second");
    // A disabled collider leaves the world at once and stays attached to its object, so
    // FindComponent still finds it.
    EXPECT_FALSE(first->FindComponent<Collider>()->InWorld());
    parent->SetActive(false);  // the child is inactive in the scene
    EXPECT_EQ(nearest(), "third");
    third->Owner().SetActive(false);
    EXPECT_EQ(nearest(), "none");
    EXPECT_TRUE(Physics::AllHits(kForward).empty());
    // The world lists only colliders that are enabled and on active objects, so with all three
    // switched off in different ways the list itself is empty, not just the cast.
    EXPECT_TRUE(Physics::Colliders().empty());

    // Switching back on returns them to the world.
    third->Owner().SetActive(true);
    parent->SetActive(true);
    first->FindComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(nearest(), "first");
    EXPECT_EQ(Physics::AllHits(kForward).size(), 3u);
    // Toggling an enabled collider off and on at once (a refresh) keeps it hittable.
    first->FindComponent<Collider>()->SetEnabled(false);
    first->FindComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(nearest(), "first");
}

TEST_F(PhysicsTest, ColliderAddedToAnInactiveObjectJoinsWhenItBecomesActive) {
    Scene& scene = Load([](Scene& s) { s.CreateObject("later")->SetActive(false); });
    SceneObject* later = scene.FindObject("later");
    later->GetTransform().SetPosition({0, 0, 4});
    // The collider is attached after Load to an object that is already inactive. It must stay out
    // of the world until SetActive(true) and then join without being attached again.
    later->Attach<BoxCollider>();
    EXPECT_FALSE(Physics::NearestHit(kForward));
    later->SetActive(true);
    EXPECT_TRUE(Physics::NearestHit(kForward));
}

TEST_F(PhysicsTest, AllHitsAreSortedByDistanceOnePerCollider) {
    // The colliders are created out of distance order, so only sorting can give a, b, c, d. The
    // one named "beyond" begins at 39.5, past the limit of 20, and must be left out.
    Load([this](Scene& s) {
        Place<BoxCollider>(s, "c", {0, 0, 9});
        Place<SphereCollider>(s, "a", {0, 0, 3});
        Place<CapsuleCollider>(s, "d", {0, 0, 12});
        Place<BoxCollider>(s, "b", {0, 0, 6});
        Place<BoxCollider>(s, "beyond", {0, 0, 40});
    });
    const auto hits = Physics::AllHits(kForward, 20.0f, Layers::AllLayers);
    ASSERT_EQ(hits.size(), 4u);
    const char* order[] = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].object->Name(), order[i]);
        if (i > 0) {
            EXPECT_LT(hits[i - 1].distance, hits[i].distance);
        }
    }
    // The default sphere has radius 0.5, so it is met at 3 - 0.5 = 2.5. That is also why the limit
    // of 2 further down finds nothing.
    EXPECT_FLOAT_EQ(hits[0].distance, 2.5f);
    EXPECT_FLOAT_EQ(hits[3].distance, 12.0f - 0.5f);  // the capsule's side
    EXPECT_TRUE(Physics::AllHits(kForward, 2.0f, Layers::AllLayers).empty());
}

// At exactly equal distance the collider that joined the world first wins, in the
// nearest hit and in the order of all hits; one that leaves and joins again goes last.
TEST_F(PhysicsTest, ATieGoesToTheColliderThatJoinedFirst) {
    // Kept outside the callback so the test can toggle the collider later; the scene object still
    // owns it.
    BoxCollider* first = nullptr;
    Load([&](Scene& s) {
        first = Place<BoxCollider>(s, "first", {0, 0, 5});
        Place<BoxCollider>(s, "second", {0, 0, 5});
        Place<BoxCollider>(s, "third", {0, 0, 5});
    });
    const auto names = [] {
        std::vector<std::string> out;
        for (const RayHit& h : Physics::AllHits(kForward)) out.push_back(h.object->Name());
        return out;
    };
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_EQ(hit.object->Name(), "first");
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second", "third"}));
    // Disabling removes the collider and enabling adds it at the end, so the join order becomes
    // second, third, first. All three boxes coincide, which leaves that order as the only thing
    // that can decide the result.
    first->SetEnabled(false);
    first->SetEnabled(true);
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_EQ(hit.object->Name(), "second");
    EXPECT_EQ(names(), (std::vector<std::string>{"second", "third", "first"}));
}

TEST_F(PhysicsTest, EachShapeAnswersARayThroughItsCentre) {
    auto mesh = MeshShapes::Box(glm::vec3(2.0f));
    // The shapes stand 10 apart in x so each ray can meet only one. Box and sphere have a centre
    // offset of 0.5 in z, which moves their middle to 5.5; the expected values subtract the half
    // depth from there, for example 5.5 - 2 = 3.5 for the box.
    Load([&](Scene& s) {
        Place<BoxCollider>(s, "box", {0, 0, 5}, glm::vec3(0, 0, 0.5f), glm::vec3(2, 2, 4));
        Place<SphereCollider>(s, "sphere", {10, 0, 5}, glm::vec3(0, 0, 0.5f), 1.5f);
        // The height of 3 includes both caps, so along its axis the capsule reaches 1.5 from the
        // centre and is met at 5 - 1.5 = 3.5.
        Place<CapsuleCollider>(s, "capsule", {20, 0, 5}, glm::vec3(0), 0.5f, 3.0f, CapsuleCollider::Axis::Z);
        Place<MeshCollider>(s, "mesh", {30, 0, 5}, mesh);
    });
    struct Case {
        float x;
        const char* name;
        float distance;
    };
    const Case cases[] = {{0, "box", 5.5f - 2.0f}, {10, "sphere", 5.5f - 1.5f}, {20, "capsule", 5.0f - 1.5f},
                          {30, "mesh", 4.0f}};
    for (const Case& c : cases) {
        RayHit hit;
        ASSERT_TRUE(Physics::NearestHit(Ray{{c.x, 0, 0}, {0, 0, 1}}, hit)) << c.name;
        EXPECT_EQ(hit.object->Name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.name;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f) << c.name;
    }
}

TEST_F(PhysicsTest, CapsuleLiesAlongItsAxis) {
    Scene& scene = Load([this](Scene& s) { Place<CapsuleCollider>(s, "capsule", {0, 0, 5}, glm::vec3(0), 0.5f, 4.0f); });
    auto* capsule = scene.FindObject("capsule")->FindComponent<CapsuleCollider>();
    struct Case {
        CapsuleCollider::Axis axis;
        glm::vec3 origin, dir;
        float distance;
    };
    // Rays along each axis towards the centre: the long way meets a cap at 2, the short way the side at 0.5.
    const Case cases[] = {
        {CapsuleCollider::Axis::Y, {0, -10, 5}, {0, 1, 0}, 8.0f}, {CapsuleCollider::Axis::Y, {-10, 0, 5}, {1, 0, 0}, 9.5f},
        {CapsuleCollider::Axis::X, {-10, 0, 5}, {1, 0, 0}, 8.0f}, {CapsuleCollider::Axis::X, {0, -10, 5}, {0, 1, 0}, 9.5f},
        {CapsuleCollider::Axis::Z, {0, 0, -5}, {0, 0, 1}, 8.0f},  {CapsuleCollider::Axis::Z, {0, -10, 5}, {0, 1, 0}, 9.5f},
    };
    for (const Case& c : cases) {
        // One collider is turned between casts, so a new direction must take effect on the very
        // next cast without leaving and rejoining the world.
        capsule->SetDirection(c.axis);
        RayHit hit;
        ASSERT_TRUE(Physics::NearestHit(Ray{c.origin, c.dir}, hit)) << static_cast<int>(c.axis);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << static_cast<int>(c.axis);
    }
    capsule->SetDirection(static_cast<CapsuleCollider::Axis>(7));  // not an axis: kept
    // The last case left the axis at Z, so Z is what must survive the invalid value. The bounds
    // agree: twice the radius across, and the full height of 4 along z.
    EXPECT_EQ(capsule->Direction(), CapsuleCollider::Axis::Z);
    EXPECT_EQ(capsule->LocalBounds().Size(), glm::vec3(1, 1, 4));
}

TEST_F(PhysicsTest, RotatedBoxIsHitOnItsTurnedFace) {
    Scene& scene = Load([this](Scene& s) { Place<BoxCollider>(s, "box", {0, 0, 5}, glm::vec3(0), glm::vec3(2)); });
    SceneObject* box = scene.FindObject("box");
    // A quarter of a right angle's pair of faces now shares the front: the half diagonal of the 2
    // by 2 cross-section is sqrt(2), about 1.414, so the leading edge is at about 3.586 instead of
    // 4.
    box->GetTransform().SetRotation(Rotation::AboutAxis(45.0f, {0, 1, 0}));
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    // A corner now points at the origin: it sits sqrt(2) in front of the centre.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);
    // Just beside the corner the ray meets a face turned by 45 degrees.
    ASSERT_TRUE(Physics::NearestHit(Ray{{0.2f, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);
    // A face at 45 degrees recedes by as much as the ray moves sideways, so at x = 0.2 the hit is
    // 0.2 further away than the corner, at about 3.786.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f) + 0.2f, 1e-4f);
    // Out of reach of the turned box, within reach of the unturned one.
    EXPECT_FALSE(Physics::NearestHit(Ray{{1.45f, 0, 0}, {0, 0, 1}}));
    // The turned box reaches sqrt(2), about 1.414, to each side: x = 1.4 is just inside that and x
    // = 1.45 just outside.
    EXPECT_TRUE(Physics::NearestHit(Ray{{1.4f, 0, 0}, {0, 0, 1}}));
}

TEST_F(PhysicsTest, NonUniformScaleStretchesEveryShape) {
    auto mesh = MeshShapes::Sphere(glm::vec3(0.5f), 24, 32);
    Scene& scene = Load([&](Scene& s) {
        Place<BoxCollider>(s, "box", {0, 0, 10});
        Place<SphereCollider>(s, "sphere", {10, 0, 10});
        // A height of twice the radius leaves no straight part, so this capsule is a ball and must
        // stretch to the same ellipsoid as the sphere.
        Place<CapsuleCollider>(s, "capsule", {20, 0, 10}, glm::vec3(0), 0.5f, 1.0f);
        Place<MeshCollider>(s, "mesh", {30, 0, 10}, mesh);
    });
    // The scale is set after the colliders have joined, so the casts must use the current
    // transform and not one stored on joining.
    for (const char* name : {"box", "sphere", "capsule", "mesh"})
        scene.FindObject(name)->GetTransform().SetLocalScale({4, 1, 6});
    // The half sizes after scaling are 2, 0.5 and 3. From z = 0 a shape at z = 10 is met at 10 - 3
    // = 7, from 10 units away along x at 10 - 2 = 8, and from 10 above at 10 - 0.5 = 9.5. The
    // sphere's ray along +x starts in the middle of the box, which is not hit because the ray
    // begins inside it.
    struct Case {
        const char* name;
        glm::vec3 origin, dir;
        float distance;
        glm::vec3 normal;
    };
    // Each shape is 1 unit across before scaling: now 4 wide, 1 high, 6 deep.
    const Case cases[] = {
        {"box", {1.9f, 0, 0}, {0, 0, 1}, 7.0f, {0, 0, -1}},
        {"box", {-10, 0.4f, 10}, {1, 0, 0}, 8.0f, {-1, 0, 0}},
        {"sphere", {10, 0, 0}, {0, 0, 1}, 7.0f, {0, 0, -1}},
        {"sphere", {0, 0, 10}, {1, 0, 0}, 8.0f, {-1, 0, 0}},
        {"sphere", {10, 10, 10}, {0, -1, 0}, 9.5f, {0, 1, 0}},
        {"capsule", {20, 0, 0}, {0, 0, 1}, 7.0f, {0, 0, -1}},
        {"capsule", {20, 10, 10}, {0, -1, 0}, 9.5f, {0, 1, 0}},
        {"mesh", {30, 0, 0}, {0, 0, 1}, 7.0f, {0, 0, -1}},
        {"mesh", {40, 0, 10}, {-1, 0, 0}, 8.0f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        RayHit hit;
        ASSERT_TRUE(Physics::NearestHit(Ray{c.origin, c.dir}, hit)) << c.name;
        EXPECT_EQ(hit.object->Name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.name;  // the mesh sphere is faceted
        // The facets of the mesh ball tilt its normals, more so once stretched.
        const bool faceted = std::string(c.name) == "mesh";
        // Both vectors have unit length, so the dot product is the cosine of the angle between
        // them. A tolerance of 0.1 allows about 26 degrees for the mesh, 0.002 under 4 degrees for
        // the exact shapes.
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, faceted ? 0.1f : 2e-3f) << c.name;
        // The directions in the table are unit vectors, so origin plus direction times distance
        // must give back the reported point. A direction of another length would break this check.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + c.dir * hit.distance)), 0.0f, 1e-4f) << c.name;
    }
}

TEST_F(PhysicsTest, NormalsStayPerpendicularUnderShear) {
    // A turned child under a stretched parent: its world matrix shears the box.
    Scene& scene = Load([](Scene& s) {
        SceneObject* parent = s.CreateObject("parent");
        parent->GetTransform().SetLocalScale({3, 1, 1});
        SceneObject* child = s.CreateObject("child", parent);
        child->GetTransform().SetLocalRotation(Rotation::AboutAxis(30.0f, {0, 0, 1}));
        child->Attach<BoxCollider>();
        parent->GetTransform().SetPosition({0, 0, 5});
    });
    const Collider* box = scene.FindObject("child")->FindComponent<Collider>();
    const glm::mat4 m = box->GetTransform().LocalToWorld();
    // The w of 0 keeps the parent's translation out of the result, since a tangent is a direction
    // and not a point.
    const glm::vec3 faceTangent = glm::normalize(glm::vec3(m * glm::vec4(1, 0, 0, 0)));  // along the -y face
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(Ray{{0, -5, 5}, {0, 1, 0}}, hit));
    // Turning the normal by the world matrix itself would fail here. The tangent is (2.598, 0.5)
    // before normalizing; the face normal would become (1.5, -0.866), giving a dot product near
    // 3.46. The inverse transpose gives (0.167, -0.866), and the product is 0.
    EXPECT_NEAR(glm::dot(hit.normal, faceTangent), 0.0f, 1e-4f);
    EXPECT_LT(hit.normal.y, 0.0f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectWhenItMoves) {
    Scene& scene = Load([this](Scene& s) { Place<SphereCollider>(s, "ball", {0, 0, 5}); });
    SceneObject* ball = scene.FindObject("ball");
    EXPECT_TRUE(Physics::NearestHit(kForward));
    // Nothing tells the physics world about the move; the next cast must find the new position by
    // itself, and the old place must be empty.
    ball->GetTransform().SetPosition({3, 0, 5});
    EXPECT_FALSE(Physics::NearestHit(kForward));
    EXPECT_TRUE(Physics::NearestHit(Ray{{3, 0, 0}, {0, 0, 1}}));
}

TEST_F(PhysicsTest, ZeroScaleFlattensACollider) {
    Scene& scene = Load([this](Scene& s) { Place<BoxCollider>(s, "box", {0, 0, 5}); });
    // With a y scale of 0 the world matrix has no inverse, so a ray cannot be carried into local
    // space. The ray runs within the flattened box's own plane, y = 0, and must still miss.
    scene.FindObject("box")->GetTransform().SetLocalScale({1, 0, 1});
    EXPECT_FALSE(Physics::NearestHit(kForward));
}

TEST_F(PhysicsTest, RaysStartingInsideAShapeDoNotHitIt) {
    Load([this](Scene& s) {
        // The ray begins at the centre of this sphere. Neither the start nor the way out at
        // distance 2 may count as a hit, so the box behind it is reported.
        Place<SphereCollider>(s, "around", {0, 0, 0}, glm::vec3(0), 2.0f);
        Place<BoxCollider>(s, "ahead", {0, 0, 5});
    });
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_EQ(hit.object->Name(), "ahead");
}

TEST_F(PhysicsTest, MeshColliderHitsTheInsideOfAClosedMeshFromWithin) {
    auto mesh = MeshShapes::Box(glm::vec3(4.0f));
    // Unlike the solid shapes, a mesh is a set of triangles that can be hit from behind. From the
    // middle of a box 4 across, the far wall is at 2, and its outward normal of +z is reported
    // flipped towards the ray.
    Load([&](Scene& s) { Place<MeshCollider>(s, "room", {0, 0, 0}, mesh); });
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);  // facing the ray
    EXPECT_GE(hit.triangleIndex, 0);
}

TEST_F(PhysicsTest, MeshCollidersOfOneMeshShareOneCollisionMesh) {
    auto mesh = MeshShapes::Sphere(glm::vec3(1.0f));
    Scene& scene = Load([&](Scene& s) {
        Place<MeshCollider>(s, "a", {0, 0, 5}, mesh);
        Place<MeshCollider>(s, "b", {5, 0, 5}, mesh);
    });
    auto* a = scene.FindObject("a")->FindComponent<MeshCollider>();
    auto* b = scene.FindObject("b")->FindComponent<MeshCollider>();
    ASSERT_NE(a->GetMesh(), nullptr);
    // Equality here is identity: both colliders hold the very same collision mesh, so its cost is
    // paid once per mesh and not per collider.
    EXPECT_EQ(a->GetMesh(), b->GetMesh());
    EXPECT_EQ(a->GetMesh()->TriangleCount(), mesh->TriangleCount());

    // A changed mesh gets a fresh collision mesh; colliders keep theirs until given a new one.
    auto old = a->GetMesh();
    // Moving every vertex to the origin keeps the vertex count, so the mesh's indices stay in
    // range while its contents change.
    mesh->SetPositions(std::vector<glm::vec3>(mesh->Positions().size(), glm::vec3(0.0f)));
    EXPECT_NE(CollisionMesh::Of(mesh), old);
    EXPECT_EQ(a->GetMesh(), old);
    EXPECT_EQ(CollisionMesh::Of(nullptr), nullptr);
}

// A drawing mesh's collision mesh builds its search structure only when a ray
// reaches its box: a scene of many meshes starts without building any.
TEST_F(PhysicsTest, CollisionMeshOfADrawingMeshIsBuiltByTheFirstRayThatReachesIt) {
    auto near = MeshShapes::Sphere(glm::vec3(1.0f));
    auto aside = MeshShapes::Box(glm::vec3(1.0f));
    Scene& scene = Load([&](Scene& s) {
        Place<MeshCollider>(s, "near", {0, 0, 5}, near);
        Place<MeshCollider>(s, "aside", {5, 0, 5}, aside);
    });
    auto nearMesh = scene.FindObject("near")->FindComponent<MeshCollider>()->GetMesh();
    auto asideMesh = scene.FindObject("aside")->FindComponent<MeshCollider>()->GetMesh();
    // Placing the colliders and fetching their collision meshes must not trigger a build; only a
    // ray may.
    EXPECT_FALSE(nearMesh->IsBuilt());
    EXPECT_FALSE(asideMesh->IsBuilt());
    // Bounds and counts are known without building.
    EXPECT_EQ(nearMesh->TriangleCount(), near->TriangleCount());
    EXPECT_NEAR(nearMesh->LocalBounds().Size().x, 2.0f, 1e-5f);
    EXPECT_FALSE(nearMesh->IsBuilt());

    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_EQ(hit.object->Name(), "near");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_TRUE(nearMesh->IsBuilt());
    EXPECT_FALSE(asideMesh->IsBuilt());  // the ray passed far from its box

    // Built or not, the answers are those of a structure built at once.
    auto eager = CollisionMesh::Create(near->Positions(), near->Indices());
    EXPECT_EQ(eager->TriangleCount(), nearMesh->TriangleCount());
    EXPECT_EQ(eager->LocalBounds().Min(), nearMesh->LocalBounds().Min());
    EXPECT_EQ(eager->LocalBounds().Max(), nearMesh->LocalBounds().Max());
}

// The collider of a mesh whose contents are still to come leaves them unread while its
// object is inactive; once a ray is cast at it, they are read and hit as a mesh made at once.
TEST_F(PhysicsTest, AMeshStillToComeIsReadWhenFirstCastAt) {
    auto sphere = MeshShapes::Sphere(glm::vec3(1.0f));
    auto later = std::make_shared<Mesh>("later");
    int reads = 0;
    // The bounds and triangle count are given up front, so the contents can stay unread. The
    // function holds references to reads and sphere, which are locals, so it may only run while
    // this test body does.
    later->SetLater(sphere->LocalBounds(), sphere->TriangleCount(), [&] {
        ++reads;
        return Mesh::Contents{sphere->Positions(), sphere->Normals(), sphere->Indices()};
    });
    Scene& scene = Load([&](Scene& s) {
        // The object is made inactive inside the callback, before any collider joins, so the first
        // cast below passes it by and leaves the read count at 0.
        Place<MeshCollider>(s, "ball", {0, 0, 5}, later)->Owner().SetActive(false);
    });
    RayHit hit;
    EXPECT_FALSE(Physics::NearestHit(kForward, hit));
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(later->Later());
    scene.FindObject("ball")->SetActive(true);
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    // The cast that first meets the mesh reads its contents exactly once, and the hit at 5 - 1 = 4
    // comes from the same cast.
    EXPECT_EQ(reads, 1);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    const auto mesh = scene.FindObject("ball")->FindComponent<MeshCollider>()->GetMesh();
    EXPECT_EQ(mesh->TriangleCount(), CollisionMesh::Create(sphere->Positions(), sphere->Indices())->TriangleCount());
}

// A mesh that changes before any ray reached its collision mesh is hit as it now is.
TEST_F(PhysicsTest, MeshChangedBeforeTheFirstCastIsHitAsItNowIs) {
    auto mesh = MeshShapes::Sphere(glm::vec3(1.0f));
    Scene& scene = Load([&](Scene& s) { Place<MeshCollider>(s, "ball", {0, 0, 5}, mesh); });
    auto* collider = scene.FindObject("ball")->FindComponent<MeshCollider>();
    std::vector<glm::vec3> bigger = mesh->Positions();
    // Doubling the positions turns the radius from 1 into 2. The bounds must then be 4 across and
    // the hit at 5 - 2 = 3; a stale collision mesh would give 4.
    for (glm::vec3& p : bigger) p *= 2.0f;
    mesh->SetPositions(bigger);
    EXPECT_NEAR(collider->GetMesh()->LocalBounds().Size().x, 4.0f, 1e-5f);
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, MeshColliderWithoutAMeshHitsNothing) {
    // Covers both ways of having no mesh, leaving the argument out and passing a null pointer.
    // Both colliders must be harmless to cast at, and the bounds of the first have size zero.
    Scene& scene = Load([this](Scene& s) {
        Place<MeshCollider>(s, "empty", {0, 0, 5});
        Place<MeshCollider>(s, "null", {0, 0, 6}, MeshPtr{});
    });
    EXPECT_FALSE(Physics::NearestHit(kForward));
    EXPECT_EQ(scene.FindObject("empty")->FindComponent<Collider>()->LocalBounds().Size(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, RotatedScaledMeshUnderAParent) {
    auto mesh = MeshShapes::Box(glm::vec3(1.0f));
    Scene& scene = Load([&](Scene& s) {
        SceneObject* parent = s.CreateObject("parent");
        parent->GetTransform().SetPosition({0, 0, 10});
        parent->GetTransform().SetRotation(Rotation::AboutAxis(90.0f, {0, 1, 0}));
        SceneObject* child = s.CreateObject("child", parent);
        // The parent's quarter turn about y also lays local z along world x. The half sizes seen
        // from outside are therefore 3 along z and 1 along x, which gives 10 - 3 = 7 and 10 - 1 =
        // 9.
        child->GetTransform().SetLocalScale({6, 1, 2});  // local x becomes world z
        child->Attach<MeshCollider>(mesh);
    });
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    ASSERT_TRUE(Physics::NearestHit(Ray{{-10, 0, 10}, {1, 0, 0}}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_EQ(scene.FindObject("child"), hit.object.Get());
}

TEST_F(PhysicsTest, BrokenRaysHitNothing) {
    Load([this](Scene& s) { Place<SphereCollider>(s, "ball", {0, 0, 5}, glm::vec3(0), 1.0f); });
    const float nan = std::nanf("");
    struct Case {
        Ray ray;
        float maxDistance;
    };
    // The cases cover a direction of zero length, NaN or infinity in origin or direction, and a
    // negative or NaN limit. NaN makes every ordered comparison false, so a test such as "distance
    // > limit" would let it through; the last two rays would otherwise hit the ball at 4.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 0}}, Physics::Infinity},     {{{nan, 0, 0}, {0, 0, 1}}, Physics::Infinity},
        {{{0, 0, 0}, {0, nan, 1}}, Physics::Infinity},   {{{0, 0, 0}, {0, 0, INFINITY}}, Physics::Infinity},
        {{{INFINITY, 0, 0}, {0, 0, 1}}, Physics::Infinity}, {{{0, 0, 0}, {0, 0, 1}}, -1.0f},
        {{{0, 0, 0}, {0, 0, 1}}, nan},
    };
    for (const Case& c : cases) {
        RayHit hit;
        EXPECT_FALSE(Physics::NearestHit(c.ray, hit, c.maxDistance));
        EXPECT_FALSE(hit.HasHit());
        EXPECT_TRUE(Physics::AllHits(c.ray, c.maxDistance).empty());
    }
}

TEST_F(PhysicsTest, HitRecordReadsNoneOnceTheColliderIsDestroyed) {
    Scene& scene = Load([this](Scene& s) { Place<BoxCollider>(s, "box", {0, 0, 5}); });
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(kForward, hit));
    SceneObject::Destroy(scene.FindObject("box"));
    scene.FlushDestroyed();
    // The record was not written to since the cast. Its object reference notices the destruction
    // and reads null, so a record kept for later must be checked again with HasHit before use.
    EXPECT_FALSE(hit.HasHit());
    EXPECT_EQ(hit.object.Get(), nullptr);
    EXPECT_TRUE(Physics::Colliders().empty());
    EXPECT_FALSE(Physics::NearestHit(kForward));
}

TEST_F(PhysicsTest, UnloadingTheSceneEmptiesTheWorld) {
    Load([this](Scene& s) {
        Place<BoxCollider>(s, "a", {0, 0, 5});
        Place<SphereCollider>(s, "b", {0, 0, 8});
    });
    EXPECT_EQ(Physics::Colliders().size(), 2u);
    SceneManager::Unload();
    EXPECT_TRUE(Physics::Colliders().empty());
    EXPECT_FALSE(Physics::NearestHit(kForward));
}

TEST_F(PhysicsTest, CollidersJoinOnlyOnceTheSceneIsBuilt) {
    // Starts at a value the check cannot accept, so the test also fails if the callback never
    // runs.
    std::size_t duringBuild = 99;
    Load([&](Scene& s) {
        Place<BoxCollider>(s, "box", {0, 0, 5});
        duringBuild = Physics::Colliders().size();
    });
    EXPECT_EQ(duringBuild, 0u);
    EXPECT_EQ(Physics::Colliders().size(), 1u);
}

TEST_F(PhysicsTest, SingleColliderCastIgnoresLayersButNotTheEnabledFlag) {
    Scene& scene = Load([this](Scene& s) {
        Place<BoxCollider>(s, "box", {0, 0, 5})->Owner().SetLayer(std::string_view("UI"));
    });
    Collider* box = scene.FindObject("box")->FindComponent<Collider>();
    RayHit hit;
    // Asked directly, a collider takes no layer mask, so being on "UI" makes no difference. The
    // limit still applies: its front is at 4.5, so 10 hits and 4 misses.
    EXPECT_TRUE(box->NearestHit(kForward, hit, 10.0f));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_FALSE(box->NearestHit(kForward, hit, 4.0f));
    box->SetEnabled(false);
    EXPECT_FALSE(box->NearestHit(kForward, hit, 10.0f));
    // The first cast filled this record, so the misses after it must have cleared it.
    EXPECT_FALSE(hit.HasHit());
}

TEST_F(PhysicsTest, WorldBoundsFollowTheTransform) {
    Scene& scene = Load([this](Scene& s) { Place<BoxCollider>(s, "box", {1, 2, 3}, glm::vec3(0), glm::vec3(2, 4, 6)); });
    SceneObject* box = scene.FindObject("box");
    // The half sizes start as (1, 2, 3); a quarter turn about z swaps the first two, giving (2, 1,
    // 3). Extents are measured from the centre, so they are half the box's full size.
    box->GetTransform().SetRotation(Rotation::AboutAxis(90.0f, {0, 0, 1}));
    const Bounds b = box->FindComponent<Collider>()->WorldBounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f);  // the y side now lies along x
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, SettersKeepShapesSound) {
    // Bad sizes are mended in different ways: a negative box side loses its sign, so -2 becomes 2,
    // while a negative or NaN radius or height becomes 0.
    Scene& scene = Load([](Scene& s) {
        SceneObject* o = s.CreateObject("shapes");
        o->Attach<BoxCollider>(glm::vec3(0), glm::vec3(-2, 2, 2));
        o->Attach<SphereCollider>(glm::vec3(0), -1.0f);
        o->Attach<CapsuleCollider>(glm::vec3(0), std::nanf(""), -3.0f);
    });
    SceneObject* o = scene.FindObject("shapes");
    EXPECT_EQ(o->FindComponent<BoxCollider>()->Size(), glm::vec3(2, 2, 2));
    EXPECT_EQ(o->FindComponent<SphereCollider>()->Radius(), 0.0f);
    EXPECT_EQ(o->FindComponent<CapsuleCollider>()->Radius(), 0.0f);
    EXPECT_EQ(o->FindComponent<CapsuleCollider>()->Height(), 0.0f);
    // Shapes without size are never hit; the box still is.
    const auto hits = Physics::AllHits(Ray{{0, 0, -5}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider.Get(), o->FindComponent<BoxCollider>());
}

}  // namespace

namespace {

TEST_F(PhysicsTest, DeepAndWideHierarchiesPlaceEveryCollider) {
    // A chain of 24 turned, offset and stretched objects, and 40 colliders under 20
    // parents: more parents than one cast keeps matrices for.
    Scene& scene = Load([](Scene& s) {
        SceneObject* parent = nullptr;
        for (int i = 0; i < 24; ++i) {
            SceneObject* o = s.CreateObject("link" + std::to_string(i), parent);
            o->GetTransform().SetLocalPosition({0.1f, 0.05f, 0.2f});
            o->GetTransform().SetLocalRotation(Rotation::FromEuler(3.0f, 7.0f * (i % 3), 2.0f));
            // Every fourth link is stretched unevenly and the links after it are turned, so shear
            // builds up down the chain. The sphere on the last link is placed correctly only if
            // all 24 matrices are combined in order.
            o->GetTransform().SetLocalScale(i % 4 == 0 ? glm::vec3(1.1f, 0.95f, 1.0f) : glm::vec3(1.0f));
            parent = o;
        }
        parent->Attach<SphereCollider>(glm::vec3(0), 0.3f);
        for (int g = 0; g < 20; ++g) {
            SceneObject* group = s.CreateObject("group" + std::to_string(g));
            group->GetTransform().SetPosition({10.0f + 2.0f * g, 0, 0});
            group->GetTransform().SetRotation(Rotation::AboutAxis(9.0f * g, {0, 1, 0}));
            for (int k = 0; k < 2; ++k) {
                SceneObject* o = s.CreateObject("box" + std::to_string(g) + "_" + std::to_string(k), group);
                // The box centres of neighbouring groups stay more than 1.2 apart in x: the groups
                // step by 2, and 9 degrees at radius 5 shifts them by at most 0.79. A turned box
                // is at most 0.71 wide, and the pair in a group is 3 apart in y, so no box hides
                // another from a ray along z.
                o->GetTransform().SetLocalPosition({0, 3.0f * k, 5});
                o->Attach<BoxCollider>(glm::vec3(0), glm::vec3(0.5f));
            }
        }
    });
    // Aim at each collider's world centre as its own transform works it out.
    for (Collider* c : Physics::Colliders()) {
        const glm::vec3 centre = c->GetTransform().PointToWorld(glm::vec3(0));
        // The ray is nudged slightly off the centre so it does not run exactly through a symmetric
        // point, yet stays well within the 0.25 half size of a box. Starting 20 in front keeps the
        // origin outside the target.
        const Ray ray{centre + glm::vec3(0.013f, -0.007f, -20), {0, 0, 1}};
        RayHit hit;
        ASSERT_TRUE(Physics::NearestHit(ray, hit)) << c->Name();
        EXPECT_EQ(hit.collider.Get(), c) << c->Name();
        RayHit alone;
        // Casting at the collider alone gives a second answer by a different route; the two
        // distances must agree for every collider, however deep its parents go.
        ASSERT_TRUE(c->NearestHit(ray, alone, Physics::Infinity));
        EXPECT_NEAR(hit.distance, alone.distance, 1e-4f) << c->Name();
    }
    // One sphere and 20 times 2 boxes make 41. Without this count the loop above would also pass
    // on an empty or incomplete world.
    EXPECT_EQ(Physics::Colliders().size(), 41u);
    EXPECT_NE(scene.FindObject("link23"), nullptr);
}

}  // namespace
