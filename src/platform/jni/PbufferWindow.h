#pragma once
#include "platform/jni/EglViewSurface.h"

namespace Zephron::Jni {

// A window of a given size that is an EGL pbuffer: the host's view in the tests of a
// desktop JVM, where there is no window system.
class PbufferWindow : public ViewWindow {
public:
    PbufferWindow(int width, int height) : m_Width(width), m_Height(height) {}
    EGLSurface CreateSurface(EGLDisplay display, EGLConfig config) override;

    // Mesa's surfaceless display, with pbuffer surfaces.
    static EglPlatform Platform();

private:
    int m_Width, m_Height;
};

}  // namespace Zephron::Jni
