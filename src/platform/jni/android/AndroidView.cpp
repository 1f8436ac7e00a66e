#include "platform/jni/android/AndroidView.h"

#include <android/log.h>
#include <android/native_window_jni.h>

#include <glm/glm.hpp>

#include "engine/app/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/LoadedScene.h"
#include "platform/jni/ViewerHost.h"

namespace Zephron::Jni {

namespace {

constexpr const char* LOG_TAG = "Zephron";

}  // namespace

AndroidView& AndroidView::Get() {
    static AndroidView* view = new AndroidView();
    return *view;
}

void AndroidView::Install() {
    Engine::Log::SetSink(ViewerHost::Get().GetWorld(), [](Engine::LogLevel level, const std::string& text) {
        const int priority = level == Engine::LogLevel::Info ? ANDROID_LOG_INFO : ANDROID_LOG_ERROR;
        __android_log_write(priority, LOG_TAG, Engine::Log::OneLine(text).c_str());  // one record, one line
    });
    m_Surface.SetDraw([this](int width, int height) { DrawScene(width, height); },
                      [this] {
                          // The context and every GL object in it are gone: build anew in the next one.
                          m_Renderer.reset();
                          m_RendererFailed = false;
                      });
    ViewerHost::Get().SetSurface(&m_Surface);
}

void AndroidView::DrawScene(int width, int height) {
    if (!m_Renderer && !m_RendererFailed) {
        auto renderer = std::make_unique<GlRenderer>();
        if (renderer->Init()) m_Renderer = std::move(renderer);
        else m_RendererFailed = true;  // logged by the renderer; frames show the background
    }
    if (!m_Renderer) {
        const RenderView empty;
        glViewport(0, 0, width, height);
        glClearColor(empty.background.r, empty.background.g, empty.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    DrawLoadedScene(*m_Renderer, width, height);
}

bool AndroidView::AttachSurface(JNIEnv* env, jobject surface) {
    ANativeWindow* window = surface ? ANativeWindow_fromSurface(env, surface) : nullptr;
    if (!window) {
        Engine::Log::Error("The host's surface has no window to draw into");
        return false;
    }
    // The task owns the window's reference, even if it runs after this call gave up waiting.
    return ViewerHost::Get().OnFrameThread([this, window] { m_Surface.SetWindow(window); });
}

void AndroidView::DetachSurface() {
    if (!ViewerHost::Get().OnFrameThread([this] { m_Surface.SetWindow(nullptr); }))
        Engine::Log::Error("The frame thread did not let go of the window in time");
}

}  // namespace Zephron::Jni
