/*
 * Keeps an OpenGL ES 3 context and a window surface for a view, and makes each again when it is
 * missing. A frame goes through BeginFrame, Draw and EndFrame in that order; the mutex is held
 * within each but free between them, so each checks again that the window is still there. The
 * context outlives its surfaces: a pause or a new window drops only the surface, while a memory
 * trim or a lost context drops both and tells the drawing code through m_ContextGone.
 */
#include "platform/jni/EglViewSurface.h"

#include <EGL/eglext.h>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "platform/gl/GlHeaders.h"

namespace Zephron::Jni {

namespace {

// eglGetError also clears the error it returns, so this must run straight after the failed call,
// before another EGL call.
void LogEglError(const char* what) {
    Engine::Log::Error(fmt::format("{} failed (EGL error 0x{:x})", what, eglGetError()));
}

}  // namespace

EglViewSurface::EglViewSurface(EglPlatform platform) : m_Platform(std::move(platform)) {}

// Surface and context go before the window the surface was made from. m_ContextGone is not called
// here.
EglViewSurface::~EglViewSurface() {
    ReleaseContext();
    m_Window.reset();
    // The display stays initialised: other contexts of the process may use it.
}

// contextGone gets true while the context is still current, when GL objects can be deleted, and
// false when it is already gone and their handles can only be forgotten.
void EglViewSurface::SetDraw(DrawFunction draw, std::function<void(bool current)> contextGone) {
    m_Draw = std::move(draw);
    m_ContextGone = std::move(contextGone);
}

// goingsBefore is a count taken from WindowGoings earlier. If it was 4 and WindowGoing has since
// made it 5, the window is dropped here. A null window takes the current one away whatever the
// count.
void EglViewSurface::SetWindow(std::unique_ptr<ViewWindow> window, std::uint64_t goingsBefore) {
    std::lock_guard<std::mutex> lock(m_DrawMutex);
    if (!window) {
        ReleaseSurface();
        m_Window.reset();
        return;
    }
    if (goingsBefore != m_Goings) return;  // it went before the frames took it up: never drawn into
    // The same window again (its size changed) keeps its surface, which follows it.
    const bool same = !m_WindowGone && m_Window && window->NativeWindow() &&
                      window->NativeWindow() == m_Window->NativeWindow();
    m_WindowGone = false;
    if (same) return;
    // The old surface is destroyed while the window it was made from still exists.
    ReleaseSurface();
    m_Window = std::move(window);
}

// Taking the mutex makes this wait for a Draw or EndFrame in progress; later ones see the flag and
// stop. The surface itself is left for BeginFrame or SetWindow to release.
void EglViewSurface::WindowGoing() {
    std::lock_guard<std::mutex> lock(m_DrawMutex);
    m_WindowGone = true;
    ++m_Goings;
}

std::uint64_t EglViewSurface::WindowGoings() {
    std::lock_guard<std::mutex> lock(m_DrawMutex);
    return m_Goings;
}

// Display, configuration and context are each kept once made, so a try after a failure goes on
// from the step that failed.
bool EglViewSurface::EnsureContext() {
    if (m_Context != EGL_NO_CONTEXT) return true;
    if (m_Display == EGL_NO_DISPLAY) {
        EGLDisplay display = m_Platform.openDisplay ? m_Platform.openDisplay() : EGL_NO_DISPLAY;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            LogEglError("Opening the EGL display");
            return false;
        }
        m_Display = display;
    }
    // The bound API is state of the calling thread, and eglCreateContext makes a context for
    // whichever API is bound.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        LogEglError("Binding OpenGL ES");
        return false;
    }
    if (!m_Config) {
        // The sizes are minimums, so the configuration chosen may have more bits.
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR,
                                     EGL_SURFACE_TYPE,    m_Platform.surfaceType,
                                     EGL_RED_SIZE,        8,
                                     EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,       8,
                                     EGL_DEPTH_SIZE,      24,
                                     EGL_STENCIL_SIZE,    8,
                                     EGL_NONE};
        EGLint count = 0;
        // The call can succeed with no match, hence the test of count. The reset to null below
        // makes the next try choose again.
        if (!eglChooseConfig(m_Display, attributes, &m_Config, 1, &count) || count < 1) {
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
    ++m_ContextsMade;
    return true;
}

// Needs m_Window, which BeginFrame has checked, and the display and configuration that
// EnsureContext sets.
bool EglViewSurface::EnsureSurface() {
    if (m_Surface != EGL_NO_SURFACE) return true;
    m_Surface = m_Window->CreateSurface(m_Display, m_Config);
    if (m_Surface == EGL_NO_SURFACE) {
        LogEglError("Creating the window surface");
        return false;
    }
    return true;
}

// Makes the context current on the window surface. A context the system took is
// noticed here (or when presenting): it is forgotten, and one new one is tried.
bool EglViewSurface::MakeCurrent() {
    // If the first try finds the context lost, LoseContext clears it and the second builds a new
    // one. A second loss gives up for this frame.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureContext() || !EnsureSurface()) return false;
        if (eglGetCurrentContext() == m_Context && eglGetCurrentSurface(EGL_DRAW) == m_Surface) return true;
        if (eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context)) return true;
        const EGLint error = eglGetError();
        if (error != EGL_CONTEXT_LOST && error != EGL_BAD_CONTEXT) {
            Engine::Log::Error(fmt::format("Making the context current failed (EGL error 0x{:x})", error));
            // Other errors cost only the surface; the context and what was built in it stay for
            // the next frame.
            ReleaseSurface();
            return false;
        }
        LoseContext();
    }
    return false;
}

bool EglViewSurface::BeginFrame() {
    std::lock_guard<std::mutex> lock(m_DrawMutex);
    if (m_WindowGone) ReleaseSurface();  // never drawn into again; the window itself goes with SetWindow
    if (m_Paused || !m_Window || m_WindowGone) return false;
    if (!MakeCurrent()) return false;
    EGLint width = 0, height = 0;
    // The surface follows its window when that is resized, so the size is asked for each frame. A
    // zero size is ignored and the last one kept.
    eglQuerySurface(m_Display, m_Surface, EGL_WIDTH, &width);
    eglQuerySurface(m_Display, m_Surface, EGL_HEIGHT, &height);
    if (width > 0 && height > 0 && (width != m_Width || height != m_Height)) {
        m_Width = width;
        m_Height = height;
        Engine::Screen::SetSize(width, height);  // before the frame's components read it
    }
    return true;
}

void EglViewSurface::Draw() {
    std::lock_guard<std::mutex> lock(m_DrawMutex);
    // Cleared first, so that if Draw returns early, EndFrame presents nothing.
    m_Drawing = false;
    // WindowGoing may have come since BeginFrame, while the mutex was free.
    if (m_WindowGone || m_Surface == EGL_NO_SURFACE || eglGetCurrentSurface(EGL_DRAW) != m_Surface) return;
    m_Drawing = true;
    if (m_Draw) {
        m_Draw(m_Width, m_Height);
        return;
    }
    // With no draw function set, the frame is cleared to black.
    glViewport(0, 0, m_Width, m_Height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void EglViewSurface::EndFrame() {
    std::lock_guard<std::mutex> lock(m_DrawMutex);
    const bool drawn = m_Drawing;
    // Cleared here so that one Draw is presented at most once.
    m_Drawing = false;
    if (!drawn || m_WindowGone || m_Surface == EGL_NO_SURFACE) return;
    if (eglSwapBuffers(m_Display, m_Surface)) {
        ++m_FramesDrawn;
        return;
    }
    const EGLint error = eglGetError();
    if (error == EGL_CONTEXT_LOST || error == EGL_BAD_CONTEXT) {
        LoseContext();
    } else {
        // The window went (EGL_BAD_SURFACE, EGL_BAD_NATIVE_WINDOW): made again next frame.
        Engine::Log::Error(fmt::format("Presenting the frame failed (EGL error 0x{:x})", error));
        ReleaseSurface();
    }
}

// The context is kept, so what the drawing built in it is still there after Resume.
void EglViewSurface::Pause() {
    m_Paused = true;
    ReleaseSurface();
}

void EglViewSurface::Resume() { m_Paused = false; }

// A context can be current on only one thread at a time, so this thread must let go before another
// can take it.
void EglViewSurface::ReleaseThread() {
    if (m_Display != EGL_NO_DISPLAY && eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void EglViewSurface::TrimMemory(int level) {
    if (m_Context == EGL_NO_CONTEXT) return;
    // A level of TRIM_MEMORY_UI_HIDDEN or above frees the context even when the view has a window
    // and is not paused.
    const bool onShow = !m_Paused && m_Window && level < TRIM_MEMORY_UI_HIDDEN;
    if (onShow) return;  // the picture on show needs all it has
    Engine::Log::Info(fmt::format("Memory is short (trim level {}): the view's OpenGL ES context is freed with "
                                  "everything in it, and made again when the view is drawn next",
                                  level));
    // The drawing frees what it built while the context is still current, where it can be.
    bool freed = false;
    // m_ContextGone is called once either way: with true in here if the context can be made
    // current, otherwise with false after it has been destroyed.
    if (m_ContextGone) WithContext([&] {
        m_ContextGone(true);
        freed = true;
    });
    ReleaseContext();
    if (m_ContextGone && !freed) m_ContextGone(false);
}

// Runs work with the context current, or returns false without running it. It never makes a
// context.
bool EglViewSurface::WithContext(const std::function<void()>& work) {
    if (m_Context == EGL_NO_CONTEXT) return false;
    const EGLContext before = eglGetCurrentContext();
    const EGLSurface surface = m_Surface;
    if (before != m_Context || eglGetCurrentSurface(EGL_DRAW) != surface) {
        if (!eglMakeCurrent(m_Display, surface, surface, m_Context)) {
            eglGetError();  // without a surface, EGL may not make a context current
            return false;
        }
    }
    work();
    // A context that was not current before is let go again, leaving none current on this thread.
    if (before != m_Context) eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return true;
}

void EglViewSurface::ReleaseSurface() {
    if (m_Surface == EGL_NO_SURFACE) return;
    // EGL puts off destroying a surface that is still current, so it is unbound first; the context
    // is unbound with it.
    if (eglGetCurrentSurface(EGL_DRAW) == m_Surface)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(m_Display, m_Surface);
    m_Surface = EGL_NO_SURFACE;
}

void EglViewSurface::ReleaseContext() {
    ReleaseSurface();
    if (m_Context == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == m_Context) eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_Display, m_Context);
    m_Context = EGL_NO_CONTEXT;
}

// The system took the context (or it is no longer valid): nothing built in it is
// there any more.
void EglViewSurface::LoseContext() {
    Engine::Log::Error("The OpenGL ES context was lost; it is made again");
    ReleaseSurface();
    if (eglGetCurrentContext() == m_Context) eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_Display, m_Context);  // a lost context is still a handle to give back
    // Clears any error the calls above left, so that a later log line does not report it as its
    // own.
    eglGetError();
    m_Context = EGL_NO_CONTEXT;
    // Called last, with false: no GL object can be deleted any more, only forgotten.
    if (m_ContextGone) m_ContextGone(false);
}

}  // namespace Zephron::Jni
