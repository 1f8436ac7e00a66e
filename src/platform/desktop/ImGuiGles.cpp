/*
 * Renders ImGui's draw data through one shader, one vertex array and a pair of buffers that are
 * refilled for every draw list. Init has to succeed before Render draws anything; it also uploads
 * the font atlas and hands its texture name to ImGui, which returns it in the draw commands.
 * Render sets the GL state it needs and puts back only part of it. Release frees everything and
 * also serves Init as its reset and failure path.
 */
#include "platform/desktop/ImGuiGles.h"

#include <imgui.h>

#include <cstdint>
#include <string>

#include "engine/app/Log.h"
#include "platform/gl/GlHeaders.h"

namespace Zephron {

namespace {

// The #version line has to be the very first line of the source, so no line break may come before
// it. Locations 0 to 2 match the attribute indices set up in Init.
const char* const VERTEX_SOURCE = R"(#version 300 es
uniform mat4 u_Projection;
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_Projection * vec4(a_Position, 0.0, 1.0);
}
)";

// GLSL ES has no default float precision in fragment shaders, so the precision line is required.
const char* const FRAGMENT_SOURCE = R"(#version 300 es
precision mediump float;
uniform sampler2D u_Texture;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color * texture(u_Texture, v_Uv); }
)";

}  // namespace

bool ImGuiGles::Init() {
    // Frees the objects of an earlier Init, so calling it again does not leak them.
    Release();
    if (!m_Program.Build("host panel", VERTEX_SOURCE, FRAGMENT_SOURCE)) {
        Release();
        return false;
    }
    m_ProjectionLocation = m_Program.Uniform("u_Projection");
    m_TextureLocation = m_Program.Uniform("u_Texture");

    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glGenBuffers(1, &m_Ibo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // The index buffer binding and the attribute layout are recorded in the vertex array, so it
    // must be bound first. Each glVertexAttribPointer takes the buffer bound to GL_ARRAY_BUFFER at
    // that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &m_FontTexture);
    glBindTexture(GL_TEXTURE_2D, m_FontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The GL name travels through ImGui as an ImTextureID; Render casts it back the same way
    // before binding.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(m_FontTexture)));
    io.BackendRendererName = "zephron_gles3";
    return true;
}

void ImGuiGles::Release() {
    if (m_FontTexture) glDeleteTextures(1, &m_FontTexture);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    if (m_Ibo) glDeleteBuffers(1, &m_Ibo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    m_Program.Release();
    // Zeroed names make a repeated Release, such as the destructor's, skip the deletions.
    m_FontTexture = m_Vbo = m_Ibo = m_Vao = 0;
}

void ImGuiGles::Render(const ImDrawData* data, int framebufferWidth, int framebufferHeight) {
    if (!data || !m_Program.IsValid() || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    const ImVec2 scale = data->FramebufferScale;
    const ImVec2 origin = data->DisplayPos;

    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque framebuffer stays opaque: 0.5 drawn over 1 gives
    // 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // ImGui's coordinates: origin at the top left of the display, y down.
    const float l = origin.x, r = origin.x + data->DisplaySize.x;
    const float t = origin.y, b = origin.y + data->DisplaySize.y;
    // Column by column, as GL expects. For an 800 by 600 display at the origin, x 0..800 maps to
    // -1..1 and y 0..600 to 1..-1, which turns the picture the right way up.
    const float projection[16] = {
        2.0f / (r - l), 0.0f, 0.0f, 0.0f,  //
        0.0f, 2.0f / (t - b), 0.0f, 0.0f,  //
        0.0f, 0.0f, -1.0f, 0.0f,           //
        (r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f,
    };
    m_Program.Use();
    glUniformMatrix4fv(m_ProjectionLocation, 1, GL_FALSE, projection);
    glUniform1i(m_TextureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);

    // ImDrawIdx can be configured as 16 or 32 bits wide.
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Every list replaces the contents of the same two buffers, so its commands must be issued
        // before the next list is uploaded.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a function, so it must
                // not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            // Skips empty rectangles; glScissor rejects negative sizes.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts y from the bottom: in a framebuffer 600 high, a clip from y 100 to 200
            // becomes y 400 with height 100.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebufferHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // Only IdxOffset is applied, so ImGui must not be told that this renderer supports
            // vertex offsets.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    glBindVertexArray(0);
    // glClear obeys both the scissor box and the depth mask, so leaving them set would spoil the
    // next frame's clear. Depth test, culling and stencil test stay disabled for the caller to
    // turn on again.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace Zephron
