#pragma once
#include <memory>
#include <string>

namespace Zephron {

// An OpenGL ES 3.0 context without a window, through EGL on Mesa's surfaceless
// platform (a GPU when there is one, the llvmpipe software rasteriser otherwise).
// Draw into an OffscreenTarget while it is current.
class OffscreenContext {
public:
    // A new context, made current; none (with an error log line) when EGL cannot give one.
    static std::unique_ptr<OffscreenContext> Create();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool MakeCurrent();
    void ReleaseCurrent();
    // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& RendererName() const { return m_RendererName; }

private:
    OffscreenContext() = default;

    void* m_Display = nullptr;
    void* m_Context = nullptr;
    std::string m_RendererName;
};

}  // namespace Zephron
