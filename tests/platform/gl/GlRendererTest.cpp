/*
 * Renders small scenes offscreen and judges the renderer by the pixels that come back. A typical
 * test adds meshes and materials to the fixture's scene, calls Render, finds the pixel of a world
 * point with PixelOf and compares its colour, or counts the pixels that differ from the
 * background. Unlit materials serve where a colour must be predictable, lit ones where shading or
 * tint is tested. The renderer outlives the single scene, so tests that change a material, mesh or
 * light between two renders also check that nothing stale is drawn. Table tests that need a clean
 * start replace m_Scene for each case.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "GlFixture.h"
#include "engine/app/Log.h"
#include "engine/graphics/Light.h"
#include "engine/app/Application.h"
#include "engine/graphics/QuadRenderer.h"
#include "engine/view/Camera.h"
#include "scenes/ViewerShaders.h"

using namespace Engine;
using Zephron::RgbaImage;

namespace {
// The weights add up to 1, so the result stays within 0 to 255: white gives 255, pure green about
// 182, pure blue about 18. Alpha is ignored.
float Luminance(glm::u8vec4 p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

// Judges by colour alone, so a surface that ends up in the background's colour counts as not
// drawn. IsBackground gets just the pixel and knows nothing of a view's own background; tests that
// set one compare colours directly.
int CountDrawn(const RgbaImage& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!GlFixture::IsBackground(image.At(x, y))) ++n;
    return n;
}

glm::u8vec4 At(const RgbaImage& image, glm::ivec2 p) { return image.At(p.x, p.y); }

MaterialPtr Flat(const char* name, const Color& color) {
    auto m = std::make_shared<Material>(name, Shaders::Unlit);
    m->SetMainColor(color);
    return m;
}
}  // namespace

using GlRendererTest = GlFixture;

// Init builds only the plain surface; every other variant must build as well when a
// frame first needs it.
TEST_F(GlRendererTest, EverySurfaceShaderVariantBuilds) {
    // Has to exist before the programs are built, or their messages would be missed.
    Engine::LogCapture log;
    EXPECT_TRUE(s_Renderer->PrepareAllPrograms());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(GlRendererTest, ALitSphereIsDrawnWhereItIsAndIsShaded) {
    AddMesh("Ball", MeshShapes::Sphere({1, 1, 1}), std::make_shared<Material>("Ball"));
    const RgbaImage image = Render();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_FALSE(IsBackground(At(image, PixelOf({0, 0, -1}))));
    // About 0.995 from the centre, so just within the unit sphere on the side facing the camera.
    // The two points after it lie outside the outline, at 1.4 and 1.5.
    EXPECT_FALSE(IsBackground(At(image, PixelOf({0.7f, 0.5f, -0.5f}))));
    EXPECT_TRUE(IsBackground(At(image, PixelOf({0, 1.4f, 0}))));
    EXPECT_TRUE(IsBackground(At(image, PixelOf({-1.5f, 0, 0}))));
    EXPECT_TRUE(IsBackground(image.At(0, 0)));
    // Radius 1 at 5 units with a 60 degree view: about 21 pixels across the radius.
    const int drawn = CountDrawn(image);
    // A disc of 21 pixels radius covers about pi * 21 * 21 = 1385 pixels; the bounds leave room
    // for perspective and for the faceted outline.
    EXPECT_GT(drawn, 1000);
    EXPECT_LT(drawn, 1800);
    float lo = 255, hi = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!IsBackground(image.At(x, y))) {
                lo = std::min(lo, Luminance(image.At(x, y)));
                hi = std::max(hi, Luminance(image.At(x, y)));
            }
    EXPECT_GT(hi - lo, 60.0f) << "the lighting should shade the sphere";
    EXPECT_EQ(image.At(kWidth / 2, kHeight / 2).a, 255);
}

TEST_F(GlRendererTest, RowsReadFromTheTopOfThePicture) {
    AddMesh("High", MeshShapes::Box({0.5f, 0.5f, 0.5f}), Flat("High", Color::White()), {0, 1.5f, 0});
    const RgbaImage image = Render();
    // The front face is 4.75 from the camera, which puts the box about 33 pixels above the middle,
    // near row 27. The mirrored row, near 92, must be empty when counted from the top and must hit
    // the box when AtScreen counts it from the bottom.
    const glm::ivec2 p = PixelOf({0, 1.5f, -0.25f});
    EXPECT_LT(p.y, kHeight / 2);
    EXPECT_FALSE(IsBackground(At(image, p)));
    EXPECT_TRUE(IsBackground(image.At(p.x, kHeight - 1 - p.y)));
    EXPECT_FALSE(IsBackground(image.AtScreen(p.x, kHeight - 1 - p.y)));
}

TEST_F(GlRendererTest, TextureStateSetsTheSurfacesStrength) {
    struct Case {
        float state;
        bool transparent;
        float minShare, maxShare;  // of the fully drawn surface's brightness
    };
    // The opaque cases have to come first: the cases share one material and MakeTransparent is not
    // undone between them. For an opaque surface 0 already means hidden, and on a transparent one
    // a negative state acts like 0.
    const Case cases[] = {
        {1.0f, false, 0.99f, 1.01f}, {0.0f, false, 0.0f, 0.0f}, {0.0f, true, 0.0f, 0.0f},
        {0.1f, true, 0.05f, 0.16f},  {0.5f, true, 0.4f, 0.6f},  {-1.0f, true, 0.0f, 0.0f},
    };
    auto material = Flat("Surface", Color(0.8f, 0.8f, 0.8f, 1));
    AddMesh("Surface", MeshShapes::Box({2, 2, 0.2f}), material);
    // Taken before any state is set, so it also relies on a new material being fully drawn. The
    // grey of 0.8 gives about 204.
    const float full = Luminance(Render().At(kWidth / 2, kHeight / 2));
    ASSERT_GT(full, 150.0f);
    for (const Case& c : cases) {
        material->SetFloat("_TextureState", c.state);
        if (c.transparent) MakeTransparent(*material);
        const RgbaImage image = Render();
        const float share = Luminance(image.At(kWidth / 2, kHeight / 2)) / full;
        EXPECT_GE(share, c.minShare) << "state " << c.state;
        EXPECT_LE(share, c.maxShare) << "state " << c.state;
        // A dark centre alone could be a surface drawn in black; the count shows that nothing was
        // drawn anywhere.
        if (c.maxShare == 0.0f) {
            EXPECT_EQ(CountDrawn(image), 0) << "state " << c.state;
        }
    }
}

TEST_F(GlRendererTest, TextureStateZeroRemovesOneSurfaceAndKeepsTheOthers) {
    auto hidden = std::make_shared<Material>("Hidden");
    AddMesh("Kept", MeshShapes::Sphere({0.5f, 0.5f, 0.5f}), std::make_shared<Material>("Kept"), {-1, 0, 0});
    AddMesh("Hidden", MeshShapes::Sphere({0.5f, 0.5f, 0.5f}), hidden, {1, 0, 0});
    const glm::ivec2 kept = PixelOf({-1, 0, -0.5f}), gone = PixelOf({1, 0, -0.5f});
    RgbaImage image = Render();
    // Without this check the later one could pass because the sphere had never been visible at
    // that pixel.
    ASSERT_FALSE(IsBackground(At(image, gone)));
    hidden->SetFloat("_TextureState", 0.0f);
    image = Render();
    EXPECT_TRUE(IsBackground(At(image, gone)));
    EXPECT_FALSE(IsBackground(At(image, kept)));
}

TEST_F(GlRendererTest, FadeInHeightHalfWayShowsTheBottomAndNotTheTop) {
    auto m = std::make_shared<Material>("Tall");
    // A mid grey leaves headroom, so the bright band can stand out by 30 without being clipped at
    // 255.
    m->SetMainColor(Color(0.4f, 0.4f, 0.4f, 1));
    AddMesh("Tall", MeshShapes::Box({1, 3, 1}), m);  // from y -1.5 to 1.5, front face at z -0.5
    // The surface shows up to _FadeInHeight, here 0, while _MaxHeight is where the sweep ends. The
    // point at -0.08 lies in the 0.3 wide band under the front, the one at -1.0 well below it, and
    // those at 0.1 and 1.0 are still hidden.
    m->SetFloat("_MaxHeight", 1.5f);
    m->SetFloat("_FadeInHeight", 0.0f);
    m->SetFloat("_RevealWidth", 0.3f);
    const RgbaImage sweeping = Render();
    const glm::ivec2 low = PixelOf({0, -1.0f, -0.5f}), top = PixelOf({0, 1.0f, -0.5f}),
                     front = PixelOf({0, -0.08f, -0.5f});
    EXPECT_FALSE(IsBackground(At(sweeping, low)));
    EXPECT_TRUE(IsBackground(At(sweeping, top)));
    EXPECT_TRUE(IsBackground(At(sweeping, PixelOf({0, 0.1f, -0.5f}))));
    // A bright band marks the front while it sweeps up ...
    EXPECT_GT(Luminance(At(sweeping, front)), Luminance(At(sweeping, low)) + 30.0f);

    // ... and is gone once the front has reached the end height.
    m->SetFloat("_MaxHeight", 0.0f);
    const RgbaImage done = Render();
    EXPECT_NEAR(Luminance(At(done, front)), Luminance(At(done, low)), 3.0f);
    EXPECT_TRUE(IsBackground(At(done, top)));

    // Below the mesh: nothing; at the end height: everything.
    m->SetFloat("_FadeInHeight", -2.0f);
    EXPECT_EQ(CountDrawn(Render()), 0);
    m->SetFloat("_FadeInHeight", 1.5f);
    m->SetFloat("_MaxHeight", 1.5f);
    EXPECT_FALSE(IsBackground(At(Render(), top)));
}

TEST_F(GlRendererTest, TransparentSurfacesBlendOverOpaqueOnes) {
    // The see-through surface is made first and is nearer; the solid one must still be drawn first.
    auto glass = Flat("Glass", Color(0, 0, 1, 1));
    MakeTransparent(*glass);
    glass->SetFloat("_TextureState", 0.5f);
    AddMesh("Glass", MeshShapes::Box({1, 1, 0.1f}), glass, {0, 0, -1});
    AddMesh("Wall", MeshShapes::Box({3, 3, 0.1f}), Flat("Wall", Color(1, 0, 0, 1)), {0, 0, 1});
    const RgbaImage image = Render();
    const glm::u8vec4 both = image.At(kWidth / 2, kHeight / 2);
    // Half blue over half red is about 128 in both channels. Had the glass been drawn first, it
    // would have had no red to blend with.
    EXPECT_GT(both.r, 90);
    EXPECT_GT(both.b, 90);
    // Seen from the camera, the glass covers the wall's front face out to about x = 0.75 (0.5 *
    // 5.95 / 3.95), so at 1.2 the wall shows by itself.
    const glm::u8vec4 wallOnly = At(image, PixelOf({1.2f, 0, 0.95f}));
    EXPECT_GT(wallOnly.r, 240);
    EXPECT_LT(wallOnly.b, 5);
}

TEST_F(GlRendererTest, SeeThroughSurfacesOfOneQueueDrawFromFarToNear) {
    auto nearM = Flat("Near", Color(0, 0, 1, 0.6f));
    auto farM = Flat("Far", Color(0, 1, 0, 0.6f));
    MakeTransparent(*nearM, 3000);
    MakeTransparent(*farM, 3000);
    // The near surface is added first, so drawing in order of creation would put the far one on
    // top and fail.
    AddMesh("Near", MeshShapes::Box({1, 1, 0.1f}), nearM, {0, 0, -1});
    AddMesh("Far", MeshShapes::Box({1, 1, 0.1f}), farM, {0, 0, 1});
    glm::u8vec4 p = Render().At(kWidth / 2, kHeight / 2);
    // With alpha 0.6, the last one drawn keeps 0.6 of its colour and the one beneath 0.6 * 0.4 =
    // 0.24, roughly 153 against 61 over black.
    EXPECT_GT(p.b, p.g) << "the near surface is drawn last, over the far one";

    // A higher render queue draws later whatever the distance.
    farM->SetRenderQueue(3001);
    p = Render().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(p.g, p.b);
}

TEST_F(GlRendererTest, ZWriteDecidesWhetherASurfaceHidesLaterOnesBehindIt) {
    for (int zWrite : {0, 1}) {
        // A fresh scene drops the meshes of the previous pass, which would otherwise overlap the
        // new ones.
        m_Scene = std::make_unique<Scene>(0, "Test");
        auto nearM = Flat("Near", Color(0, 0, 1, 0.5f));
        MakeTransparent(*nearM, 3000);
        nearM->SetInt("_ZWrite", zWrite);
        // Full alpha lets the far surface replace what is under it, so once it passes the depth
        // test the red is nearly full.
        auto farM = Flat("Far", Color(1, 0, 0, 1));
        MakeTransparent(*farM, 3001);  // drawn after the near one
        AddMesh("Near", MeshShapes::Box({1, 1, 0.1f}), nearM, {0, 0, -1});
        AddMesh("Far", MeshShapes::Box({2, 2, 0.1f}), farM, {0, 0, 1});
        const glm::u8vec4 p = Render().At(kWidth / 2, kHeight / 2);
        if (zWrite)
            EXPECT_LT(p.r, 5) << "the far surface fails the depth test";
        else
            EXPECT_GT(p.r, 200);
    }
}

TEST_F(GlRendererTest, BlendFactorsAndKeywordsActAsNamed) {
    struct Case {
        const char* name;
        int src, dst;
        bool blendKeyword, premultiply;
        glm::ivec3 min, max;  // expected centre colour range over a red wall, blue surface alpha 0.5
    };
    // For the half-strength blue over red: alpha blending gives about (128, 0, 128). Additive adds
    // both in full. Premultiplied halves the blue in the shader and the red by its blend factor,
    // ending at the same mix. With both keywords off the factors have no effect and the wall is
    // covered by a dimmed blue, while factors 1 and 0 replace the wall with undimmed blue.
    const Case cases[] = {
        {"alpha blend", 5, 10, true, false, {100, 0, 100}, {160, 5, 160}},
        {"additive", 1, 1, true, false, {250, 0, 250}, {255, 5, 255}},
        {"premultiplied", 1, 10, false, true, {100, 0, 100}, {160, 5, 160}},
        {"blend factors without the keyword: solid, dimmed", 5, 10, false, false, {0, 0, 150}, {5, 5, 180}},
        {"One Zero: solid", 1, 0, true, false, {0, 0, 250}, {5, 5, 255}},
    };
    for (const Case& c : cases) {
        m_Scene = std::make_unique<Scene>(0, "Test");
        auto m = Flat("Surface", Color(0, 0, 1, 1));
        MakeTransparent(*m);
        // These settings come after MakeTransparent so that they win over whatever blending it
        // chose.
        m->SetInt("_SrcBlend", c.src);
        m->SetInt("_DstBlend", c.dst);
        m->SetKeyword("_ALPHABLEND_ON", c.blendKeyword);
        m->SetKeyword("_ALPHAPREMULTIPLY_ON", c.premultiply);
        m->SetFloat("_TextureState", 0.5f);
        AddMesh("Surface", MeshShapes::Box({1, 1, 0.1f}), m, {0, 0, -1});
        AddMesh("Wall", MeshShapes::Box({3, 3, 0.1f}), Flat("Wall", Color(1, 0, 0, 1)), {0, 0, 1});
        const glm::u8vec4 p = Render().At(kWidth / 2, kHeight / 2);
        const glm::ivec3 got(p.r, p.g, p.b);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(got[k], c.min[k]) << c.name << " channel " << k;
            EXPECT_LE(got[k], c.max[k]) << c.name << " channel " << k;
        }
    }
}

TEST_F(GlRendererTest, AlphaTestDropsFragmentsBelowTheCutoff) {
    // The alpha of 0.4 lies between the two cutoffs: below 0.5 every fragment is dropped, above
    // 0.3 they pass. The box is about 21 pixels wide, so some 440 are then expected.
    auto m = Flat("Cut", Color(1, 1, 1, 0.4f));
    m->EnableKeyword("_ALPHATEST_ON");
    m->EnableKeyword("_ALPHABLEND_ON");
    m->SetFloat("_Cutoff", 0.5f);
    AddMesh("Cut", MeshShapes::Box({1, 1, 0.1f}), m);
    EXPECT_EQ(CountDrawn(Render()), 0);
    m->SetFloat("_Cutoff", 0.3f);
    EXPECT_GT(CountDrawn(Render()), 100);
}

TEST_F(GlRendererTest, TheMainColourTintsTheSurface) {
    struct Case {
        Color color;
        int channel;
    };
    const Case cases[] = {{Color(1, 0.1f, 0.1f, 1), 0}, {Color(0.1f, 1, 0.1f, 1), 1}, {Color(0.1f, 0.1f, 1, 1), 2}};
    auto m = std::make_shared<Material>("Organ");
    AddMesh("Organ", MeshShapes::Sphere({1, 1, 1}), m);
    for (const Case& c : cases) {
        m->SetMainColor(c.color);
        const glm::u8vec4 p = Render().At(kWidth / 2, kHeight / 2);
        for (int k = 0; k < 3; ++k)
            if (k != c.channel) {
                // Lighting changes the exact values, so the test asks just that the tinted channel
                // leads the others clearly.
                EXPECT_GT(p[c.channel], p[k] + 60) << "channel " << c.channel;
            }
    }
}

TEST_F(GlRendererTest, ScaleShrinksTheSurfaceTowardsItsCentre) {
    auto m = Flat("Organ", Color::White());
    AddMesh("Organ", MeshShapes::Box({2, 2, 0.2f}), m, {0.5f, 0.5f, 0});
    // The box spans -0.5 to 1.5 on both axes. At half scale about its centre it spans 0 to 1, so
    // the point at 1.3 drops out while the centre stays covered.
    const glm::ivec2 centre = PixelOf({0.5f, 0.5f, -0.1f}), edge = PixelOf({1.3f, 1.3f, -0.1f});
    RgbaImage image = Render();
    ASSERT_FALSE(IsBackground(At(image, edge)));
    const int full = CountDrawn(image);
    m->SetFloat("_Scale", 0.5f);
    image = Render();
    EXPECT_TRUE(IsBackground(At(image, edge)));
    EXPECT_FALSE(IsBackground(At(image, centre)));
    // Half the width times half the height leaves a quarter of the pixels; the margin takes up
    // rounding at the edges.
    EXPECT_NEAR(static_cast<float>(CountDrawn(image)) / full, 0.25f, 0.05f);
    m->SetFloat("_Scale", 0.0f);
    EXPECT_EQ(CountDrawn(Render()), 0);
}

TEST_F(GlRendererTest, TheSkinIsASeeThroughShellOverTheLayerBelow) {
    // The shell is added before the organ it encloses, so showing the organ through it cannot
    // depend on creation order.
    AddMesh("Skin", MeshShapes::Sphere({1.2f, 1.2f, 1.2f}, 24, 32), std::make_shared<Material>("Skin", Zephron::ViewerShaders::Skin));
    auto organ = std::make_shared<Material>("Organ");
    organ->SetMainColor(Color(1, 0, 0, 1));
    AddMesh("Organ", MeshShapes::Sphere({0.7f, 0.7f, 0.7f}), organ);
    const RgbaImage image = Render();
    const glm::u8vec4 middle = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, middle.g + 50) << "the organ shows through the skin";
    // Between the organ and the outline only the shell is drawn, denser towards the outline.
    const glm::u8vec4 inner = At(image, PixelOf({0.85f, 0, -0.6f}));
    const glm::u8vec4 outer = At(image, PixelOf({1.17f, 0, 0}));
    EXPECT_FALSE(IsBackground(inner));
    EXPECT_GT(Luminance(outer), Luminance(inner));
}

TEST_F(GlRendererTest, TheFirstLightIsTheKeyLight) {
    AddMesh("Ball", MeshShapes::Sphere({1, 1, 1}, 24, 32), std::make_shared<Material>("Ball"));
    SceneObject* lightObject = m_Scene->CreateObject("Key");
    // The light shines along its object's +z axis, so turning the object by 90 degrees about y
    // points it along +x. Reusing the object for the opposite turn shows that the direction is
    // read again for the next frame.
    lightObject->Attach<Light>(Color::White(), 1.0f);
    const glm::ivec2 left = PixelOf({-0.8f, 0, -0.55f}), right = PixelOf({0.8f, 0, -0.55f});
    // Shining along +x, it lights the left side.
    lightObject->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    RgbaImage image = Render();
    EXPECT_GT(Luminance(At(image, left)), Luminance(At(image, right)) + 40.0f);
    lightObject->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    image = Render();
    EXPECT_GT(Luminance(At(image, right)), Luminance(At(image, left)) + 40.0f);
}

TEST_F(GlRendererTest, OnlyActiveEnabledRenderersOnDrawnLayersAreDrawn) {
    struct Case {
        const char* name;
        bool active, enabled;
        int layer, mask;
        bool drawn;
    };
    // The mask has one bit per layer: -1 sets them all, 1 << 2 admits layer 2 alone and ~(1 << 2)
    // everything but layer 2. Each of the three hidden cases fails a single condition, so none can
    // stand in for another.
    const Case cases[] = {
        {"shown", true, true, 0, -1, true},         {"inactive object", false, true, 0, -1, false},
        {"disabled renderer", true, false, 0, -1, false}, {"layer not in mask", true, true, 2, ~(1 << 2), false},
        {"layer in mask", true, true, 2, 1 << 2, true},
    };
    for (const Case& c : cases) {
        m_Scene = std::make_unique<Scene>(0, "Test");
        MeshRenderer* r = AddMesh("Box", MeshShapes::Box({1, 1, 1}), Flat("Box", Color::White()));
        r->Owner().SetActive(c.active);
        r->SetEnabled(c.enabled);
        r->Owner().SetLayer(c.layer);
        Zephron::RenderView view = FrontView();
        view.cullingMask = c.mask;
        EXPECT_EQ(CountDrawn(Render(view)) > 0, c.drawn) << c.name;
    }
}

TEST_F(GlRendererTest, AChangedMeshIsUploadedAgain) {
    auto mesh = MeshShapes::Box({1, 1, 1});
    AddMesh("Box", mesh, Flat("Box", Color::White()));
    const glm::ivec2 before = PixelOf({0, 0, -0.5f}), after = PixelOf({1.5f, 0, -0.5f});
    RgbaImage image = Render();
    EXPECT_FALSE(IsBackground(At(image, before)));
    EXPECT_TRUE(IsBackground(At(image, after)));
    // A copy of the positions, so the shift takes effect only through SetPositions. The box then
    // spans x 1 to 2 and leaves its old place empty. The first render matters: it makes the
    // renderer take up the mesh before it changes.
    std::vector<glm::vec3> moved = mesh->Positions();
    for (glm::vec3& p : moved) p.x += 1.5f;
    mesh->SetPositions(moved);
    image = Render();
    EXPECT_TRUE(IsBackground(At(image, before)));
    EXPECT_FALSE(IsBackground(At(image, after)));
}

TEST_F(GlRendererTest, ABrokenMeshIsReportedOnceAndNotDrawn) {
    auto mesh = std::make_shared<Mesh>("Broken");
    mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2, so 7 points past the end of the list.
    mesh->SetIndices({0, 1, 7});
    AddMesh("Broken", mesh, Flat("Broken", Color::White()));
    AddMesh("Good", MeshShapes::Box({0.5f, 0.5f, 0.5f}), Flat("Good", Color::White()), {-1, 0, 0});
    LogCapture log;
    RgbaImage image = Render();
    // The second frame shows that the error is not logged again. The good mesh must still appear
    // beside the broken one.
    image = Render();
    EXPECT_FALSE(IsBackground(At(image, PixelOf({-1, 0, -0.25f}))));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains("Mesh Broken is not drawn: its indices or attribute lists do not match"));
}

TEST_F(GlRendererTest, QuadRenderersDrawTheirColour) {
    SceneObject* o = m_Scene->CreateObject("Outline");
    auto* quad = o->Attach<QuadRenderer>(Color(0, 1, 0, 1), glm::vec2(1, 1));
    glm::u8vec4 p = Render().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(p.g, 240);
    EXPECT_LT(p.r, 5);
    quad->SetColor(Color(0, 1, 0, 0.5f));
    p = Render().At(kWidth / 2, kHeight / 2);
    // The alpha of the colour works as opacity: half of 255 over a black background is about 128.
    // At 0 the quad leaves no trace.
    EXPECT_NEAR(p.g, 128, 3);
    quad->SetColor(Color(0, 1, 0, 0));
    EXPECT_EQ(CountDrawn(Render()), 0);
}

TEST_F(GlRendererTest, MultisamplingSmoothsEdges) {
    auto m = Flat("Card", Color::White());
    MeshRenderer* r = AddMesh("Card", MeshShapes::Box({2, 2, 0.1f}), m);
    // Tilted so that its edges cut through pixels; upright edges could fall on pixel borders and
    // leave nothing to smooth.
    r->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)));
    auto partial = [](const RgbaImage& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.At(x, y).r > 10 && image.At(x, y).r < 245) ++n;
        return n;
    };
    EXPECT_EQ(partial(Render(0)), 0);
    EXPECT_GT(partial(Render(4)), 40);
}

TEST_F(GlRendererTest, SubMeshesDrawWithTheirOwnMaterials) {
    auto mesh = std::make_shared<Mesh>("TwoParts");
    mesh->SetPositions({{-1, -0.5f, 0}, {-1, 0.5f, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}});
    // Left and right squares, both facing -z.
    mesh->SetIndices({0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5});
    // Start and count within the index list: six indices for the left square, then six for the
    // right. Vertices 2 and 3 belong to both, so the colour has to follow the index range and not
    // the vertex.
    mesh->SetSubMeshes({{0, 6}, {6, 6}});
    MeshRenderer* r = AddMesh("TwoParts", mesh, nullptr);
    // Materials go with sub-meshes by position, the first to the left square.
    r->SetSharedMaterials({Flat("Left", Color(1, 0, 0, 1)), Flat("Right", Color(0, 0, 1, 1))});
    const RgbaImage image = Render();
    const glm::u8vec4 left = At(image, PixelOf({-0.5f, 0, 0})), right = At(image, PixelOf({0.5f, 0, 0}));
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 5);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 5);
}

TEST_F(GlRendererTest, NothingToDrawGivesTheBackground) {
    Zephron::RenderView view = FrontView();
    view.background = Color(0.2f, 0.4f, 0.6f, 1);
    const glm::u8vec4 p = Render(view).At(3, 3);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(p.r, 51, 1);
    EXPECT_NEAR(p.g, 102, 1);
    EXPECT_NEAR(p.b, 153, 1);
    EXPECT_EQ(s_Renderer->LastFrame().drawCalls, 0);
}

TEST_F(GlRendererTest, VertexColoursTintTheirSurfaceOnly) {
    auto painted = MeshShapes::Box({1, 1, 0.2f}, "Painted");
    // One colour per vertex. The plain box has no such list and must come out white rather than
    // take on the green of its neighbour.
    painted->SetColors(std::vector<Color>(painted->VertexCount(), Color(0, 1, 0, 1)));
    AddMesh("Painted", painted, Flat("Painted", Color::White()), {-0.8f, 0, 0});
    AddMesh("Plain", MeshShapes::Box({1, 1, 0.2f}), Flat("Plain", Color::White()), {0.8f, 0, 0});
    const RgbaImage image = Render();
    const glm::u8vec4 green = At(image, PixelOf({-0.8f, 0, -0.1f})), white = At(image, PixelOf({0.8f, 0, -0.1f}));
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r, 5);
    EXPECT_GT(white.r, 240);
    EXPECT_GT(white.g, 240);
}

TEST_F(GlRendererTest, ACameraComponentSeesWhatItsConversionsSay) {
    // Given the target's size so that ProjectToPixels and the picture count the same pixels.
    Screen::SetSize(kWidth, kHeight);
    SceneObject* eye = m_Scene->CreateObject("Main Camera");
    auto* camera = eye->Attach<Camera>();
    camera->SetBackgroundColor(Color(0, 0, 0.5f, 1));
    eye->GetTransform().SetLocalPosition({1, 0.5f, -4});
    AddMesh("Marker", MeshShapes::Box({0.2f, 0.2f, 0.2f}), Flat("Marker", Color(1, 0, 0, 1)), {0.3f, 1.0f, 0});
    Zephron::OffscreenTarget target;
    ASSERT_TRUE(target.Create(kWidth, kHeight, 0));
    // This test renders through the camera component instead of the fixture's Render, so it binds
    // its own target before drawing and reads it afterwards.
    target.Bind();
    s_Renderer->Render(*m_Scene, *camera, kWidth, kHeight);
    const RgbaImage image = target.Read();
    const glm::vec3 screen = camera->ProjectToPixels({0.3f, 1.0f, -0.1f});
    // Projected pixels count from the bottom, hence AtScreen and not At.
    const glm::u8vec4 marker = image.AtScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    EXPECT_GT(marker.r, 240);
    EXPECT_LT(marker.b, 5);
    const glm::u8vec4 background = image.AtScreen(2, 2);
    EXPECT_NEAR(background.b, 128, 1);
}

TEST_F(GlRendererTest, CullingKeepsFrontFacesAlsoUnderMirroringScales) {
    struct Case {
        int cull;
        float xScale;
        bool drawn;
    };
    // 2 keeps front faces, 1 keeps back faces and 0 keeps both. A scale of -1 reverses the winding
    // of the triangles on screen, so the renderer has to allow for it: the mirrored card must
    // behave just like the plain one.
    const Case cases[] = {{2, 1, true}, {1, 1, false}, {0, 1, true}, {2, -1, true}, {1, -1, false}};
    for (const Case& c : cases) {
        m_Scene = std::make_unique<Scene>(0, "Test");
        auto m = Flat("Card", Color::White());
        m->SetInt("_Cull", c.cull);
        MeshRenderer* r = AddMesh("Card", MeshShapes::Quad({1, 1}), m);  // faces the camera
        r->GetTransform().SetLocalScale({c.xScale, 1, 1});
        EXPECT_EQ(CountDrawn(Render()) > 0, c.drawn) << "cull " << c.cull << " scale " << c.xScale;
    }
}

TEST_F(GlRendererTest, AGrownSurfaceIsNotCulledByItsUnscaledBounds) {
    auto m = Flat("Grown", Color::White());
    // Just outside the view on the right; grown four times about its centre it reaches in.
    AddMesh("Grown", MeshShapes::Box({1, 1, 0.1f}), m, {4.6f, 0, 0});
    EXPECT_EQ(CountDrawn(Render()), 0);
    m->SetFloat("_Scale", 4.0f);
    EXPECT_GT(CountDrawn(Render()), 0);
}

// One of two objects that share a material drawn in its own colour, and see-through.
TEST_F(GlRendererTest, ARenderersOwnColourAndOpacityAreDrawnOverItsSharedMaterial) {
    const MaterialPtr shared = Flat("Shared", Color(0.2f, 0.8f, 0.2f, 1.0f));
    AddMesh("Back", MeshShapes::Box({4, 4, 0.1f}), Flat("Back", Color::White()), {0, 0, 1});
    MeshRenderer* left = AddMesh("Left", MeshShapes::Box({0.8f, 0.8f, 0.1f}), shared, {-1, 0, 0});
    MeshRenderer* right = AddMesh("Right", MeshShapes::Box({0.8f, 0.8f, 0.1f}), shared, {1, 0, 0});
    const glm::ivec2 l = PixelOf({-1, 0, -0.05f}), r = PixelOf({1, 0, -0.05f});
    RgbaImage image = Render();
    // Equal before any override, so later differences come from the renderer's own settings.
    EXPECT_EQ(At(image, l), At(image, r));

    right->SetMainColourOverride(Color(1, 0, 0, 1));
    image = Render();
    EXPECT_EQ(At(image, r), glm::u8vec4(255, 0, 0, 255));
    // 0.8 * 255 = 204, the green of the shared material.
    EXPECT_EQ(At(image, l).g, 204) << "the other keeps the shared colour";
    EXPECT_EQ(shared->GetMainColor(), Color(0.2f, 0.8f, 0.2f, 1.0f)) << "the material itself is unchanged";

    // Half see-through over the white wall: half red, half white.
    right->SetOpacity(0.5f);
    image = Render();
    EXPECT_NEAR(At(image, r).r, 255, 1);
    // Red over white leaves half the wall's green, about 128, while red stays at 255 because both
    // have it in full. The shared material is opaque, so the opacity itself has to bring in
    // blending, after the wall is drawn.
    EXPECT_NEAR(At(image, r).g, 128, 2);
    left->SetOpacity(0.0f);
    image = Render();
    // The wall's plain white shows where the left box was, so it neither tints the pixel nor hides
    // the wall through depth.
    EXPECT_EQ(At(image, l), glm::u8vec4(255, 255, 255, 255)) << "not drawn at all";
}
