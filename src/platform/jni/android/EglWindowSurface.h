#pragma once
#include <EGL/egl.h>
#include <android/native_window.h>

#include <functional>

#include "platform/jni/FrameSurface.h"

namespace Zephron::Jni {

// The host's window as an EGL window surface with an OpenGL ES 3.0 context. The context
// outlives the window surface, so what the renderer built survives a pause: pause and
// the loss of the host's surface release only the window surface, and the next frame
// after a resume (or a new window) makes it again. Every call comes from the thread
// running frames (see FrameSurface); SetWindow too, through ViewerHost::OnFrameThread.
class EglWindowSurface : public FrameSurface {
public:
    // Draws a frame over (0, 0, width, height) with the context current.
    using DrawFunction = std::function<void(int width, int height)>;

    EglWindowSurface() = default;
    ~EglWindowSurface() override;
    EglWindowSurface(const EglWindowSurface&) = delete;
    EglWindowSurface& operator=(const EglWindowSurface&) = delete;

    // The drawing, and what to do when the context was lost with everything built in it
    // (called with no context current; the next draw comes with a new one).
    void SetDraw(DrawFunction draw, std::function<void()> contextLost);

    // Takes over a reference to the host's window (none: the window is gone).
    void SetWindow(ANativeWindow* window);

    bool BeginFrame() override;
    void Draw() override;
    void EndFrame() override;
    void Pause() override;
    void Resume() override;
    void ReleaseThread() override;

private:
    bool EnsureContext();
    bool EnsureSurface();
    void ReleaseSurface();
    void ReleaseContext();

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLConfig m_Config = nullptr;
    EGLContext m_Context = EGL_NO_CONTEXT;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    ANativeWindow* m_Window = nullptr;
    bool m_Paused = false;
    int m_Width = 0, m_Height = 0;
    DrawFunction m_Draw;
    std::function<void()> m_ContextLost;
};

}  // namespace Zephron::Jni
