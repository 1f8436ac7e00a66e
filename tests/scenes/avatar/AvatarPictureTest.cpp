// Offscreen pictures of the avatars through the GL renderer: the body must fill
// a plausible part of the frame, show more than one colour, and its layers must
// show through the skin. The pictures are written to the build folder so people
// can look at them.
#include <cmath>
#include <cstdlib>
#include <set>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "scenes/avatar/AvatarBuilder.h"

#if defined(ZEPHRON_WITH_GL)
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"

using namespace Zephron;

namespace {

// The defaults double as the failure result: if the context, target or renderer cannot be set up,
// the image stays empty, and callers test for that first.
struct Picture {
    RgbaImage image;
    double coverage = 0.0;  // share of pixels that differ from the background
    int colours = 0;        // distinct coarse colours among them
};

// Renders the scene from the front and measures the picture.
Picture Shoot(Engine::Scene& scene, const glm::vec3& eye, const glm::vec3& target, int w, int h, const std::string& file) {
    Picture p;
    auto context = OffscreenContext::Create();
    if (!context || !context->MakeCurrent()) return p;
    {
        // The inner block makes the target and renderer go away before the context is released,
        // since GL objects can only be deleted while their context is current.
        OffscreenTarget frame;
        if (!frame.Create(w, h, 4)) return p;
        GlRenderer renderer;
        if (!renderer.Init()) return p;
        frame.Bind();
        // The casts matter: 360 / 640 in whole numbers would give an aspect ratio of 0 instead of
        // 0.5625.
        const RenderView view = RenderView::LookAt(eye, target, 40.0f, static_cast<float>(w) / static_cast<float>(h));
        renderer.Render(scene, view, w, h);
        p.image = frame.Read();
        // Takes the corner pixel as the background, so the view must leave that corner empty.
        const glm::u8vec4 bg = p.image.At(0, 0);
        std::set<int> buckets;
        std::size_t covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const glm::u8vec4 c = p.image.At(x, y);
                // The channels are promoted to int, so differences can be negative before abs.
                // Offsets of 10, 8 and 6 add up to 24 and still count as background.
                if (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 24) {
                    ++covered;
                    // Each channel falls into one of eight steps, and the three form one number
                    // from 0 to 511. The colour (200, 40, 30) gives 6 * 64 + 1 * 8 + 0 = 392, so
                    // slight shading does not add colours.
                    buckets.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
                }
            }
        p.coverage = static_cast<double>(covered) / static_cast<double>(w * h);
        p.colours = static_cast<int>(buckets.size());
        WritePng(std::string(ZEPHRON_BINARY_DIR) + "/" + file, p.image);
        // Releases the renderer's resources explicitly while the context is still current.
        renderer.Release();
    }
    context->ReleaseCurrent();
    return p;
}

const char* LayerName(AvatarLayerType layer) {
    switch (layer) {
        case AvatarLayerType::Organ: return "organs";
        case AvatarLayerType::Skeletal: return "skeleton";
        case AvatarLayerType::Skin: return "skin";
        default: return "muscles";
    }
}

// Asking for the superficial muscles turns on all three muscle groups. The skin is in none of the
// groups and stays visible throughout, so asking for it means showing the shell alone.
void ShowLayer(const AvatarObjects& a, AvatarLayerType shown) {
    for (auto* group : {a.organs, a.skeleton, a.superficial, a.intermediate, a.deep}) group->SetActive(false);
    if (shown == AvatarLayerType::Muscular_Superficial) {
        a.superficial->SetActive(true);
        a.intermediate->SetActive(true);
        a.deep->SetActive(true);
    } else if (AvatarLayerType::Skin != shown) {
        a.Group(shown)->SetActive(true);
    }
}

}  // namespace

class AvatarPicture : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a value already set in the environment. It has to come before the
        // first context is made.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        // This context is only a trial and is dropped at once; Shoot creates its own. Skipping
        // here keeps the test body from running.
        if (!OffscreenContext::Create()) GTEST_SKIP() << "no offscreen GL context here";
    }
};

TEST_F(AvatarPicture, BothBodiesFillTheFrameInSeveralColours) {
    for (AvatarGender g : {AvatarGender::Male, AvatarGender::Female}) {
        for (AvatarLayerType layer : {AvatarLayerType::Organ, AvatarLayerType::Skeletal,
                                      AvatarLayerType::Muscular_Superficial, AvatarLayerType::Skin}) {
            Engine::Scene scene(0, "Picture");
            const AvatarObjects a = BuildAvatar(scene, nullptr, g);
            ShowLayer(a, layer);
            const std::string file = std::string("avatar_") + (g == AvatarGender::Male ? "male_" : "female_") +
                                     LayerName(layer) + ".png";
            // The body faces -z, so an eye at z = -3.6 sees it from the front.
            const Picture p = Shoot(scene, glm::vec3(0.0f, 0.0f, -3.6f), glm::vec3(0.0f, -0.02f, 0.0f), 360, 640, file);
            SCOPED_TRACE(file);
            ASSERT_FALSE(p.image.Empty());
            // A standing body seen whole: a fair share of a tall frame, not all of it.
            EXPECT_GT(p.coverage, 0.08);
            EXPECT_LT(p.coverage, 0.6);
            EXPECT_GE(p.colours, layer == AvatarLayerType::Skin ? 2 : 4);
        }
    }
}

TEST_F(AvatarPicture, OrgansShowThroughTheSkin) {
    // Both scenes hold the same male avatar and are seen from the same point, so a difference
    // between the pictures comes from the organs.
    Engine::Scene withOrgans(0, "Organs"), skinOnly(0, "Skin");
    const AvatarObjects a = BuildAvatar(withOrgans, nullptr, AvatarGender::Male);
    ShowLayer(a, AvatarLayerType::Organ);
    const AvatarObjects b = BuildAvatar(skinOnly, nullptr, AvatarGender::Male);
    ShowLayer(b, AvatarLayerType::Skin);
    // Look at the chest: the heart's red shows through the shell.
    const glm::vec3 eye(0.0f, 0.35f, -1.2f), target(0.0f, 0.35f, 0.0f);
    const Picture organs = Shoot(withOrgans, eye, target, 200, 200, "avatar_chest_organs.png");
    const Picture skin = Shoot(skinOnly, eye, target, 200, 200, "avatar_chest_skin.png");
    ASSERT_FALSE(organs.image.Empty());
    auto redness = [](const RgbaImage& img) {
        long red = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const glm::u8vec4 c = img.At(x, y);
                // A pixel counts when red clearly leads both other channels: (160, 90, 80) passes,
                // since 160 is above 144 and 128, while (160, 110, 80) fails against 176.
                red += c.r > 110 && c.r > c.g * 1.6 && c.r > c.b * 1.6;
            }
        return red;
    };
    // The margin of 200 pixels is half a percent of the 200 by 200 picture, so a few stray pixels
    // cannot satisfy it.
    EXPECT_GT(redness(organs.image), redness(skin.image) + 200);
}

#else
// Keeps the suite in the test report as skipped when GL is not built in, instead of letting it
// vanish.
TEST(AvatarPicture, NeedsTheGlRenderer) { GTEST_SKIP() << "built without GL"; }
#endif
