// The built-in viewer scene as the renderer draws it and as a tap's ray cast sees it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "bridge/CommunicationManager.h"
#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/math/Rotation.h"
#include "engine/view/Camera.h"
#include "input/TouchRotationBehaviour.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarBuilder.h"
#include "selection/Annotation.h"
#include "selection/SelectionGroup.h"

using namespace Zephron;

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

class ViewerPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Context = OffscreenContext::Create();
        if (!s_Context) return;
        s_Renderer = std::make_unique<GlRenderer>();
        s_Target = std::make_unique<OffscreenTarget>();
        if (!s_Renderer->Init() || !s_Target->Create(kWidth, kHeight, 4)) s_Context.reset();
    }
    static void TearDownTestSuite() {
        s_Target.reset();
        s_Renderer.reset();
        s_Context.reset();
    }
    void SetUp() override {
        if (!s_Context) GTEST_SKIP() << "no GL context";
        Engine::Screen::SetSize(kWidth, kHeight);
        Engine::World::Current().Unload();
        RegisterBuiltinScenes();
        Engine::SceneManager::LoadScene(VIEWER_SCENE);
        // As a host does: every organ visible; then the intro beams the layers in and
        // the organs blend into their zoom-driven strength.
        Engine::World::Current().Run(2, 1.0f / 60.0f);
        CommunicationManager::SendMessageToAR(122, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
        Engine::World::Current().Run(14 * 30, 1.0f / 30.0f);
        // Facing the camera again, whatever the idle spin did meanwhile.
        Engine::SceneObject* pivot = Engine::SceneManager::FindObject(AVATAR_PIVOT_NAME);
        pivot->FindComponent<KeltavoAR::TouchRotationBehaviour>()->SetIntroRotate(false);
        pivot->GetTransform().SetRotation(Engine::Rotation::Identity());
        m_Heart = GetAvatarMaterial(AvatarMaterial::Heart);
        m_HeartTint = m_Heart->GetMainColor();
    }
    void TearDown() override {
        if (m_Heart) {
            m_Heart->SetMainColor(m_HeartTint);
            m_Heart->SetFloat("_TextureState", 1.0f);
        }
        Engine::World::Current().Unload();
    }
    RgbaImage Picture() {
        s_Target->Bind();
        s_Renderer->Render(*Engine::SceneManager::Current(), *Engine::Camera::Main(), kWidth, kHeight);
        return s_Target->Read();
    }
    // Pixels (from the top) that change when the heart is not drawn: where the heart is.
    std::vector<glm::ivec2> HeartPixels() {
        const RgbaImage with = Picture();
        m_Heart->SetFloat("_TextureState", 0.0f);
        const RgbaImage without = Picture();
        m_Heart->SetFloat("_TextureState", 1.0f);
        std::vector<glm::ivec2> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                glm::ivec4 d = glm::ivec4(with.At(x, y)) - glm::ivec4(without.At(x, y));
                if (std::abs(d.r) + std::abs(d.g) + std::abs(d.b) > 30) out.push_back({x, y});
            }
        return out;
    }
    static double Redness(const RgbaImage& image, const std::vector<glm::ivec2>& pixels) {
        double sum = 0;
        for (auto p : pixels) {
            glm::u8vec4 c = image.At(p.x, p.y);
            sum += c.r - 0.5 * (c.g + c.b);
        }
        return pixels.empty() ? 0 : sum / pixels.size();
    }

    static inline std::unique_ptr<OffscreenContext> s_Context;
    static inline std::unique_ptr<GlRenderer> s_Renderer;
    static inline std::unique_ptr<OffscreenTarget> s_Target;
    Engine::MaterialPtr m_Heart;
    Engine::Color m_HeartTint;
};

TEST_F(ViewerPictureTest, ARayThroughAHeartPixelHitsTheHeart) {
    // Without the faint ribs and the closed chest group in front, the heart is the first
    // body part along its pixels' rays.
    Engine::SceneManager::FindObject("Skeleton")->SetActive(false);
    for (KeltavoAR::SelectionGroup* group : Engine::FindAllComponents<KeltavoAR::SelectionGroup>())
        if (auto* collider = group->FindComponent<Engine::Collider>()) collider->SetEnabled(false);
    const std::vector<glm::ivec2> heart = HeartPixels();
    ASSERT_GT(heart.size(), 40u);
    glm::vec2 centre(0.0f);
    for (auto p : heart) centre += glm::vec2(p);
    centre /= static_cast<float>(heart.size());
    const glm::vec2 screen(centre.x + 0.5f, kHeight - 1 - centre.y + 0.5f);  // from the bottom left
    Engine::RayHit hit;
    ASSERT_TRUE(Engine::Physics::NearestHit(Engine::Camera::Main()->RayThroughPixel(screen), hit, 100.0f,
                                         Engine::Layers::Mask({"3DBodyParts"})));
    ASSERT_TRUE(hit.object);
    EXPECT_EQ(hit.object->Name(), "Heart");
}

TEST_F(ViewerPictureTest, AColourMapTurnsTheHeartRed) {
    const std::vector<glm::ivec2> heart = HeartPixels();
    ASSERT_GT(heart.size(), 40u);
    const double before = Redness(Picture(), heart);
    // Green first: the heart's pixels are then hardly red (the organs let a little of
    // what is behind them through).
    CommunicationManager::SendMessageToAR(115, "2:00FF00");
    const double green = Redness(Picture(), heart);
    CommunicationManager::SendMessageToAR(115, "2:FF0000");
    const double red = Redness(Picture(), heart);
    EXPECT_LT(green, before - 50.0);
    EXPECT_GT(red, green + 80.0);
    EXPECT_GT(red, before);
    // A reset brings back the heart's own colour.
    CommunicationManager::SendMessageToAR(116, "");
    EXPECT_NEAR(Redness(Picture(), heart), before, 3.0);
}

TEST_F(ViewerPictureTest, TheBodyFillsAPlausiblePartOfThePicture) {
    const RgbaImage picture = Picture();
    const glm::u8vec4 background = picture.At(0, kHeight / 2);
    int body = 0, top = kHeight, bottom = 0;
    std::set<int> colours;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            glm::ivec4 d = glm::ivec4(picture.At(x, y)) - glm::ivec4(background);
            if (std::abs(d.r) + std::abs(d.g) + std::abs(d.b) < 24) continue;
            ++body;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            glm::u8vec4 c = picture.At(x, y);
            colours.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
        }
    const double share = static_cast<double>(body) / (kWidth * kHeight);
    EXPECT_GT(share, 0.08);
    EXPECT_LT(share, 0.6);
    EXPECT_GT(bottom - top, kHeight * 0.6);  // head to feet spans most of the height
    EXPECT_GT(colours.size(), 12u);
}

}  // namespace

namespace {

TEST_F(ViewerPictureTest, ASnapZoomToTheHeartFillsTheMiddleWithIt) {
    CommunicationManager::SendMessageToAR(110, "2;0;0");
    Engine::World::Current().Run(2, 1.0f / 60.0f);
    const std::vector<glm::ivec2> heart = HeartPixels();
    // The middle of the picture: the central half of its width and of its height.
    int inMiddle = 0;
    for (auto p : heart)
        if (p.x >= kWidth / 4 && p.x < kWidth * 3 / 4 && p.y >= kHeight / 4 && p.y < kHeight * 3 / 4) ++inMiddle;
    const double share = static_cast<double>(inMiddle) / ((kWidth / 2) * (kHeight / 2));
    EXPECT_GT(share, 0.5) << heart.size() << " heart pixels";
    // Most of the heart is in the middle: the view is centred on it.
    EXPECT_GT(inMiddle, static_cast<int>(heart.size() * 0.8));
}

}  // namespace


namespace {

// The name label is drawn over the object it follows.
TEST_F(ViewerPictureTest, TheNameLabelIsDrawnOverItsObject) {
    KeltavoAR::Annotation* label = KeltavoAR::Annotation::Instance();
    ASSERT_NE(label, nullptr);
    Engine::SceneObject* heartObject = Engine::SceneManager::FindObject("Heart");
    ASSERT_NE(heartObject, nullptr);
    const RgbaImage without = Picture();
    label->EnableAnnotation(heartObject->FindComponent<Engine::Collider>(), "Heart");
    Engine::World::Current().Run(1, 1.0f / 60.0f);
    const RgbaImage with = Picture();
    // Where the heart's centre is on the picture (rows from the top).
    const glm::vec3 centre = heartObject->FindComponent<Engine::Renderer>()->WorldBounds().center;
    const glm::vec3 screen = Engine::Camera::Main()->ProjectToPixels(centre);
    const int cx = static_cast<int>(screen.x);
    const int cy = kHeight - 1 - static_cast<int>(screen.y);
    int changed = 0, near = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            glm::ivec4 d = glm::ivec4(with.At(x, y)) - glm::ivec4(without.At(x, y));
            if (std::abs(d.r) + std::abs(d.g) + std::abs(d.b) <= 30) continue;
            ++changed;
            if (std::abs(x - cx) < kWidth / 4 && std::abs(y - cy) < kHeight / 10) ++near;
        }
    EXPECT_GT(changed, 200);
    EXPECT_GT(near, changed * 8 / 10);
    label->DisableAnnotation();
}

}  // namespace

namespace {

// How many of the pixels differ between two pictures by more than a little.
double ShareDiffering(const RgbaImage& a, const RgbaImage& b, const std::vector<glm::ivec2>& pixels) {
    int differing = 0;
    for (auto p : pixels) {
        const glm::ivec4 d = glm::ivec4(a.At(p.x, p.y)) - glm::ivec4(b.At(p.x, p.y));
        differing += std::abs(d.r) + std::abs(d.g) + std::abs(d.b) > 30 ? 1 : 0;
    }
    return pixels.empty() ? 0.0 : static_cast<double>(differing) / pixels.size();
}

std::vector<glm::ivec2> AllPixels() {
    std::vector<glm::ivec2> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) out.push_back({x, y});
    return out;
}

class LayerPictureTest : public ViewerPictureTest {
protected:
    void SelectLayer(int layer) {
        CommunicationManager::SendMessageToAR(111, std::to_string(layer));
        Engine::World::Current().Run(60, 1.0f / 30.0f);
    }
    // Pixels where a material's surfaces are: those that change when it is not drawn.
    std::vector<glm::ivec2> PixelsOf(AvatarMaterial kind) {
        const Engine::MaterialPtr m = GetAvatarMaterial(kind);
        const float state = m->GetFloat("_TextureState");
        const RgbaImage with = Picture();
        m->SetFloat("_TextureState", 0.0f);
        const RgbaImage without = Picture();
        m->SetFloat("_TextureState", state);
        std::vector<glm::ivec2> out;
        for (auto p : AllPixels()) {
            const glm::ivec4 d = glm::ivec4(with.At(p.x, p.y)) - glm::ivec4(without.At(p.x, p.y));
            if (std::abs(d.r) + std::abs(d.g) + std::abs(d.b) > 30) out.push_back(p);
        }
        return out;
    }
};

TEST_F(LayerPictureTest, EachLayerDrawsItsOwnPixels) {
    const RgbaImage organs = Picture();
    const std::vector<glm::ivec2> heart = HeartPixels();
    ASSERT_GT(heart.size(), 40u);

    SelectLayer(1);
    const RgbaImage skeleton = Picture();
    const std::vector<glm::ivec2> bones = PixelsOf(AvatarMaterial::Bone);
    ASSERT_GT(bones.size(), 400u);
    EXPECT_GT(ShareDiffering(skeleton, organs, bones), 0.5);  // the bones stand out where the organs showed ghosts
    EXPECT_GT(ShareDiffering(skeleton, organs, heart), 0.8);  // and the heart is gone

    SelectLayer(2);
    const RgbaImage superficial = Picture();
    const std::vector<glm::ivec2> muscles = PixelsOf(AvatarMaterial::Muscle);
    ASSERT_GT(muscles.size(), 1000u);
    EXPECT_GT(ShareDiffering(superficial, skeleton, muscles), 0.8);
    EXPECT_GT(ShareDiffering(superficial, organs, muscles), 0.8);

    // Each depth down hides the muscles above it.
    SelectLayer(3);
    const RgbaImage intermediate = Picture();
    SelectLayer(4);
    const RgbaImage deep = Picture();
    EXPECT_GT(ShareDiffering(intermediate, superficial, muscles), 0.3);
    EXPECT_GT(ShareDiffering(deep, intermediate, muscles), 0.2);
    EXPECT_LT(PixelsOf(AvatarMaterial::Muscle).size(), muscles.size() / 2);

    SelectLayer(0);
    EXPECT_LT(ShareDiffering(Picture(), organs, AllPixels()), 0.02);  // back as the intro left it
}

TEST_F(LayerPictureTest, AHiddenOrgansPixelsAreGone) {
    const std::vector<glm::ivec2> heart = HeartPixels();
    ASSERT_GT(heart.size(), 40u);
    m_Heart->SetFloat("_TextureState", 0.0f);
    const RgbaImage without = Picture();
    CommunicationManager::SendMessageToAR(122, "2:0");
    Engine::World::Current().Run(45, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(m_Heart->GetFloat("_TextureState"), 0.0f);
    EXPECT_LT(ShareDiffering(Picture(), without, heart), 0.02);
    CommunicationManager::SendMessageToAR(122, "2:1");
    Engine::World::Current().Run(3, 1.0f / 30.0f);
    EXPECT_GT(ShareDiffering(Picture(), without, heart), 0.9);
}

}  // namespace
