#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/Camera.h"
#include "platform/desktop/ScenePicture.h"

using namespace Zephron;

namespace {

// Pictures of small scenes: a red box in front of a camera.
class ScenePictureTest : public TestSupport::EngineFixture {
protected:
    static void SetUpTestSuite() { s_Pictures = OffscreenPictures::Create(0); }
    static void TearDownTestSuite() { s_Pictures.reset(); }
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        ASSERT_NE(s_Pictures, nullptr) << "no offscreen OpenGL ES context";
        Engine::Screen::SetSize(80, 120);
    }
    void TearDown() override {
        TestSupport::EngineFixture::TearDown();
        Engine::Screen::SetSize(1080, 1920);
    }
    // The box at the origin, and the main camera's object 5 units in front of it.
    static Engine::SceneObject* BuildBox(Engine::Scene& scene) {
        auto material = std::make_shared<Engine::Material>("Red");
        material->SetMainColor({1.0f, 0.0f, 0.0f, 1.0f});
        scene.CreateObject("Box")->Attach<Engine::MeshRenderer>(Engine::MeshShapes::Box({1, 1, 1}), material);
        scene.CreateObject("Light")->Attach<Engine::Light>(Engine::Color(1, 1, 1, 1), 1.0f);
        Engine::SceneObject* camera = scene.CreateObject("Main Camera");
        camera->GetTransform().SetPosition({0.0f, 0.0f, -5.0f});
        return camera;
    }
    RgbaImage Take() {
        RgbaImage picture;
        std::string error;
        EXPECT_TRUE(s_Pictures->Take(picture, error)) << error;
        return picture;
    }
    static bool Reddish(glm::u8vec4 p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }

    static inline std::unique_ptr<OffscreenPictures> s_Pictures;
};

TEST_F(ScenePictureTest, TheMainCameraSeesTheScene) {
    Load([](Engine::Scene& scene) {
        Engine::Camera* camera = BuildBox(scene)->Attach<Engine::Camera>();
        camera->SetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});
    });
    const RgbaImage p = Take();
    ASSERT_EQ(p.width, 80);
    ASSERT_EQ(p.height, 120);
    EXPECT_TRUE(Reddish(p.At(40, 60)));
    const glm::u8vec4 corner = p.At(1, 1);
    EXPECT_GT(corner.b, 200);  // the camera's background
    EXPECT_LT(corner.r, 30);
}

// A scene whose camera object has no camera component is seen from that object.
TEST_F(ScenePictureTest, WithoutACameraTheMainCameraObjectIsTheEye) {
    Load([](Engine::Scene& scene) { BuildBox(scene); });
    EXPECT_TRUE(Reddish(Take().At(40, 60)));
    // Turned away from the box, it sees none of it.
    Engine::SceneManager::FindObject("Main Camera")->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(Reddish(Take().At(40, 60)));
}

TEST_F(ScenePictureTest, PicturesFollowTheScreenSize) {
    Load([](Engine::Scene& scene) { BuildBox(scene)->Attach<Engine::Camera>(); });
    Engine::Screen::SetSize(50, 30);
    RgbaImage p = Take();
    EXPECT_EQ(p.width, 50);
    EXPECT_EQ(p.height, 30);
    EXPECT_TRUE(Reddish(p.At(25, 15)));
    // A screen larger than any picture the driver can draw is an error, not a crash.
    Engine::Screen::SetSize(1 << 20, 16);
    std::string error;
    EXPECT_FALSE(s_Pictures->Take(p, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ScenePictureTest, NoSceneIsTheBackgroundAlone) {
    const RgbaImage p = Take();
    ASSERT_FALSE(p.Empty());
    EXPECT_EQ(p.At(40, 60), p.At(1, 1));
}

}  // namespace
