#pragma once
#include <map>
#include <string>
#include <string_view>

namespace Zephron {

// A linked shader program with its uniform locations looked up once.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram() { Release(); }
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure logs the compiler's message and returns false.
    bool Build(std::string_view label, const std::string& vertexSource, const std::string& fragmentSource);
    void Release();
    bool IsValid() const { return m_Program != 0; }
    unsigned Id() const { return m_Program; }
    void Use() const;
    // -1 when the program has no such uniform.
    int Uniform(const char* name) const;

private:
    unsigned m_Program = 0;
    mutable std::map<std::string, int, std::less<>> m_Uniforms;
};

}  // namespace Zephron
