/*
 * Connects the viewer to Android: log text goes to logcat, and a Java Surface becomes the window
 * that frames are drawn into. Install registers the view with the ViewerHost and makes it the
 * current SurfaceAttacher. Attach then wraps a Surface's native window and passes it to m_View,
 * and Detach has m_View drop it.
 */
#include "platform/jni/android/AndroidView.h"

#include <EGL/egl.h>
#include <android/log.h>
#include <android/native_window.h>
#include <android/native_window_jni.h>

#include <memory>

#include "engine/app/Log.h"
#include "platform/jni/ViewerHost.h"

namespace Zephron::Jni {

namespace {

constexpr const char* LOG_TAG = "Zephron";

// The window of the host's Surface; holds a reference to it while it lives.
class AndroidWindow : public ViewWindow {
public:
    explicit AndroidWindow(ANativeWindow* window) : m_Window(window) {}
    ~AndroidWindow() override { ANativeWindow_release(m_Window); }
    // A copy would release the same window reference twice.
    AndroidWindow(const AndroidWindow&) = delete;
    AndroidWindow& operator=(const AndroidWindow&) = delete;

    EGLSurface CreateSurface(EGLDisplay display, EGLConfig config) override {
        EGLint format = 0;
        // Zero width and height keep the window's own size; only its pixel format changes, to
        // match the config before EGL makes the surface.
        if (eglGetConfigAttrib(display, config, EGL_NATIVE_VISUAL_ID, &format))
            ANativeWindow_setBuffersGeometry(m_Window, 0, 0, format);
        return eglCreateWindowSurface(display, config, m_Window, nullptr);
    }
    const void* NativeWindow() const override { return m_Window; }

private:
    ANativeWindow* m_Window;
};

EglPlatform AndroidPlatform() {
    EglPlatform platform;
    platform.openDisplay = [] { return eglGetDisplay(EGL_DEFAULT_DISPLAY); };
    platform.surfaceType = EGL_WINDOW_BIT;
    return platform;
}

}  // namespace

AndroidView::AndroidView() : m_View(AndroidPlatform()) {}

AndroidView& AndroidView::Get() {
    // Never deleted, so the pointer given to SetCurrent stays valid until the process ends.
    static AndroidView* view = new AndroidView();
    return *view;
}

void AndroidView::Install() {
    Engine::Log::SetSink(ViewerHost::Get().GetWorld(), [](Engine::LogLevel level, const std::string& text) {
        // Every level but Info is written as an error.
        const int priority = level == Engine::LogLevel::Info ? ANDROID_LOG_INFO : ANDROID_LOG_ERROR;
        __android_log_write(priority, LOG_TAG, Engine::Log::OneLine(text).c_str());  // one record, one line
    });
    m_View.Install(ViewerHost::Get());
    SurfaceAttacher::SetCurrent(this);
}

bool AndroidView::Attach(JNIEnv* env, jobject surface) {
    // ANativeWindow_fromSurface acquires a reference, which the AndroidWindow below takes over and
    // releases.
    ANativeWindow* window = surface ? ANativeWindow_fromSurface(env, surface) : nullptr;
    if (!window) {
        ViewerHost::Get().LogError("The host's surface has no window to draw into");
        return false;
    }
    return m_View.AttachWindow(ViewerHost::Get(), std::make_unique<AndroidWindow>(window));
}

void AndroidView::Detach() { m_View.DetachWindow(ViewerHost::Get()); }

}  // namespace Zephron::Jni
