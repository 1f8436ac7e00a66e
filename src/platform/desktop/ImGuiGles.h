#pragma once
#include "platform/gl/GlProgram.h"

struct ImDrawData;

namespace Zephron {

// Draws Dear ImGui's draw lists with OpenGL ES 3.0 ("#version 300 es"), so the host
// panel runs on the same context as the viewer's renderer. Create, use and destroy
// it while that context is current, after ImGui's context exists.
class ImGuiGles {
public:
    ImGuiGles() = default;
    ~ImGuiGles() { Release(); }
    ImGuiGles(const ImGuiGles&) = delete;
    ImGuiGles& operator=(const ImGuiGles&) = delete;

    // Builds the shader and uploads ImGui's font atlas; false, with an error log line, on failure.
    bool Init();
    void Release();
    // Draws over the bound framebuffer (the window's), whose size is in pixels.
    void Render(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

private:
    GlProgram m_Program;
    unsigned m_FontTexture = 0, m_Vao = 0, m_Vbo = 0, m_Ibo = 0;
    int m_ProjectionLocation = -1, m_TextureLocation = -1;
};

}  // namespace Zephron
