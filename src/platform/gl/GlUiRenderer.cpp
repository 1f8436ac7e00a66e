/*
 * Draws the engine's UI draw list as textured quads over the framebuffer that is bound. Init makes
 * the program, the textures and the vertex buffer, and Draw does nothing until that program is
 * valid. Draw walks the items in list order and collects their quads in one batch; when the
 * texture, the text mode or the transform changes, Flush uploads and draws what has gathered.
 * Because order is kept and depth testing is off, later items cover earlier ones. Every call,
 * Release included, needs the GL context that owns the objects to be current.
 */
#include "platform/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/app/Application.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlShaders.h"

namespace Zephron {

namespace {
// The caller owns the returned texture. Rows are read tightly packed (alignment 1): with GL's
// default of 4, a one-byte-per-pixel bitmap 510 wide would be read as 512 bytes a row and come out
// slanted. There are no mipmaps, so the minifying filter must stay a non-mipmap one or the texture
// would be incomplete.
unsigned MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// White shapes with soft edges, for markers and panels.
RgbaImage BuiltInImage(const std::string& name) {
    const int size = 128;
    RgbaImage image;
    image.width = image.height = size;
    // Every pixel starts as opaque white and only alpha is changed below, so linear filtering at
    // the edge does not mix in a dark colour.
    image.pixels.assign(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres map to -1..1: x = 0 gives about -0.992 and x = 127 about 0.992. One
            // unit is therefore 64 pixels, hence the factor size * 0.5 in the distances.
            const float px = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float py = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            float distance = 0.0f;  // signed distance to the edge in pixels (negative inside)
            if (name == "Circle") {
                distance = (std::sqrt(px * px + py * py) - 1.0f) * size * 0.5f;
            } else if (name == "Ring") {
                // A band of half-width 0.15 around radius 0.85, so it covers radii 0.7 to 1.0,
                // about 19 pixels.
                distance = (std::fabs(std::sqrt(px * px + py * py) - 0.85f) - 0.15f) * size * 0.5f;
            } else {  // RoundedRect
                const float r = 0.3f;
                // Offsets from an inner box of half-size 0.7; the shape is that box grown by the
                // radius 0.3. At (1, 0) the distance is 0.3 - 0.3 = 0, on the edge; at the corner
                // (1, 1) it is 0.424 - 0.3, about 8 pixels outside.
                const float qx = std::fabs(px) - (1.0f - r), qy = std::fabs(py) - (1.0f - r);
                const float outside = std::sqrt(std::fmax(qx, 0.0f) * std::fmax(qx, 0.0f) + std::fmax(qy, 0.0f) * std::fmax(qy, 0.0f));
                distance = (outside + std::fmin(std::fmax(qx, qy), 0.0f) - r) * size * 0.5f;
            }
            // The edge fades over one pixel: full at -0.5, half at 0, nothing at 0.5.
            const float alpha = std::fmin(std::fmax(0.5f - distance, 0.0f), 1.0f);
            image.pixels[static_cast<std::size_t>((y * size + x) * 4 + 3)] = static_cast<std::uint8_t>(alpha * 255.0f + 0.5f);
        }
    return image;
}
}  // namespace

// False only when the program fails to build. Call Release before a second Init, since the object
// names are overwritten here.
bool GlUiRenderer::Init() {
    if (!m_Program.Build("ui", GlShaders::UiVertex(), GlShaders::UiFragment())) return false;
    m_TransformLocation = m_Program.Uniform("uTransform");
    m_TextModeLocation = m_Program.Uniform("uTextMode");
    m_TextureLocation = m_Program.Uniform("uTexture");
    // Release leaves the font loaded, so a later Init only uploads its bitmap again.
    if (!m_Font.IsLoaded()) m_Font.LoadDefault();  // without a font, text is simply not drawn
    if (m_Font.IsLoaded())
        m_FontTexture = MakeTexture(m_Font.BitmapWidth(), m_Font.BitmapHeight(), GL_R8, GL_RED, m_Font.Bitmap().data());
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_WhiteTexture = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white);
    for (const char* name : {"Circle", "Ring", "RoundedRect"}) SetImage(name, BuiltInImage(name));
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindVertexArray(m_Vao);
    // The buffer must be bound before the attribute pointers are set, because each pointer records
    // the buffer bound at that moment. A vertex is position, texture coordinates and colour, at
    // byte offsets 0, 8 and 16.
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GlUiRenderer::Release() {
    m_Program.Release();
    for (auto& entry : m_Images) glDeleteTextures(1, &entry.second);
    m_Images.clear();
    if (m_FontTexture) glDeleteTextures(1, &m_FontTexture);
    if (m_WhiteTexture) glDeleteTextures(1, &m_WhiteTexture);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    // Zeroed names make a second Release harmless.
    m_FontTexture = m_WhiteTexture = m_Vbo = m_Vao = 0;
}

// An empty picture, or one whose size is not four bytes per pixel, is ignored and a picture
// already under that name stays.
void GlUiRenderer::SetImage(const std::string& name, const RgbaImage& image) {
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width * image.height * 4)) return;
    // Upload bottom row first so that v = 0 is the bottom of the picture.
    std::vector<std::uint8_t> bottomUp(image.pixels.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<std::size_t>(image.height - 1 - y) * row], row,
                    &bottomUp[static_cast<std::size_t>(y) * row]);
    // The old texture goes first, as its name is lost once the map entry is overwritten.
    if (auto it = m_Images.find(name); it != m_Images.end()) glDeleteTextures(1, &it->second);
    m_Images[name] = MakeTexture(image.width, image.height, GL_RGBA8, GL_RGBA, bottomUp.data());
}

unsigned GlUiRenderer::Texture(const std::string* imageName) {
    if (imageName && !imageName->empty())
        if (auto it = m_Images.find(*imageName); it != m_Images.end()) return it->second;
    return m_WhiteTexture;
}

// Relies on Draw having bound the program, the vertex array and the buffer. The emptied vector
// keeps its capacity for the next batch.
void GlUiRenderer::Flush(std::vector<Vertex>& vertices, unsigned texture, bool text, const glm::mat4& transform) {
    if (vertices.empty()) return;
    glUniformMatrix4fv(m_TransformLocation, 1, GL_FALSE, glm::value_ptr(transform));
    glUniform1i(m_TextModeLocation, text ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    vertices.clear();
}

int GlUiRenderer::Draw(const glm::mat4& viewProjection, int width, int height) {
    (void)width;
    (void)height;
    const std::vector<Engine::UIDrawItem> items = Engine::UI::DrawList();
    if (items.empty() || !m_Program.IsValid()) return 0;

    // Screen canvases are laid out in the engine's screen pixels; they cover the picture.
    const float sw = static_cast<float>(Engine::Screen::Width()), sh = static_cast<float>(Engine::Screen::Height());
    // The origin is bottom left with y upwards, which matches v = 0 at the bottom of a picture.
    const glm::mat4 screenTransform = glm::ortho(0.0f, sw, 0.0f, sh, -1.0f, 1.0f);

    m_Program.Use();
    glUniform1i(m_TextureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so the target's alpha adds up as coverage: 0.5 drawn
    // over 0 leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<Vertex> batch;
    unsigned batchTexture = 0;
    bool batchText = false;
    glm::mat4 batchTransform = screenTransform;
    int quads = 0;
    auto quad = [&](glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Engine::Color& c) {
        const Vertex a{min.x, min.y, uvMin.x, uvMin.y, c.r, c.g, c.b, c.a};
        const Vertex b{max.x, min.y, uvMax.x, uvMin.y, c.r, c.g, c.b, c.a};
        const Vertex d{max.x, max.y, uvMax.x, uvMax.y, c.r, c.g, c.b, c.a};
        const Vertex e{min.x, max.y, uvMin.x, uvMax.y, c.r, c.g, c.b, c.a};
        batch.insert(batch.end(), {a, b, d, a, d, e});
        ++quads;
    };

    for (const Engine::UIDrawItem& source : items) {
        Engine::UIDrawItem item = source;
        // The elements of a button that cannot be pressed are drawn greyed and faded.
        if (item.element) {
            const Engine::UIButton* button = item.element->Owner().FindComponentAbove<Engine::UIButton>();
            if (button && !button->Interactable())
                item.color = Engine::Color(item.color.r * 0.78f, item.color.g * 0.78f, item.color.b * 0.78f,
                                           item.color.a * 0.5f);
        }
        // Tested after the fading and before the batch check, so an invisible item does not split
        // a batch.
        if (item.color.a <= 0.0f) continue;
        glm::mat4 transform = screenTransform;
        if (item.worldSpace && item.canvas) {
            // Canvas pixels about the canvas's pivot, scaled into world units and placed
            // by the canvas object's position and rotation.
            const Engine::Transform& t = item.canvas->GetTransform();
            const float units = item.canvas->WorldUnitsPerPixel();
            // Applied right to left: scale, rotate, move, then project. With 0.01 units per pixel,
            // a point 100 pixels from the pivot lies 1 unit away.
            transform = viewProjection * glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation()) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(units, units, 1.0f));
        }
        const bool text = item.kind == Engine::UIElement::Kind::Text;
        const unsigned texture = text ? m_FontTexture : Texture(item.imageName);
        if (text && (!texture || !item.text || item.text->empty())) continue;
        // The gathered quads must be drawn with the old state before it is replaced. On the first
        // item the batch is still empty and Flush returns at once.
        if (texture != batchTexture || text != batchText || transform != batchTransform) {
            Flush(batch, batchTexture, batchText, batchTransform);
            batchTexture = texture;
            batchText = text;
            batchTransform = transform;
        }
        if (text) {
            // On a screen canvas only what can show is laid out, so a text of millions
            // of characters (the host's free text) costs what the screen holds: the
            // lines from the rectangle's top (or the screen's) down to the screen's
            // bottom hold no more than MostCharactersShown of an area that wide. Text
            // laid out from the top shows exactly as it would whole; text centred or
            // laid out from the bottom that is longer than that shows as if it ended there.
            std::string_view shown = *item.text;
            if (!item.worldSpace) {
                // A rectangle reaching above the screen needs its hidden lines counted too: on a
                // 1000 by 800 screen, one 1400 wide with its top at 900 gives an area of 1400 by
                // 900.
                const glm::vec2 area(std::max(sw, item.rect.width), std::max(sh, item.rect.YMax()));
                shown = FirstCodePoints(shown, m_Font.MostCharactersShown(item.fontSize, area));
            }
            for (const FontAtlas::GlyphQuad& g : m_Font.Layout(shown, item.fontSize, item.rect, item.alignment))
                quad(g.min, g.max, g.uvMin, g.uvMax, item.color);
        } else {
            quad(item.rect.Min(), item.rect.Max(), {0.0f, 0.0f}, {1.0f, 1.0f}, item.color);
        }
    }
    // No state change follows the last item, so its batch is drawn here.
    Flush(batch, batchTexture, batchText, batchTransform);

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Depth testing, depth writes and blending are put back to fixed values, not to what they were
    // before. Face culling stays off and the blend factors stay as set above.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return quads;
}

}  // namespace Zephron
