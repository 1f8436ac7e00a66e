#include "platform/desktop/ScenePicture.h"

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/Camera.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"

namespace Zephron {

namespace {
constexpr float DEFAULT_FIELD_OF_VIEW = 60.0f;
}

RenderView MainCameraView(const Engine::Scene&, int width, int height) {
    if (Engine::Camera* camera = Engine::Camera::Main()) return RenderView::FromCamera(*camera);
    // A scene without a camera component: a camera of the usual kind at the main camera's object.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (Engine::SceneObject* camera = Engine::SceneManager::FindObject("Main Camera")) {
        const auto& t = camera->GetTransform();
        const glm::vec3 eye = t.Position();
        return RenderView::LookAt(eye, eye + t.Forward(), DEFAULT_FIELD_OF_VIEW, aspect, 0.05f, 100.0f, t.Up());
    }
    return RenderView::LookAt({0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, DEFAULT_FIELD_OF_VIEW, aspect);
}

void DrawLoadedScene(GlRenderer& renderer, int width, int height) {
    Engine::Scene* scene = Engine::SceneManager::Current();
    if (!scene) {
        const RenderView empty;
        glViewport(0, 0, width, height);
        glClearColor(empty.background.r, empty.background.g, empty.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    renderer.Render(*scene, MainCameraView(*scene, width, height), width, height);
}

// ---- OffscreenPictures ----

std::unique_ptr<OffscreenPictures> OffscreenPictures::Create(int samples) {
    auto context = OffscreenContext::Create();
    if (!context) return nullptr;
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init()) {
        Engine::Log::Error("The renderer could not be set up for pictures");
        return nullptr;
    }
    std::unique_ptr<OffscreenPictures> pictures(new OffscreenPictures());
    pictures->m_Context = std::move(context);
    pictures->m_Renderer = std::move(renderer);
    pictures->m_Target = std::make_unique<OffscreenTarget>();
    pictures->m_Samples = samples;
    return pictures;
}

OffscreenPictures::~OffscreenPictures() {
    // GL objects go while their context is still current.
    if (m_Context && m_Context->MakeCurrent()) {
        m_Target.reset();
        m_Renderer.reset();
    }
}

const std::string& OffscreenPictures::RendererName() const { return m_Context->RendererName(); }

bool OffscreenPictures::Take(RgbaImage& picture, std::string& error) {
    if (!m_Context->MakeCurrent()) {
        error = "the offscreen context cannot be made current";
        return false;
    }
    const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
    if (!m_Target->IsValid() || m_Target->Width() != width || m_Target->Height() != height) {
        m_Target->Release();
        if (!m_Target->Create(width, height, m_Samples)) {
            error = fmt::format("no {}x{} picture can be drawn", width, height);
            return false;
        }
    }
    m_Target->Bind();
    DrawLoadedScene(*m_Renderer, width, height);
    picture = m_Target->Read();
    if (picture.Empty()) {
        error = "the picture could not be read";
        return false;
    }
    return true;
}

bool OffscreenPictures::Write(const std::string& path, std::string& error) {
    RgbaImage picture;
    if (!Take(picture, error)) return false;
    if (!WritePng(path, picture)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Zephron
