#pragma once
#include <EGL/egl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/jni/FrameSurface.h"

namespace Zephron::Jni {

// A window of the host's view that frames are drawn into, as EGL sees it: Android's
// window of a SurfaceView, or a pbuffer of a given size in the tests.
class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Makes the EGL surface that draws into the window; EGL_NO_SURFACE when it cannot.
    virtual EGLSurface CreateSurface(EGLDisplay display, EGLConfig config) = 0;
    // The platform's window behind it, if any: handed over again (its size changed),
    // the same window keeps its surface, which follows it.
    virtual const void* NativeWindow() const { return nullptr; }
};

// How EGL is reached: the display to open, and the kind of surface its windows need
// (EGL_WINDOW_BIT for Android's windows, EGL_PBUFFER_BIT for pbuffers).
struct EglPlatform {
    std::function<EGLDisplay()> openDisplay;
    EGLint surfaceType = EGL_WINDOW_BIT;
};

// The host's view as an EGL window surface with an OpenGL ES 3.0 context.
//
// The context outlives the window surface, so what the renderer built survives a
// pause and a lost window: those release only the window surface, and the next frame
// with a window and no pause makes it again. A lost context (the system took it, as a
// phone may while the app is in the background) is noticed when it is next made
// current or presented: the drawing is told to forget what it built, and the next frame
// makes a new context. A trim-memory call while nothing is on show frees the context
// with everything in it.
//
// Every call comes from the thread running frames (see FrameSurface); SetWindow too,
// through ViewerHost::OnFrameThread. WindowGoing alone comes from the host's thread.
class EglViewSurface : public FrameSurface {
public:
    // Draws a frame over (0, 0, width, height) with the context current.
    using DrawFunction = std::function<void(int width, int height)>;

    // Android's trim level from which the view is no longer on show.
    static constexpr int TRIM_MEMORY_UI_HIDDEN = 20;

    explicit EglViewSurface(EglPlatform platform);
    ~EglViewSurface() override;
    EglViewSurface(const EglViewSurface&) = delete;
    EglViewSurface& operator=(const EglViewSurface&) = delete;

    // The drawing, and what to do when the context goes with everything built in it:
    // `current` says whether it is still current (free what was built) or already gone
    // (forget it). The next draw comes with a new context.
    void SetDraw(DrawFunction draw, std::function<void(bool current)> contextGone);

    // The window to draw into from the next frame on (none: the window is gone).
    // `goingsBefore` is WindowGoings() when the host handed the window over: a window
    // that went after that is not drawn into.
    void SetWindow(std::unique_ptr<ViewWindow> window, std::uint64_t goingsBefore);
    // From the host's thread, when its window is about to be destroyed: no frame draws
    // into it from the moment this returns (a draw under way is waited for), even
    // while the frame thread has not yet taken up the change.
    void WindowGoing();
    // How many times a window went (any thread).
    std::uint64_t WindowGoings();

    bool BeginFrame() override;
    void Draw() override;
    void EndFrame() override;
    void Pause() override;
    void Resume() override;
    void ReleaseThread() override;
    void TrimMemory(int level) override;

    // Runs work with the context current (on the window surface when there is one, on
    // none otherwise), and makes nothing current again after, unless it was before.
    // False when there is no context.
    bool WithContext(const std::function<void()>& work);

    // For checks: the EGL objects now, the size drawn and the frames drawn so far.
    EGLDisplay Display() const { return m_Display; }
    EGLContext Context() const { return m_Context; }
    bool HasWindow() const { return m_Window != nullptr; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::uint64_t FramesDrawn() const { return m_FramesDrawn; }
    std::uint64_t ContextsMade() const { return m_ContextsMade; }

private:
    bool EnsureContext();
    bool EnsureSurface();
    bool MakeCurrent();
    void ReleaseSurface();
    void ReleaseContext();
    void LoseContext();

    EglPlatform m_Platform;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLConfig m_Config = nullptr;
    EGLContext m_Context = EGL_NO_CONTEXT;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    std::unique_ptr<ViewWindow> m_Window;
    bool m_Paused = false;
    bool m_Drawing = false;  // the frame under way was drawn
    int m_Width = 0, m_Height = 0;
    std::uint64_t m_FramesDrawn = 0;
    std::uint64_t m_ContextsMade = 0;
    DrawFunction m_Draw;
    std::function<void(bool current)> m_ContextGone;

    // Held while the window surface is made current, drawn into or presented; guards
    // m_WindowGone and m_Goings.
    std::mutex m_DrawMutex;
    bool m_WindowGone = false;  // the host's window is going or gone: not drawn into
    std::uint64_t m_Goings = 0;
};

}  // namespace Zephron::Jni
