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
#include "platform/jni/ViewerHost.h"

namespace Zephron::Jni {

namespace {

constexpr const char* LOG_TAG = "Zephron";
constexpr float FIELD_OF_VIEW = 60.0f;  // the desktop viewer's, until the camera carries its own

// The view of the scene's main camera, as the desktop viewer draws it.
RenderView MainCameraView(int width, int height) {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (Engine::SceneObject* camera = Engine::SceneManager::FindObject("Main Camera")) {
        const auto& t = camera->GetTransform();
        const glm::vec3 eye = t.Position();
        return RenderView::LookAt(eye, eye + t.Forward(), FIELD_OF_VIEW, aspect, 0.05f, 100.0f, t.Up());
    }
    return RenderView::LookAt({0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, FIELD_OF_VIEW, aspect);
}

}  // namespace

AndroidView& AndroidView::Get() {
    static AndroidView* view = new AndroidView();
    return *view;
}

void AndroidView::Install() {
    Engine::Log::SetSink([](Engine::LogLevel level, const std::string& text) {
        const int priority = level == Engine::LogLevel::Info ? ANDROID_LOG_INFO : ANDROID_LOG_ERROR;
        __android_log_write(priority, LOG_TAG, text.c_str());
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
    Engine::Scene* scene = Engine::SceneManager::Current();
    if (!m_Renderer || !scene) {
        const RenderView empty;
        glViewport(0, 0, width, height);
        glClearColor(empty.background.r, empty.background.g, empty.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    m_Renderer->Render(*scene, MainCameraView(width, height), width, height);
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
