#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Rect.h"
#include "engine/ui/UIText.h"

namespace Zephron {

// Glyphs of a TrueType font baked into one coverage bitmap, and the layout of text
// in screen pixels (y up) from it. Holds no GL objects.
class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes printable ASCII, Latin-1 and the common dashes and quotes at the given
    // pixel height; other characters draw as "?". False, with an
    // error log line, when the data is not a usable font.
    bool LoadFromMemory(std::vector<std::uint8_t> ttf, float bakeHeight = 40.0f);
    bool LoadFromFile(const std::string& path, float bakeHeight = 40.0f);
    // The bundled font (assets/fonts/DejaVuSans.ttf; the folder can be moved with
    // the environment variable ZEPHRON_ASSET_DIR).
    bool LoadDefault();
    static std::string DefaultFontPath();
    bool IsLoaded() const { return !m_Bitmap.empty(); }

    int BitmapWidth() const { return m_Width; }
    int BitmapHeight() const { return m_Height; }
    // One byte of coverage per pixel, rows from the top.
    const std::vector<std::uint8_t>& Bitmap() const { return m_Bitmap; }

    // One glyph on screen: pixel corners (y up) and texture coordinates (v down the bitmap).
    struct GlyphQuad {
        glm::vec2 min, max;
        glm::vec2 uvMin, uvMax;  // uv at min (bottom left) and at max (top right)
    };
    // Lays the text out in the rectangle: lines break at "\n" and, when the
    // rectangle has a width, between words that would not fit.
    std::vector<GlyphQuad> Layout(std::string_view utf8, float fontSize, const Engine::Rect& rect,
                                  Engine::TextAlignment alignment) const;
    // Width of the widest line and height of all lines, unbroken except at "\n".
    glm::vec2 Measure(std::string_view utf8, float fontSize) const;
    float LineHeight(float fontSize) const;
    // The most characters at this size that an area of this size (pixels) can show:
    // every line of it filled with the narrowest glyph (allowing for kerning), and a
    // line and a column more for what the edges cut. Text laid out from the top of
    // the area shows nothing of what comes after them.
    std::size_t MostCharactersShown(float fontSize, glm::vec2 area) const;

private:
    struct Baked;
    float Advance(std::uint32_t codepoint, std::uint32_t next) const;
    float LineWidth(const std::vector<std::uint32_t>& line) const;
    std::vector<std::vector<std::uint32_t>> BreakLines(std::string_view utf8, float maxWidth) const;

    std::unique_ptr<Baked> m_Baked;
    std::vector<std::uint8_t> m_Bitmap;
    int m_Width = 0, m_Height = 0;
};

// Splits UTF-8 text into code points; broken sequences read as U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);
// The first `count` code points of UTF-8 text, as DecodeUtf8 counts them (the whole
// text when it has no more). The work is linear in what it keeps.
std::string_view FirstCodePoints(std::string_view text, std::size_t count);

}  // namespace Zephron
