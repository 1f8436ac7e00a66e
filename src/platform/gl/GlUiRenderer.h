#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/FontAtlas.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/Image.h"

namespace Zephron {

// Draws the UI draw list: images (tinted pictures or plain rectangles) and text from
// the font atlas. Screen canvases are laid out in the engine's screen pixels and
// stretched over the picture; world canvases are placed in the 3D view by their
// object's position and rotation (their scale is part of the layout). The elements of
// a button that is not interactive are drawn greyed and half faded.
class GlUiRenderer {
public:
    ~GlUiRenderer() { Release(); }
    bool Init();
    void Release();
    void SetImage(const std::string& name, const RgbaImage& image);
    // Draws over what is in the framebuffer; returns the number of quads drawn.
    int Draw(const glm::mat4& viewProjection, int width, int height);
    const FontAtlas& Font() const { return m_Font; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    unsigned Texture(const std::string* imageName);
    void Flush(std::vector<Vertex>& vertices, unsigned texture, bool text, const glm::mat4& transform);

    GlProgram m_Program;
    FontAtlas m_Font;
    unsigned m_FontTexture = 0, m_WhiteTexture = 0;
    unsigned m_Vao = 0, m_Vbo = 0;
    std::map<std::string, unsigned, std::less<>> m_Images;
    int m_TransformLocation = -1, m_TextModeLocation = -1, m_TextureLocation = -1;
};

}  // namespace Zephron
