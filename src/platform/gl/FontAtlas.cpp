/*
 * Turns a TrueType font into one coverage bitmap and places text as textured quads cut from it.
 * Loading packs a fixed set of characters and replaces the atlas state only once everything has
 * succeeded, so a failed load leaves the previous font in use. Layout and measuring decode UTF-8,
 * break it into lines and add up glyph advances in baked pixels, the size the glyphs were packed
 * at. Results are scaled by font size over bake height on the way out. A font must be loaded
 * first; without one the public queries return zero or nothing.
 */
#include "platform/gl/FontAtlas.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/app/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace Zephron {

namespace {
struct Range {
    std::uint32_t first, count;
};
// Each entry is a first code point and a count, so {32, 95} covers 32 to 126 and {0x2010, 24}
// covers 0x2010 to 0x2027. The entry's position here is also its position in Baked::chars, and
// kRangeCount must match the number of entries.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 24}};  // ASCII, Latin-1, dashes and quotes
constexpr int kRangeCount = 3;
// Must lie inside one of the ranges above, because Advance and Layout use its glyph without
// checking that it was found.
constexpr std::uint32_t kFallback = '?';
}  // namespace

struct FontAtlas::Baked {
    // The stb font info keeps pointers into these bytes, so they have to live as long as info
    // does.
    std::vector<std::uint8_t> ttf;
    stbtt_fontinfo info{};
    std::vector<stbtt_packedchar> chars[kRangeCount];
    float bakeHeight = 40.0f;
    float scale = 1.0f;  // font units to baked pixels
    // Descent is negative, as stb reports it, so the height of a line is ascent minus descent plus
    // the gap.
    float ascent = 0, descent = 0, lineGap = 0;  // baked pixels
    float narrowest = 1.0f;  // the least advance of a baked glyph, baked pixels

    // Looks the code point up by range; 0x2014 gives range 2, index 4. On a miss it returns null
    // and leaves both outputs as they were. The glyph tables must already be filled.
    const stbtt_packedchar* Find(std::uint32_t cp, int& rangeIndex, int& index) const {
        for (int r = 0; r < kRangeCount; ++r)
            if (cp >= kRanges[r].first && cp < kRanges[r].first + kRanges[r].count) {
                rangeIndex = r;
                index = static_cast<int>(cp - kRanges[r].first);
                return &chars[r][static_cast<std::size_t>(index)];
            }
        return nullptr;
    }
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

namespace {
// Decodes the code point at text[i] and returns the bytes it takes; a broken
// sequence is U+FFFD and takes one byte.
std::size_t DecodeOne(std::string_view text, std::size_t i, std::uint32_t& cp) {
    const std::size_t n = text.size();
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow and carries the top bits of the code
    // point. For C3 A9 the lead gives 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
    std::size_t extra = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c >> 5) == 6) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if ((c >> 4) == 14) {
        extra = 2;
        cp = c & 0x0Fu;
    } else if ((c >> 3) == 30) {
        extra = 3;
        cp = c & 0x07u;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    // A sequence cut off by the end of the text is broken, and its missing bytes must not be read.
    bool ok = i + extra < n;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc >> 6) != 2) ok = false;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Taking only one byte lets decoding resume right after the bad lead. E2 82 41 therefore reads
    // as two U+FFFD and then "A", so the letter is not swallowed.
    if (!ok) {
        cp = 0xFFFD;
        return 1;
    }
    return extra + 1;
}
}  // namespace

std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    std::uint32_t cp = 0;
    // DecodeOne takes at least one byte, so the loop ends on broken input too.
    for (std::size_t i = 0; i < text.size();) {
        i += DecodeOne(text, i, cp);
        out.push_back(cp);
    }
    return out;
}

// The cut falls between code points, never inside a valid sequence. The result is a view into the
// caller's text and is good only as long as that text is.
std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
    std::uint32_t cp = 0;
    std::size_t i = 0;
    for (std::size_t k = 0; k < count && i < text.size(); ++k) i += DecodeOne(text, i, cp);
    return text.substr(0, i);
}

bool FontAtlas::LoadFromMemory(std::vector<std::uint8_t> ttf, float bakeHeight) {
    // Everything is built in locals and moved into the members at the end, so each early return
    // leaves the atlas as it was.
    auto baked = std::make_unique<Baked>();
    baked->ttf = std::move(ttf);
    baked->bakeHeight = bakeHeight > 4.0f ? bakeHeight : 4.0f;
    const int offset = baked->ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(baked->ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&baked->info, baked->ttf.data(), offset)) {
        Engine::Log::Error("Font data is not a TrueType font");
        return false;
    }
    int width = 1024, height = 1024;
    std::vector<std::uint8_t> bitmap;
    bool packed = false;
    // Tries 2x oversampling for smoother glyphs first, and falls back to 1x when they do not fit
    // the bitmap.
    for (int oversample = 2; oversample >= 1 && !packed; --oversample) {
        // Cleared for each attempt, since a failed one leaves glyphs behind.
        bitmap.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, bitmap.data(), width, height, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pack, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
        packed = true;
        for (int r = 0; r < kRangeCount; ++r) {
            baked->chars[r].assign(kRanges[r].count, stbtt_packedchar{});
            if (!stbtt_PackFontRange(&pack, baked->ttf.data(), 0, baked->bakeHeight, static_cast<int>(kRanges[r].first),
                                     static_cast<int>(kRanges[r].count), baked->chars[r].data()))
                packed = false;
        }
        stbtt_PackEnd(&pack);
    }
    if (!packed) {
        Engine::Log::Error("Font glyphs do not fit the atlas");
        return false;
    }
    // This scale makes ascent minus descent equal to the bake height, the same sizing the packed
    // glyphs have.
    baked->scale = stbtt_ScaleForPixelHeight(&baked->info, baked->bakeHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&baked->info, &ascent, &descent, &gap);
    baked->ascent = static_cast<float>(ascent) * baked->scale;
    baked->descent = static_cast<float>(descent) * baked->scale;
    baked->lineGap = static_cast<float>(gap) * baked->scale;
    // Starts at the bake height, which stands if no glyph has a positive advance. Zero advances
    // are skipped, as they would make the narrowest column meaningless.
    float narrowest = baked->bakeHeight;
    for (const auto& range : baked->chars)
        for (const stbtt_packedchar& c : range)
            if (c.xadvance > 0.0f) narrowest = std::min(narrowest, c.xadvance);
    // Kerning can bring two glyphs closer: allow for half of the narrowest advance.
    baked->narrowest = std::max(narrowest * 0.5f, baked->bakeHeight * 0.02f);
    m_Baked = std::move(baked);
    m_Bitmap = std::move(bitmap);
    m_Width = width;
    m_Height = height;
    return true;
}

bool FontAtlas::LoadFromFile(const std::string& path, float bakeHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error(fmt::format("Cannot open font {}", path));
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(std::move(data), bakeHeight);
}

// The environment variable wins, then the folder set at build time, then "assets" relative to the
// working directory. A variable that is set but empty counts as unset.
std::string FontAtlas::DefaultFontPath() {
    std::string dir;
    if (const char* env = std::getenv("ZEPHRON_ASSET_DIR"); env && *env) dir = env;
#ifdef ZEPHRON_ASSET_DIR
    if (dir.empty()) dir = ZEPHRON_ASSET_DIR;
#endif
    if (dir.empty()) dir = "assets";
    return dir + "/fonts/DejaVuSans.ttf";
}

bool FontAtlas::LoadDefault() { return LoadFromFile(DefaultFontPath()); }

float FontAtlas::LineHeight(float fontSize) const {
    if (!m_Baked) return 0.0f;
    // Ascent minus descent equals the bake height, so a font without a line gap has lines exactly
    // fontSize high.
    return (m_Baked->ascent - m_Baked->descent + m_Baked->lineGap) * fontSize / m_Baked->bakeHeight;
}

std::size_t FontAtlas::MostCharactersShown(float fontSize, glm::vec2 area) const {
    if (!m_Baked || !(fontSize > 0.0f)) return 0;
    // For example, baked at 40 and shown at 20, the scale is 0.5. With a narrowest advance of 4,
    // an area 100 wide has 100 / 2 + 1 = 51 columns. At a line height of 20, an area 60 high has 3
    // + 1 = 4 lines, which gives 204 characters.
    const float s = fontSize / m_Baked->bakeHeight;
    const double columns = std::ceil(std::max(0.0f, area.x) / (m_Baked->narrowest * s)) + 1.0;
    const double lines = std::ceil(std::max(0.0f, area.y) / std::max(LineHeight(fontSize), 1e-3f)) + 1.0;
    // Multiplied as doubles, so that a huge area or a tiny font cannot overflow before the cap is
    // applied.
    const double most = columns * lines;
    // Beyond any text a host can send, and within size_t on 32-bit builds (the web) too.
    constexpr std::size_t beyond = std::numeric_limits<std::size_t>::max() / 2;
    return most >= static_cast<double>(beyond) ? beyond : static_cast<std::size_t>(most);
}

// Baked pixels from this glyph's origin to the next one's, with the pair's kerning; a next of 0
// means the end of the line. Needs a loaded font.
float FontAtlas::Advance(std::uint32_t cp, std::uint32_t next) const {
    int r = 0, i = 0;
    const stbtt_packedchar* pc = m_Baked->Find(cp, r, i);
    if (!pc) pc = m_Baked->Find(kFallback, r, i);
    float advance = pc->xadvance;
    if (next) {
        advance += static_cast<float>(stbtt_GetCodepointKernAdvance(&m_Baked->info, static_cast<int>(cp),
                                                                     static_cast<int>(next))) *
                   m_Baked->scale;
    }
    return advance;
}

float FontAtlas::LineWidth(const std::vector<std::uint32_t>& line) const {
    float w = 0.0f;
    for (std::size_t k = 0; k < line.size(); ++k) w += Advance(line[k], k + 1 < line.size() ? line[k + 1] : 0);
    return w;
}

// Works in baked pixels; a maxWidth of zero or less turns wrapping off. There is at least one line
// even for empty text, and a final "\n" adds an empty one. If five equal characters fit, "aa bb
// cc" becomes "aa bb" and "cc".
std::vector<std::vector<std::uint32_t>> FontAtlas::BreakLines(std::string_view utf8, float maxWidth) const {
    std::vector<std::vector<std::uint32_t>> lines(1);
    for (std::uint32_t cp : DecodeUtf8(utf8)) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(cp == '\t' ? ' ' : cp);
    }
    if (maxWidth <= 0.0f) return lines;
    std::vector<std::vector<std::uint32_t>> wrapped;
    for (auto& line : lines) {
        std::vector<std::uint32_t> current;
        std::size_t i = 0;
        while (i < line.size()) {
            // The next word with the spaces before it.
            std::size_t j = i;
            while (j < line.size() && line[j] == ' ') ++j;
            while (j < line.size() && line[j] != ' ') ++j;
            // The joined line is measured as a whole, so the spaces and the kerning across the
            // join count towards its width.
            std::vector<std::uint32_t> candidate = current;
            candidate.insert(candidate.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                             line.begin() + static_cast<std::ptrdiff_t>(j));
            // A word is put on an empty line whatever its width, so one wider than maxWidth sticks
            // out and is not split.
            if (!current.empty() && LineWidth(candidate) > maxWidth) {
                wrapped.push_back(std::move(current));
                current.clear();
                while (i < j && line[i] == ' ') ++i;  // a broken line drops its leading spaces
                current.insert(current.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                               line.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                current = std::move(candidate);
            }
            i = j;
        }
        // Also pushes the empty remainder of a blank line, which keeps empty lines in wrapped
        // text.
        wrapped.push_back(std::move(current));
    }
    return wrapped;
}

glm::vec2 FontAtlas::Measure(std::string_view utf8, float fontSize) const {
    if (!m_Baked) return glm::vec2(0.0f);
    const float s = fontSize / m_Baked->bakeHeight;
    const auto lines = BreakLines(utf8, 0.0f);
    float widest = 0.0f;
    for (const auto& line : lines) widest = std::max(widest, LineWidth(line));
    return {widest * s, LineHeight(fontSize) * static_cast<float>(lines.size())};
}

// Lines that run past the rectangle's top or bottom still give quads; nothing is clipped here.
std::vector<FontAtlas::GlyphQuad> FontAtlas::Layout(std::string_view utf8, float fontSize, const Engine::Rect& rect,
                                                    Engine::TextAlignment alignment) const {
    std::vector<GlyphQuad> quads;
    if (!m_Baked || fontSize <= 0.0f) return quads;
    using Engine::TextAlignment;
    const float s = fontSize / m_Baked->bakeHeight;
    // The rectangle is in screen pixels, and dividing by s turns its width into the baked pixels
    // BreakLines compares with.
    const auto lines = BreakLines(utf8, rect.width > 0.0f ? rect.width / s : 0.0f);
    const float lineHeight = LineHeight(fontSize);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());

    const bool top = alignment == TextAlignment::TopLeft || alignment == TextAlignment::Top ||
                     alignment == TextAlignment::TopRight;
    const bool bottom = alignment == TextAlignment::BottomLeft || alignment == TextAlignment::Bottom ||
                        alignment == TextAlignment::BottomRight;
    const bool left = alignment == TextAlignment::TopLeft || alignment == TextAlignment::Left ||
                      alignment == TextAlignment::BottomLeft;
    const bool right = alignment == TextAlignment::TopRight || alignment == TextAlignment::Right ||
                       alignment == TextAlignment::BottomRight;
    // The y axis points up, so text starts at the high edge and goes down. In a rectangle from 0
    // to 100 with a block 40 high, it starts at 100 for top, 40 for bottom and 70 for middle.
    float blockTop = top ? rect.YMax() : bottom ? rect.YMin() + blockHeight : rect.Center().y + blockHeight * 0.5f;

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        const float width = LineWidth(line) * s;
        float x = left ? rect.XMin() : right ? rect.XMax() - width : rect.Center().x - width * 0.5f;
        // The first baseline lies one ascent below the top of the block, and each later one a line
        // height lower.
        const float baseline = blockTop - static_cast<float>(l) * lineHeight - m_Baked->ascent * s;
        float penX = 0.0f, penY = 0.0f;  // baked pixels, stb's y-down frame
        for (std::size_t k = 0; k < line.size(); ++k) {
            int r = 0, i = 0;
            const std::uint32_t cp = m_Baked->Find(line[k], r, i) ? line[k] : kFallback;
            // Looked up again so that r and i name the glyph actually drawn, the fallback
            // included.
            m_Baked->Find(cp, r, i);
            stbtt_aligned_quad q;
            // A throwaway copy: stb moves it by the bare advance, while penX has to move by the
            // kerned advance below.
            float advanceX = penX;
            stbtt_GetPackedQuad(m_Baked->chars[r].data(), m_Width, m_Height, i, &advanceX, &penY, &q, 0);
            if (cp != ' ' && q.x1 > q.x0) {
                GlyphQuad g;
                // stb's y grows downwards from the baseline, so its y1 is the glyph's bottom edge.
                // Subtracting turns it upright, and the texture's t1 goes with the bottom in the
                // same way.
                g.min = {x + q.x0 * s, baseline - q.y1 * s};
                g.max = {x + q.x1 * s, baseline - q.y0 * s};
                g.uvMin = {q.s0, q.t1};
                g.uvMax = {q.s1, q.t0};
                quads.push_back(g);
            }
            penX += Advance(cp, k + 1 < line.size() ? line[k + 1] : 0);
        }
    }
    return quads;
}

}  // namespace Zephron
