/*
 * Compiles and links a vertex and fragment shader pair into one GL program and remembers its
 * uniform locations. Build drops the previous program first, so after a failure there is none, and
 * the reason is in the log. The calls that reach GL need a current context.
 */
#include "platform/gl/GlProgram.h"

#include <vector>

#include <fmt/format.h>

#include "engine/app/Log.h"
#include "platform/gl/GlHeaders.h"

namespace Zephron {

namespace {
GLuint Compile(std::string_view label, GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // Holds at least one zero byte, so the message is a valid string even when the driver
        // reports no log.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Engine::Log::Error(fmt::format("Shader {} ({}) does not compile: {}", label,
                                       kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data()));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

bool GlProgram::Build(std::string_view label, const std::string& vertexSource, const std::string& fragmentSource) {
    Release();
    GLuint vs = Compile(label, GL_VERTEX_SHADER, vertexSource);
    // Skipped when the vertex shader failed, so vs is the one shader a failed Build may have to
    // delete.
    GLuint fs = vs ? Compile(label, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are just marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        Engine::Log::Error(fmt::format("Shader {} does not link: {}", label, log.data()));
        glDeleteProgram(program);
        return false;
    }
    m_Program = program;
    return true;
}

void GlProgram::Release() {
    if (m_Program) glDeleteProgram(m_Program);
    m_Program = 0;
    // Locations belong to one linked program and would be wrong for the next.
    m_Uniforms.clear();
}

void GlProgram::Use() const { glUseProgram(m_Program); }

// Asks GL once per name and caches the answer, including -1 for a name the program does not use;
// glUniform calls ignore location -1. A -1 stored while no program exists is cleared by the next
// Build.
int GlProgram::Uniform(const char* name) const {
    if (auto it = m_Uniforms.find(std::string_view(name)); it != m_Uniforms.end()) return it->second;
    const int location = m_Program ? glGetUniformLocation(m_Program, name) : -1;
    m_Uniforms.emplace(name, location);
    return location;
}

}  // namespace Zephron
