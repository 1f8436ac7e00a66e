/*
 * Checks the camera's conversions between pixels, viewport fractions and world points, along with
 * its rays, matrices and setters. Most tests load a scene holding one posed camera and compare a
 * result with a value worked out by hand or with another of the camera's own methods. In screen
 * and viewport points, z is the depth along the view direction. The fixture fixes the screen size
 * before each test and restores the earlier one afterwards, since the camera's results depend on
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Application.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Compares each component with an absolute tolerance. The checks are not fatal, so a wrong vector
// reports all of its bad components at once.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public TestSupport::EngineFixture {
protected:
    // The old size is saved before it is replaced, and TearDown puts it back before the base
    // fixture cleans up. The portrait size gives an aspect of 1080 / 1920 = 0.5625.
    void SetUp() override {
        EngineFixture::SetUp();
        m_Width = Screen::Width();
        m_Height = Screen::Height();
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        Screen::SetSize(m_Width, m_Height);
        EngineFixture::TearDown();
    }
    // One camera at a pose, with a 60 degree field of view.
    Camera* MakeCamera(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
        // The scene owns the camera, so the returned pointer is good while that scene stays
        // loaded. The default rotation (1, 0, 0, 0) has w first and means no turn, leaving the
        // camera looking along +z.
        Scene& scene = Load([&](Scene& s) {
            SceneObject* o = s.CreateObject("Main Camera");
            o->GetTransform().SetPosition(position);
            o->GetTransform().SetRotation(rotation);
            o->Attach<Camera>()->SetMain(true);
        });
        return scene.FindObject("Main Camera")->FindComponent<Camera>();
    }

private:
    int m_Width = 0, m_Height = 0;
};

TEST_F(CameraTest, MainIsTheFirstMarkedActiveEnabledCamera) {
    Scene& scene = Load([](Scene& s) {
        // Created first but not marked, so it shows that a mark wins over creation order, and it
        // later serves as the fallback.
        s.CreateObject("plain")->Attach<Camera>();
        s.CreateObject("main")->Attach<Camera>()->SetMain(true);
        s.CreateObject("second main")->Attach<Camera>()->SetMain(true);
    });
    Camera* plain = scene.FindObject("plain")->FindComponent<Camera>();
    Camera* main = scene.FindObject("main")->FindComponent<Camera>();
    Camera* second = scene.FindObject("second main")->FindComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    EXPECT_EQ(Camera::All().size(), 3u);
    // Each step removes the current winner: deactivating its object, then disabling the component
    // of the next, then deactivating the last one left, which gives null.
    main->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), plain);  // none marked: the first camera
    plain->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), main);
    // Unloading must also empty the camera list, or Main could return a camera of the old scene.
    SceneManager::Unload();
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::All().empty());
}

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheWorldAtAnyDepth) {
    Camera* cam = MakeCamera({1, 2, -10}, Rotation::FromEuler(10, 30, 5));
    // The last pixel lies outside the screen: the mapping is not clamped, so such points must
    // round trip too.
    const glm::vec2 pixels[] = {{540, 960}, {0, 0}, {1080, 1920}, {100, 1800}, {1000, 30}, {-200, 2500}};
    const float depths[] = {0.3f, 1.0f, 7.5f, 100.0f, 900.0f};
    for (const glm::vec2& p : pixels)
        for (float depth : depths) {
            const glm::vec3 screen(p, depth);
            const glm::vec3 world = cam->UnprojectPixels(screen);
            const glm::vec3 back = cam->ProjectToPixels(world);
            EXPECT_NEAR(back.x, screen.x, 0.01f);  // pixels
            EXPECT_NEAR(back.y, screen.y, 0.01f);
            // Float error grows with distance, so the tolerance scales with depth: 0.00001 up to
            // depth 1, and 0.009 at depth 900.
            EXPECT_NEAR(back.z, screen.z, 1e-5f * std::max(1.0f, depth));
            // The depth is the distance along the view direction.
            EXPECT_NEAR(glm::dot(world - cam->GetTransform().Position(), cam->GetTransform().Forward()), depth,
                        1e-4f * std::max(1.0f, depth));
        }
}

TEST_F(CameraTest, ViewportAndScreenPointsScaleByTheScreenSize) {
    Camera* cam = MakeCamera({0, 0, 0});
    // 540 of 1080 is 0.5 and 480 of 1920 is 0.25. The depth passes through unchanged, even when it
    // is negative, as in the next check.
    ExpectNear(cam->PixelsToViewport({540, 480, 3}), {0.5f, 0.25f, 3}, 1e-6f);
    ExpectNear(cam->ViewportToPixels({0.25f, 1.0f, -2}), {270, 1920, -2}, 1e-4f);
    // The camera already exists when the size changes, so aspect and pixel sizes must be read from
    // the screen at the time of the call.
    Screen::SetSize(2000, 1000);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
    ExpectNear(cam->ViewportToPixels({0.5f, 0.5f, 1}), {1000, 500, 1}, 1e-4f);
    EXPECT_EQ(cam->PixelWidth(), 2000);
    EXPECT_EQ(cam->PixelHeight(), 1000);
}

TEST_F(CameraTest, ViewportCornersSpanTheFieldOfView) {
    Camera* cam = MakeCamera({0, 0, 0});
    // The angle is vertical. At 90 degrees half the view's height equals the depth, so at depth 4
    // the top is at y = 4 and, with aspect 2, the right edge at x = 8.
    cam->SetFieldOfView(90.0f);
    Screen::SetSize(2000, 1000);  // aspect 2: the view is twice as wide as high
    ExpectNear(cam->UnprojectViewport({0.5f, 0.5f, 4}), {0, 0, 4}, 1e-5f);
    ExpectNear(cam->UnprojectViewport({1, 1, 4}), {8, 4, 4}, 1e-4f);
    ExpectNear(cam->UnprojectViewport({0, 0, 4}), {-8, -4, 4}, 1e-4f);
    // At depth 1 the half width is 2 and the half height 1, so (2, -1) is the bottom right corner,
    // viewport (1, 0).
    ExpectNear(cam->ProjectToViewport({2, -1, 1}), {1, 0, 1}, 1e-5f);
    // Depth 0 is the camera's own plane: every point there is the camera position.
    ExpectNear(cam->UnprojectPixels({123, 456, 0}), {0, 0, 0}, 1e-6f);
}

TEST_F(CameraTest, CameraLooksAlongItsForwardAxis) {
    // Turned 90 degrees about y, the camera looks along +x with +y up and -z to its right.
    Camera* cam = MakeCamera({0, 0, 0}, Rotation::AboutAxis(90.0f, {0, 1, 0}));
    const glm::vec3 centre = cam->UnprojectViewport({0.5f, 0.5f, 5});
    ExpectNear(centre, {5, 0, 0}, 1e-4f);
    // With a 60 degree field of view the half width at depth 5 is about 5 * 0.577 * 0.5625 = 1.6,
    // so the right edge is near z = -1.6. The half height is about 2.9.
    EXPECT_LT(cam->UnprojectViewport({1.0f, 0.5f, 5}).z, -1.0f);
    EXPECT_GT(cam->UnprojectViewport({0.5f, 1.0f, 5}).y, 1.0f);
    // Points behind the camera have a negative depth.
    EXPECT_LT(cam->ProjectToViewport({-3, 0, 0}).z, 0.0f);
}

TEST_F(CameraTest, PointInTheCameraPlaneMapsToFiniteValues) {
    Camera* cam = MakeCamera({0, 0, 0});
    // The point has depth 0, where a plain perspective divide would divide by zero. The result
    // must stay finite and keep the side the point is on, while z still reports 0.
    const glm::vec3 v = cam->ProjectToViewport({1, 1, 0});
    EXPECT_TRUE(std::isfinite(v.x));
    EXPECT_TRUE(std::isfinite(v.y));
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_GT(v.x, 1.0f);  // far off to the right
}

TEST_F(CameraTest, RayThroughAScreenPointPassesThroughItsWorldPoints) {
    Camera* cam = MakeCamera({0.5f, 1.5f, -8}, Rotation::FromEuler(-12, 20, 0));
    cam->SetNearClip(0.1f);
    const glm::vec2 pixels[] = {{540, 960}, {10, 10}, {1070, 1900}, {300, 1500}};
    for (const glm::vec2& p : pixels) {
        const Ray ray = cam->RayThroughPixel(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
        // It starts on the near plane under the pixel.
        ExpectNear(cam->ProjectToPixels(ray.origin), {p, 0.1f}, 1e-2f);
        for (float depth : {1.0f, 10.0f, 250.0f}) {
            const glm::vec3 world = cam->UnprojectPixels({p, depth});
            // Finds the closest point on the ray to the world point. This works because the
            // direction has unit length, which is checked above. The remaining distance should be
            // close to zero, with a tolerance that grows with depth.
            const glm::vec3 along = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
            EXPECT_NEAR(glm::length(world - along), 0.0f, 1e-4f * depth);
        }
    }
    // The centre of the screen looks straight ahead.
    ExpectNear(cam->RayThroughPixel(glm::vec2(540, 960)).direction, cam->GetTransform().Forward(), 1e-5f);
    ExpectNear(cam->RayThroughViewport({0.5f, 0.5f, 0}).direction, cam->GetTransform().Forward(), 1e-5f);
}

TEST_F(CameraTest, RayThroughAPixelHitsWhatIsDrawnThere) {
    Camera* cam = MakeCamera({0, 1, -10});
    // MakeCamera has loaded this scene, so the target is added to the one the camera belongs to.
    Scene& scene = *SceneManager::Current();
    SceneObject* target = scene.CreateObject("target");
    target->GetTransform().SetPosition({2, 0.5f, 5});
    target->Attach<BoxCollider>();
    const glm::vec3 pixel = cam->ProjectToPixels({2, 0.5f, 5});
    RayHit hit;
    ASSERT_TRUE(Physics::NearestHit(cam->RayThroughPixel(pixel), hit));
    EXPECT_EQ(hit.object.Get(), target);
    // The target is at depth 15, where a pixel covers about 15 * 0.577 / 960 = 0.009 units. Moving
    // 300 pixels right shifts the ray by about 2.7 units there, past the collider.
    EXPECT_FALSE(Physics::NearestHit(cam->RayThroughPixel(pixel + glm::vec3(300, 0, 0))));
}

TEST_F(CameraTest, ProjectionAgreesWithTheViewportMapping) {
    Camera* cam = MakeCamera({3, -1, 2}, Rotation::FromEuler(25, -40, 10));
    cam->SetNearClip(0.5f);
    cam->SetFarClip(200.0f);
    const glm::mat4 vp = cam->ViewProjectionMatrix();
    for (const glm::vec3& world : {glm::vec3(3, -1, 12), glm::vec3(-4, 6, 30), glm::vec3(10, 2, 5)}) {
        const glm::vec3 viewport = cam->ProjectToViewport(world);
        // Points at or behind the camera's plane are skipped, since the divide by w below makes
        // sense just for points in front.
        if (viewport.z <= 0.0f) continue;
        const glm::vec4 clip = vp * glm::vec4(world, 1.0f);
        // Dividing by w gives coordinates from -1 to 1. Halving and adding 0.5 turns them into the
        // viewport's 0 to 1, so -1 becomes 0 and 1 becomes 1.
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
        EXPECT_NEAR(clip.w, viewport.z, 1e-3f);  // w carries the depth
    }
    // The clip planes map to -1 and +1.
    const glm::mat4 p = cam->ProjectionMatrix();
    for (auto [depth, expected] : {std::pair{0.5f, -1.0f}, std::pair{200.0f, 1.0f}}) {
        // Depth is positive in front of the camera in view space, so the test point on the axis
        // uses +depth with no sign change.
        const glm::vec4 clip = p * glm::vec4(0, 0, depth, 1);
        EXPECT_NEAR(clip.z / clip.w, expected, 1e-4f);
    }
    // The view matrix puts the camera at the origin looking along +z.
    const glm::mat4 view = cam->ViewMatrix();
    // With w = 1 the position is moved as a point. The next line uses w = 0, so the forward vector
    // is rotated but not translated.
    ExpectNear(glm::vec3(view * glm::vec4(cam->GetTransform().Position(), 1)), {0, 0, 0}, 1e-5f);
    ExpectNear(glm::vec3(view * glm::vec4(cam->GetTransform().Forward(), 0)), {0, 0, 1}, 1e-5f);
}

TEST_F(CameraTest, CameraScaleDoesNotChangeTheView) {
    Camera* cam = MakeCamera({0, 0, -5});
    const glm::vec3 before = cam->ProjectToPixels({1, 2, 3});
    // The scale is uneven, so if it entered the view matrix the projected point would visibly
    // move. Position and rotation alone must define the view.
    cam->GetTransform().SetLocalScale({3, 0.5f, 2});
    ExpectNear(cam->ProjectToPixels({1, 2, 3}), before, 1e-3f);
}

TEST_F(CameraTest, SettersKeepTheProjectionSound) {
    Camera* cam = MakeCamera({0, 0, 0});
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);
    struct FovCase {
        float set, expected;
    };
    // Values are limited to 0.001 through 179 degrees, which keeps the projection's tangent finite
    // and nonzero. NaN fails ordinary comparisons and ends up at the upper limit here.
    for (const FovCase& c : {FovCase{45.0f, 45.0f}, FovCase{0.0f, 0.001f}, FovCase{-5.0f, 0.001f},
                             FovCase{400.0f, 179.0f}, FovCase{std::nanf(""), 179.0f}}) {
        cam->SetFieldOfView(c.set);
        EXPECT_FLOAT_EQ(cam->FieldOfView(), c.expected) << c.set;
    }
    cam->SetNearClip(-1.0f);
    EXPECT_GT(cam->NearClip(), 0.0f);
    // Sets up a valid near plane that the far plane is then placed in front of. The far plane
    // gives way, and the near plane keeps its 5.
    cam->SetNearClip(5.0f);
    cam->SetFarClip(2.0f);  // before the near plane: pushed beyond it
    EXPECT_GT(cam->FarClip(), cam->NearClip());
    // NaN is ignored and the previous value stays, unlike the field of view, which falls to its
    // limit.
    cam->SetNearClip(std::nanf(""));
    EXPECT_FLOAT_EQ(cam->NearClip(), 5.0f);
    cam->SetNearClip(3000.0f);  // beyond the far plane: the far plane moves along
    EXPECT_GT(cam->FarClip(), 3000.0f);
    // After all these odd inputs the matrix must still hold finite numbers. One NaN or infinity in
    // it would spread to every point it transforms.
    const glm::mat4 p = cam->ProjectionMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

}  // namespace
