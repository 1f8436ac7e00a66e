#pragma once
#include <jni.h>

#include "platform/jni/HostView.h"
#include "platform/jni/SurfaceAttacher.h"

namespace Zephron::Jni {

// What the viewer needs on Android: the log goes to logcat, and frames are drawn by the
// renderer into the host's window (the Surface of its SurfaceView).
class AndroidView : public SurfaceAttacher {
public:
    static AndroidView& Get();  // lives for the process

    // At load: the logcat sink, and the view's surface handed to the viewer.
    void Install();

    // From the host's surfaceCreated / surfaceChanged: draw into this Surface.
    bool Attach(JNIEnv* env, jobject surface) override;
    // From surfaceDestroyed: nothing draws into the window once this returns.
    void Detach() override;

private:
    AndroidView();

    HostView m_View;
};

}  // namespace Zephron::Jni
