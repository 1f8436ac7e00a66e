#pragma once
#include <jni.h>

#include <memory>

#include "platform/jni/android/EglWindowSurface.h"

namespace Zephron {
class GlRenderer;
}

namespace Zephron::Jni {

// What the viewer needs on Android: the log goes to logcat, and frames are drawn by the
// renderer into the host's window (the Surface of its SurfaceView).
class AndroidView {
public:
    static AndroidView& Get();  // lives for the process

    // At load: the logcat sink, and the window surface handed to the viewer.
    void Install();

    // From the host's surfaceCreated / surfaceChanged: draw into this Surface.
    bool AttachSurface(JNIEnv* env, jobject surface);
    // From surfaceDestroyed: stop using the window before the host's call returns.
    void DetachSurface();

private:
    void DrawScene(int width, int height);

    EglWindowSurface m_Surface;
    std::unique_ptr<GlRenderer> m_Renderer;
    bool m_RendererFailed = false;
};

}  // namespace Zephron::Jni
