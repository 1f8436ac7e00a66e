/*
 * Checks how a font becomes glyph quads: baking, alignment, line breaking, measuring and the UTF-8
 * decoding beneath them. The fixture's tests share one loaded font, which the suite setup creates
 * and the teardown frees, and they compare the ink box that Of gathers from a layout with the
 * target rectangle or with line heights. The decoding and rejection tests stand apart from that
 * font and use plain strings or an atlas of their own.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/app/Log.h"
#include "platform/gl/FontAtlas.h"

using namespace Zephron;
using Engine::Rect;
using Engine::TextAlignment;

namespace {
// Starts inside out, so the first quad sets both corners. With no quads it stays that way and its
// height comes out hugely negative.
struct Extent {
    glm::vec2 min{1e9f}, max{-1e9f};
};
Extent Of(const std::vector<FontAtlas::GlyphQuad>& quads) {
    Extent e;
    for (const auto& q : quads) {
        e.min = glm::min(e.min, q.min);
        e.max = glm::max(e.max, q.max);
    }
    return e;
}
}  // namespace

class FontAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Font = new FontAtlas();
        ASSERT_TRUE(s_Font->LoadDefault()) << FontAtlas::DefaultFontPath();
    }
    static void TearDownTestSuite() {
        delete s_Font;
        s_Font = nullptr;
    }
    static FontAtlas* s_Font;
};
FontAtlas* FontAtlasTest::s_Font = nullptr;

TEST_F(FontAtlasTest, BakesTheBundledFont) {
    EXPECT_TRUE(s_Font->IsLoaded());
    // One byte per pixel. The count of bright pixels below rules out a bitmap of the right size
    // that is blank.
    EXPECT_EQ(s_Font->Bitmap().size(), static_cast<std::size_t>(s_Font->BitmapWidth() * s_Font->BitmapHeight()));
    EXPECT_GT(std::count_if(s_Font->Bitmap().begin(), s_Font->Bitmap().end(), [](std::uint8_t v) { return v > 128; }),
              10000);
    EXPECT_GE(s_Font->LineHeight(20), 20.0f);
    EXPECT_LT(s_Font->LineHeight(20), 30.0f);
}

TEST_F(FontAtlasTest, PlacesTextByAlignment) {
    const Rect rect{100, 100, 300, 80};
    struct Case {
        TextAlignment alignment;
        float x;  // where the ink is expected: 0 left edge, 0.5 centre, 1 right edge
        float y;  // 0 bottom, 0.5 middle, 1 top
    };
    const Case cases[] = {{TextAlignment::TopLeft, 0, 1},   {TextAlignment::Center, 0.5f, 0.5f},
                          {TextAlignment::BottomRight, 1, 0}, {TextAlignment::Left, 0, 0.5f},
                          {TextAlignment::Top, 0.5f, 1},     {TextAlignment::Bottom, 0.5f, 0}};
    for (const Case& c : cases) {
        const Extent e = Of(s_Font->Layout("Humerus", 24, rect, c.alignment));
        const int label = static_cast<int>(c.alignment);
        // Ink edge or centre against the rectangle's edge or centre, per axis.
        const float inkX = c.x == 0 ? e.min.x : c.x == 1 ? e.max.x : (e.min.x + e.max.x) * 0.5f;
        const float inkY = c.y == 0 ? e.min.y : c.y == 1 ? e.max.y : (e.min.y + e.max.y) * 0.5f;
        // The rectangle spans x 100 to 400 and y 100 to 180, with y pointing up. BottomRight thus
        // expects the right ink edge near 400 and the lower one near 100, Center the middle near
        // (250, 140). Vertical tolerances are wider because a word's ink is not as tall as its
        // line.
        EXPECT_NEAR(inkX, rect.XMin() + c.x * rect.width, c.x == 0.5f ? 3 : 4) << label;
        EXPECT_NEAR(inkY, rect.YMin() + c.y * rect.height, c.y == 0.5f ? 5 : 8) << label;
        EXPECT_GE(e.min.x, rect.XMin() - 1) << label;
        EXPECT_LE(e.max.x, rect.XMax() + 1) << label;
    }
}

TEST_F(FontAtlasTest, BreaksLinesAtNewLinesAndBetweenWords) {
    const auto oneLine = s_Font->Layout("Left Biceps Brachii", 20, Rect{0, 0, 1000, 100}, TextAlignment::Center);
    const auto wrapped = s_Font->Layout("Left Biceps Brachii", 20, Rect{0, 0, 90, 100}, TextAlignment::Center);
    const auto broken = s_Font->Layout("Left\nBiceps", 20, Rect{0, 0, 1000, 100}, TextAlignment::Center);
    EXPECT_EQ(oneLine.size(), wrapped.size());  // spaces draw nothing, so the same glyphs
    // Stacked lines span one line height per break plus the ink of a line, so 1.8 line heights
    // needs more than a single break would normally give.
    EXPECT_GT(Of(wrapped).max.y - Of(wrapped).min.y, 2.0f * s_Font->LineHeight(20) * 0.9f);
    EXPECT_LT(Of(oneLine).max.y - Of(oneLine).min.y, s_Font->LineHeight(20));
    EXPECT_GT(Of(broken).max.y - Of(broken).min.y, s_Font->LineHeight(20));
    // One word wider than the rectangle stays whole on its line.
    const auto longWord = s_Font->Layout("Sternocleidomastoid", 20, Rect{0, 0, 30, 100}, TextAlignment::Center);
    EXPECT_LT(Of(longWord).max.y - Of(longWord).min.y, s_Font->LineHeight(20));
}

TEST_F(FontAtlasTest, MeasuresGrowWithTheFontSize) {
    const glm::vec2 small = s_Font->Measure("Femur", 10), big = s_Font->Measure("Femur", 30);
    EXPECT_NEAR(big.x / small.x, 3.0f, 0.01f);
    EXPECT_NEAR(big.y / small.y, 3.0f, 0.01f);
    // Height counts lines, not ink: two breaks make three lines.
    EXPECT_NEAR(s_Font->Measure("a\nb\nc", 10).y, 3 * s_Font->LineHeight(10), 0.01f);
    EXPECT_EQ(s_Font->Measure("", 10).x, 0.0f);
    EXPECT_TRUE(s_Font->Layout("Femur", 0, Rect{0, 0, 10, 10}, TextAlignment::Center).empty());
}

TEST_F(FontAtlasTest, UnknownCharactersAndBrokenUtf8AreDrawnAsFallbackGlyphs) {
    // The literal is split before B because a hex escape takes in all hex digits that follow, and
    // B is one.
    const auto quads = s_Font->Layout("A\xE2\x9C\x93\xFF" "B", 20, Rect{0, 0, 500, 50}, TextAlignment::Left);
    EXPECT_EQ(quads.size(), 4u);  // A, a fallback for the check mark, one for the stray byte, B
    EXPECT_EQ(s_Font->Layout("\xC3\xA9", 20, Rect{0, 0, 500, 50}, TextAlignment::Left).size(), 1u);  // é
}

TEST(Utf8, DecodesCodePointsAndReplacesBrokenSequences) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> expected;
    };
    // A broken sequence gives one U+FFFD and decoding resumes at the byte that broke it: E2 28 A1
    // yields a replacement, the intact '(' and a replacement for the stray A1.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},
        {"\x80z", {0xFFFD, 'z'}},
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
    // The first code points, as DecodeUtf8 counts them: never half a character.
    EXPECT_EQ(FirstCodePoints("\xC3\xA9\xE2\x82\xACx", 2), "\xC3\xA9\xE2\x82\xAC");
    // The stray byte counts as one code point but is returned as it was, not replaced.
    EXPECT_EQ(FirstCodePoints("\x80z\xF0\x9F\x98\x80", 2), "\x80z");
    EXPECT_EQ(FirstCodePoints("ab", 5), "ab");
    EXPECT_EQ(FirstCodePoints("ab", 0), "");
}

TEST(FontAtlas, RejectsDataThatIsNoFont) {
    Engine::LogCapture log;
    FontAtlas font;
    EXPECT_FALSE(font.LoadFromMemory({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(font.LoadFromMemory({}));
    EXPECT_FALSE(font.LoadFromFile("/nonexistent/font.ttf"));
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_TRUE(font.Layout("x", 10, Rect{0, 0, 10, 10}, TextAlignment::Center).empty());
    // One error for each of the three failed loads; Layout on the unloaded font adds none.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 3u);
}
