/*
 * Drives an EGL window surface one frame at a time. BeginFrame builds whatever is absent, in the
 * order display, configuration, context, window surface, then makes them current; Draw renders and
 * EndFrame presents. The handles double as state: an empty one means "make it on the next
 * BeginFrame", so failures and releases recover by clearing a handle. Draw and EndFrame test the
 * surface again because it can be released in the middle of a frame.
 */
#include "platform/jni/android/EglWindowSurface.h"

#include <EGL/eglext.h>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "platform/gl/GlHeaders.h"

namespace Zephron::Jni {

namespace {

// eglGetError returns the error of the last EGL call on this thread and resets it, so no other EGL
// call may come between the failure and this one.
void LogEglError(const char* what) { Engine::Log::Error(fmt::format("{} failed (EGL error 0x{:x})", what, eglGetError())); }

}  // namespace

// The surface and context belong to the display, so it is terminated last. The window reference is
// dropped only once the surface built on it is gone.
EglWindowSurface::~EglWindowSurface() {
    ReleaseContext();
    if (m_Window) ANativeWindow_release(m_Window);
    if (m_Display != EGL_NO_DISPLAY) eglTerminate(m_Display);
}

void EglWindowSurface::SetDraw(DrawFunction draw, std::function<void()> contextLost) {
    m_Draw = std::move(draw);
    m_ContextLost = std::move(contextLost);
}

// This object holds one reference to m_Window. When the same window comes again, the extra
// reference is given back at once; a different window or null replaces the old one, and with null
// BeginFrame returns false until another window arrives.
void EglWindowSurface::SetWindow(ANativeWindow* window) {
    if (window && window == m_Window) {
        ANativeWindow_release(window);  // the same window again (its size changed): the surface follows it
        return;
    }
    // The surface is built on the old window, so it goes before that window's reference does. The
    // context stays.
    ReleaseSurface();
    if (m_Window) ANativeWindow_release(m_Window);
    m_Window = window;
}

bool EglWindowSurface::EnsureContext() {
    if (m_Context != EGL_NO_CONTEXT) return true;
    if (m_Display == EGL_NO_DISPLAY) {
        EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            LogEglError("Opening the EGL display");
            return false;
        }
        // Stored only after eglInitialize has succeeded, so a failed attempt is repeated in full
        // on the next frame and the destructor has no display to terminate.
        m_Display = display;
    }
    if (!m_Config) {
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR,
                                     EGL_SURFACE_TYPE,    EGL_WINDOW_BIT,
                                     EGL_RED_SIZE,        8,
                                     EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,       8,
                                     EGL_DEPTH_SIZE,      24,
                                     EGL_STENCIL_SIZE,    8,
                                     EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(m_Display, attributes, &m_Config, 1, &count) || count < 1) {
            // Left null so that the next call chooses again. When EGL succeeds but finds no match,
            // the logged code is 0x3000 (EGL_SUCCESS).
            m_Config = nullptr;
            LogEglError("Choosing an OpenGL ES 3 configuration");
            return false;
        }
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    m_Context = eglCreateContext(m_Display, m_Config, EGL_NO_CONTEXT, contextAttributes);
    if (m_Context == EGL_NO_CONTEXT) {
        LogEglError("Creating the OpenGL ES 3 context");
        return false;
    }
    return true;
}

bool EglWindowSurface::EnsureSurface() {
    if (m_Surface != EGL_NO_SURFACE) return true;
    EGLint format = 0;
    // Gives the window's buffers the pixel format of the chosen configuration; width and height 0
    // keep the window's own size.
    if (eglGetConfigAttrib(m_Display, m_Config, EGL_NATIVE_VISUAL_ID, &format))
        ANativeWindow_setBuffersGeometry(m_Window, 0, 0, format);
    m_Surface = eglCreateWindowSurface(m_Display, m_Config, m_Window, nullptr);
    if (m_Surface == EGL_NO_SURFACE) {
        LogEglError("Creating the window surface");
        return false;
    }
    return true;
}

bool EglWindowSurface::BeginFrame() {
    if (m_Paused || !m_Window) return false;
    if (!EnsureContext() || !EnsureSurface()) return false;
    // Binds only when something changed: a new surface, a new context, or a ReleaseThread since
    // the last frame.
    if (eglGetCurrentContext() != m_Context || eglGetCurrentSurface(EGL_DRAW) != m_Surface) {
        if (!eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context)) {
            LogEglError("Making the context current");
            // Dropping the surface makes the next frame build a new one instead of failing on this
            // one again.
            ReleaseSurface();
            return false;
        }
    }
    // The size is read every frame because the same window can change size without a new surface.
    // If a query fails the value stays 0 and the last known size is kept.
    EGLint width = 0, height = 0;
    eglQuerySurface(m_Display, m_Surface, EGL_WIDTH, &width);
    eglQuerySurface(m_Display, m_Surface, EGL_HEIGHT, &height);
    if (width > 0 && height > 0 && (width != m_Width || height != m_Height)) {
        m_Width = width;
        m_Height = height;
        Engine::Screen::SetSize(width, height);  // before the frame's components read it
    }
    return true;
}

void EglWindowSurface::Draw() {
    if (m_Surface == EGL_NO_SURFACE) return;  // released from inside this frame
    if (m_Draw) {
        m_Draw(m_Width, m_Height);
        return;
    }
    // With no draw function set, the frame is cleared to opaque black.
    glViewport(0, 0, m_Width, m_Height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void EglWindowSurface::EndFrame() {
    if (m_Surface == EGL_NO_SURFACE) return;
    if (eglSwapBuffers(m_Display, m_Surface)) return;
    // Read once into a variable, since reading resets the error and both the test and the log line
    // need it.
    const EGLint error = eglGetError();
    if (error == EGL_CONTEXT_LOST) {
        Engine::Log::Error("The OpenGL ES context was lost; it is made again");
        // The context goes before the callback runs, so the callback finds none current and the
        // next EnsureContext creates a new one.
        ReleaseContext();
        if (m_ContextLost) m_ContextLost();
    } else {
        // The window went (EGL_BAD_SURFACE, EGL_BAD_NATIVE_WINDOW): made again next frame.
        Engine::Log::Error(fmt::format("Presenting the frame failed (EGL error 0x{:x})", error));
        ReleaseSurface();
    }
}

void EglWindowSurface::Pause() {
    // The flag keeps BeginFrame from making the surface again until Resume.
    m_Paused = true;
    ReleaseSurface();
}

void EglWindowSurface::Resume() { m_Paused = false; }

// Unbinds without destroying anything. A context can be current on only one thread at a time, so
// this one must let go before another can bind it in BeginFrame.
void EglWindowSurface::ReleaseThread() {
    if (m_Display != EGL_NO_DISPLAY && eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void EglWindowSurface::ReleaseSurface() {
    if (m_Surface == EGL_NO_SURFACE) return;
    // EGL puts off destroying a surface that is still current, so it is unbound first.
    if (eglGetCurrentSurface(EGL_DRAW) == m_Surface)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(m_Display, m_Surface);
    m_Surface = EGL_NO_SURFACE;
}

void EglWindowSurface::ReleaseContext() {
    ReleaseSurface();
    if (m_Context == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == m_Context) eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_Display, m_Context);
    m_Context = EGL_NO_CONTEXT;
}

}  // namespace Zephron::Jni
