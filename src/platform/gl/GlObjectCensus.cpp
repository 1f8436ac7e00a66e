#include "platform/gl/GlObjectCensus.h"

#include "platform/gl/GlHeaders.h"

namespace Zephron {

namespace {

// Counts the names for which `is` says yes, up to a run of `gap` unused names after the
// last one in use.
template <class Is>
std::size_t CountNames(Is is) {
    constexpr GLuint gap = 4096;
    std::size_t count = 0;
    GLuint last = 0;
    for (GLuint name = 1; name - last <= gap; ++name) {
        if (is(name)) {
            ++count;
            last = name;
        }
    }
    return count;
}

}  // namespace

GlObjectCensus GlObjectCensus::Take() {
    GlObjectCensus c;
    c.buffers = CountNames([](GLuint n) { return glIsBuffer(n) == GL_TRUE; });
    c.textures = CountNames([](GLuint n) { return glIsTexture(n) == GL_TRUE; });
    c.vertexArrays = CountNames([](GLuint n) { return glIsVertexArray(n) == GL_TRUE; });
    c.framebuffers = CountNames([](GLuint n) { return glIsFramebuffer(n) == GL_TRUE; });
    c.renderbuffers = CountNames([](GLuint n) { return glIsRenderbuffer(n) == GL_TRUE; });
    // Programs and shaders share one name space.
    c.programs = CountNames([](GLuint n) { return glIsProgram(n) == GL_TRUE; });
    c.shaders = CountNames([](GLuint n) { return glIsShader(n) == GL_TRUE; });
    return c;
}

}  // namespace Zephron
