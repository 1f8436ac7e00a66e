#pragma once

namespace Zephron::Jni {

// A window surface that frames are drawn into (the host's window on Android; there is
// none in a desktop JVM, where the viewer runs headless). Every call comes from the
// thread running frames, between frames or inside one, never from two threads at once.
class FrameSurface {
public:
    virtual ~FrameSurface() = default;

    // Before a frame: applies window changes the host asked for; true when this frame can be drawn.
    virtual bool BeginFrame() = 0;
    // The render step of a frame that can be drawn.
    virtual void Draw() = 0;
    // After a frame that was drawn: presents it.
    virtual void EndFrame() = 0;
    // The host is paused: release the window surface; keep the scene and what can be kept.
    virtual void Pause() = 0;
    // The host resumes: make the window surface again when a window is attached.
    virtual void Resume() = 0;
    // The thread that ran frames stops doing so (the frame thread ends, or a stepped
    // frame is over): release what is bound to that thread, such as a current context.
    virtual void ReleaseThread() = 0;
    // The system asks for memory back, at one of Android's trim levels (between frames).
    virtual void TrimMemory(int level) { (void)level; }
};

}  // namespace Zephron::Jni
