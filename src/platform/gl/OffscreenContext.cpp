/*
 * Opens an EGL display that needs no window system and makes an OpenGL ES 3 context on it without
 * any surface. Create goes through display, API, config and context in that order, and gives up
 * with a log line at the first step that fails. The finished object owns its context but not the
 * display. With no surface there is no default framebuffer, so drawing needs a framebuffer object.
 */
#include "platform/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/format.h>

#include "engine/app/Log.h"

#include "platform/gl/GlHeaders.h"

namespace Zephron {

namespace {
EGLDisplay OpenDisplay() {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        // Older EGL front ends only know the extension's entry point.
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay) display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    return display;
}
}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create() {
    EGLDisplay display = OpenDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        Engine::Log::Error(fmt::format("Offscreen context: no EGL display (error 0x{:x})", eglGetError()));
        return nullptr;
    }
    // The bound API is a per-thread setting that decides which kind of context eglCreateContext
    // makes, so this comes first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        Engine::Log::Error("Offscreen context: EGL cannot bind OpenGL ES");
        eglTerminate(display);
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, hence the test of count.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;  // configless
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        Engine::Log::Error(fmt::format("Offscreen context: no OpenGL ES 3.0 context (error 0x{:x})", eglGetError()));
        eglTerminate(display);
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> result(new OffscreenContext());
    result->m_Display = display;
    result->m_Context = context;
    // The object already owns the context here, so on failure its destructor destroys it.
    if (!result->MakeCurrent()) return nullptr;
    // glGetString may return null, which a std::string must not be built from.
    if (const GLubyte* name = glGetString(GL_RENDERER)) result->m_RendererName = reinterpret_cast<const char*>(name);
    return result;
}

OffscreenContext::~OffscreenContext() {
    if (!m_Display) return;
    // Another context that is current on this thread is left alone. Ours is released first, since
    // EGL puts off destroying a context while it is current.
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_Context))
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_Context) eglDestroyContext(m_Display, m_Context);
    // The display is shared by every context of the process; terminating it would
    // pull it from under other live contexts, so it stays initialised.
}

bool OffscreenContext::MakeCurrent() {
    if (!eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context)) {
        Engine::Log::Error(fmt::format("Offscreen context: cannot make it current (error 0x{:x})", eglGetError()));
        return false;
    }
    return true;
}

// A context can be current on one thread at a time, so call this before another thread calls
// MakeCurrent.
void OffscreenContext::ReleaseCurrent() {
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_Context))
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace Zephron
