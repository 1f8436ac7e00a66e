#include "GlFixture.h"
#include "engine/app/Application.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

using namespace Engine;
using Zephron::RgbaImage;

namespace {
// Covers x0 to x1 - 1 and y0 to y1 - 1, so neighbouring areas can share a limit without counting a
// pixel twice. Only red is looked at, which suits white text on a dark background.
int CountBright(const RgbaImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.At(x, y).r > 128) ++n;
    return n;
}
}  // namespace

class GlUiTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // The screen gets the picture's size, so one canvas pixel is one image pixel. The base
        // SetUp runs first because the canvas is created in its scene.
        Screen::SetSize(kWidth, kHeight);
        m_Canvas = m_Scene->CreateObject("Canvas");
        m_Canvas->Attach<UICanvas>();
    }
    // An element centred on the screen point (pixels from the bottom left).
    template <class T>
    T* AddElement(const char* name, glm::vec2 centre, glm::vec2 size) {
        SceneObject* o = m_Scene->CreateObject(name, m_Canvas);
        UIRect& rect = EnsureRect(*o);
        // Anchoring to the parent's bottom left corner and pivoting on the middle makes the local
        // position the element's centre in screen pixels.
        rect.SetAnchor({0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSize(size);
        rect.SetLocalPosition(centre);
        return o->Attach<T>();
    }
    SceneObject* m_Canvas = nullptr;
};

TEST_F(GlUiTest, ImagesFillTheirRectangleWithTheirTint) {
    auto* image = AddElement<UIImage>("Panel", {80, 60}, {40, 30});
    image->SetColor(Color(1, 0, 0, 1));
    RgbaImage picture = Render();
    const glm::u8vec4 inside = picture.AtScreen(80, 60);
    EXPECT_GT(inside.r, 250);
    EXPECT_LT(inside.g, 5);
    // The panel covers x 60 to 100 and y 45 to 75, so (99, 74) is its last corner pixel, and x 102
    // and y 77 are just past its edges.
    EXPECT_GT(picture.AtScreen(99, 74).r, 250);
    EXPECT_TRUE(IsBackground(picture.AtScreen(102, 60)));
    EXPECT_TRUE(IsBackground(picture.AtScreen(80, 77)));

    // Half transparent over the scene; scaled about its pivot.
    image->SetColor(Color(1, 0, 0, 0.5f));
    // Twice the size about the centre at x 80 reaches from 40 to 120, so x 118 is covered and 122
    // is not.
    image->Owner().GetTransform().SetLocalScale({2, 2, 1});
    picture = Render();
    EXPECT_NEAR(picture.AtScreen(80, 60).r, 128, 3);
    EXPECT_GT(picture.AtScreen(118, 60).r, 100);
    EXPECT_TRUE(IsBackground(picture.AtScreen(122, 60)));
}

TEST_F(GlUiTest, UiIsDrawnOverTheScene) {
    AddMesh("Box", MeshShapes::Box({3, 3, 0.2f}), std::make_shared<Material>("Box"));
    auto* image = AddElement<UIImage>("Panel", {80, 60}, {20, 20});
    image->SetColor(Color(0, 1, 0, 1));
    const glm::u8vec4 p = Render().AtScreen(80, 60);
    EXPECT_GT(p.g, 250);
    EXPECT_LT(p.r, 5);
}

TEST_F(GlUiTest, NamedImagesAreDrawnAndHiddenElementsAreNot) {
    auto* circle = AddElement<UIImage>("Marker", {40, 60}, {40, 40});
    circle->SetImageName("Circle");
    auto* hidden = AddElement<UIImage>("Hidden", {120, 60}, {30, 30});
    hidden->Owner().SetActive(false);
    auto* unknown = AddElement<UIImage>("Unknown", {120, 20}, {20, 10});
    unknown->SetImageName("NoSuchPicture");
    RgbaImage picture = Render();
    EXPECT_GT(picture.AtScreen(40, 60).r, 250);
    // The corner sample is 18 pixels from the centre in both directions, about 25 away, and so
    // outside a circle of radius 20 but inside its 40 by 40 rectangle.
    EXPECT_TRUE(IsBackground(picture.AtScreen(22, 42)));  // the circle leaves its corners out
    EXPECT_TRUE(IsBackground(picture.AtScreen(120, 60)));
    EXPECT_GT(picture.AtScreen(120, 20).r, 250);  // an unknown picture is a plain rectangle

    Zephron::RgbaImage stripes;
    stripes.width = 2;
    stripes.height = 2;
    stripes.pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};  // top red, bottom blue
    // Registers the picture under a name, which the element then uses in place of the unknown one
    // it was drawn with before.
    s_Renderer->SetImage("Stripes", stripes);
    unknown->SetImageName("Stripes");
    // Centred at y 20, the element now covers y 0 to 40. Sampling at 36 and 4 stays clear of the
    // middle, where the two colours may mix, and shows that the picture is not upside down.
    unknown->Owner().FindComponent<UIRect>()->SetSize({40, 40});
    picture = Render();
    EXPECT_GT(picture.AtScreen(120, 36).r, 200);  // upper part
    EXPECT_GT(picture.AtScreen(120, 4).b, 200);   // lower part
}

TEST_F(GlUiTest, TextIsDrawnInsideItsRectangle) {
    auto* text = AddElement<UIText>("Label", {80, 60}, {150, 40});
    text->SetText("Heart");
    text->SetFontSize(28);
    text->SetColor(Color::White());
    RgbaImage picture = Render();
    // Rows from the top: the rectangle spans rows 40 to 80 and columns 5 to 155.
    const int inside = CountBright(picture, 5, 40, 155, 80);
    EXPECT_GT(inside, 120);
    EXPECT_LT(inside, 150 * 40 / 2) << "glyphs, not a filled box";
    EXPECT_EQ(CountBright(picture, 0, 0, kWidth, 38) + CountBright(picture, 0, 82, kWidth, kHeight), 0);
    // Centred: about as much ink left of the middle as right of it.
    const int left = CountBright(picture, 0, 40, 80, 80), right = CountBright(picture, 80, 40, 160, 80);
    EXPECT_NEAR(static_cast<float>(left) / static_cast<float>(right), 1.0f, 0.35f);

    // The text now starts near x 5, so most of its ink has to fall left of the middle at 80.
    text->SetAlignment(TextAlignment::Left);
    picture = Render();
    EXPECT_GT(CountBright(picture, 5, 40, 80, 80), CountBright(picture, 80, 40, 160, 80) * 2);

    text->SetText("");
    EXPECT_EQ(CountBright(Render(), 0, 0, kWidth, kHeight), 0);
}

// A text far longer than the screen holds (the host's free text of three million
// characters) is laid out only as far as it can show: the picture is that of its
// beginning alone, and so are the glyphs drawn; the element keeps the whole text.
TEST_F(GlUiTest, OnlyTheTextThatCanShowIsDrawn) {
    auto* text = AddElement<UIText>("Free text", {80, 60}, {150, 40});
    text->SetFontSize(12);
    text->SetColor(Color::White());
    std::string words;
    while (words.size() < 3'000'000) words += "lorem ipsum dolor sit amet, ";
    for (TextAlignment alignment : {TextAlignment::TopLeft, TextAlignment::Top, TextAlignment::TopRight}) {
        text->SetAlignment(alignment);
        text->SetText(words.substr(0, 600));  // runs past the screen's bottom
        const RgbaImage beginning = Render();
        const int beginningQuads = s_Renderer->LastFrame().uiQuads;
        text->SetText(words);
        const RgbaImage whole = Render();
        EXPECT_EQ(whole.pixels, beginning.pixels) << static_cast<int>(alignment);
        EXPECT_GT(beginningQuads, 100);
        EXPECT_LT(s_Renderer->LastFrame().uiQuads, 5000) << static_cast<int>(alignment);
        EXPECT_EQ(text->Text().size(), words.size());
    }
}

TEST_F(GlUiTest, WorldCanvasesAreDrawnInTheScene) {
    // Switches off the fixture's screen canvas, leaving the world canvas as the only one drawn.
    m_Canvas->FindComponent<UICanvas>()->SetEnabled(false);
    SceneObject* label = m_Scene->CreateObject("Label");
    auto* canvas = label->Attach<UICanvas>();
    canvas->SetRenderSpace(UICanvas::Space::World);
    canvas->SetSize({100, 100});
    canvas->SetWorldUnitsPerPixel(0.01f);  // one world unit square
    // The square spans x 0.5 to 1.5 in the world. It must miss both x 1.7 and the middle of the
    // screen, where it would appear if its position were ignored.
    label->GetTransform().SetLocalPosition({1, 0, 0});
    SceneObject* body = m_Scene->CreateObject("Body", label);
    EnsureRect(*body).Stretch();
    body->Attach<UIImage>()->SetColor(Color(0, 0, 1, 1));
    const RgbaImage picture = Render();
    const glm::ivec2 centre = PixelOf({1, 0, 0}), outside = PixelOf({1.7f, 0, 0});
    EXPECT_GT(picture.At(centre.x, centre.y).b, 250);
    EXPECT_TRUE(IsBackground(picture.At(outside.x, outside.y)));
    EXPECT_TRUE(IsBackground(picture.AtScreen(kWidth / 2, kHeight / 2)));
}

TEST_F(GlUiTest, AButtonThatCannotBePressedIsDrawnFaded) {
    auto* image = AddElement<UIImage>("Button", {80, 60}, {40, 30});
    auto* button = image->Owner().Attach<UIButton>();
    SceneObject* caption = m_Scene->CreateObject("Caption", &image->Owner());
    EnsureRect(*caption).Stretch();
    auto* label = caption->Attach<UIImage>();  // a child element of the button
    label->SetColor(Color(1, 1, 1, 1));
    // A stretched rectangle's size is added to its parent's: 40 - 30 and 30 - 20 give 10 by 10
    // pixels, x 75 to 85. So x 70 shows only the button and x 80 the child on top.
    EnsureRect(*caption).SetSize({-30, -20});  // a small square in the middle
    image->SetColor(Color(1, 1, 1, 1));
    EXPECT_GT(Render().AtScreen(70, 60).r, 250);
    button->SetInteractable(false);
    const RgbaImage picture = Render();
    EXPECT_NEAR(picture.AtScreen(70, 60).r, 99, 3);  // 0.78 of white, half faded over black
    // The child is dimmed and faded in the same way: half of 199 plus half of the button's 99
    // gives 149.
    EXPECT_NEAR(picture.AtScreen(80, 60).r, 149, 4);  // the child drawn faded over the faded button
}
