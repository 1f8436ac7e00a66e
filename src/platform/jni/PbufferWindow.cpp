/*
 * Supplies an off-screen EGL surface and the display to go with it: Platform names the surface
 * type and how to open the display, and CreateSurface makes a pbuffer on the display and config it
 * is handed.
 */
#include "platform/jni/PbufferWindow.h"

#include <EGL/eglext.h>

namespace Zephron::Jni {

EGLSurface PbufferWindow::CreateSurface(EGLDisplay display, EGLConfig config) {
    // A width or height of zero or less becomes 1, so 0 x 480 is created as 1 x 480.
    const EGLint attributes[] = {EGL_WIDTH, m_Width > 0 ? m_Width : 1, EGL_HEIGHT, m_Height > 0 ? m_Height : 1,
                                 EGL_NONE};
    return eglCreatePbufferSurface(display, config, attributes);
}

EglPlatform PbufferWindow::Platform() {
    EglPlatform platform;
    platform.surfaceType = EGL_PBUFFER_BIT;
    platform.openDisplay = [] {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            // Older EGL front ends only know the extension's entry point.
            auto getDisplay =
                reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            // Without that entry point the result stays EGL_NO_DISPLAY, which the caller has to
            // handle.
            if (getDisplay) display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        return display;
    };
    return platform;
}

}  // namespace Zephron::Jni
