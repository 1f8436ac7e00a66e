/*
 * Picks a view for the scene that SceneManager currently holds and draws it with a GlRenderer,
 * into whatever framebuffer is bound or into an offscreen target that is read back as a picture.
 * TakeLoadedScenePicture binds its target first and then goes through DrawLoadedScene, so both
 * ways share the choice of camera and the background fallback. The drawing functions need a
 * current GL context.
 */
#include "platform/gl/LoadedScene.h"

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/Camera.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/OffscreenTarget.h"

namespace Zephron {

namespace {
constexpr float DEFAULT_FIELD_OF_VIEW = 60.0f;
}

RenderView MainCameraView(const Engine::Scene&, int width, int height) {
    // The picture's size shapes only the two fallback views below; a camera component gives its
    // view without it.
    if (Engine::Camera* camera = Engine::Camera::Main()) return RenderView::FromCamera(*camera);
    // A scene without a camera component: a camera of the usual kind at the main camera's object.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (Engine::SceneObject* camera = Engine::SceneManager::FindObject("Main Camera")) {
        const auto& t = camera->GetTransform();
        const glm::vec3 eye = t.Position();
        // LookAt wants a point to look at, so forward is added to the eye; passing the object's
        // own up keeps its roll.
        return RenderView::LookAt(eye, eye + t.Forward(), DEFAULT_FIELD_OF_VIEW, aspect, 0.05f, 100.0f, t.Up());
    }
    return RenderView::LookAt({0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, DEFAULT_FIELD_OF_VIEW, aspect);
}

void DrawLoadedScene(GlRenderer& renderer, int width, int height) {
    Engine::Scene* scene = Engine::SceneManager::Current();
    if (!scene) {
        DrawBackground(width, height);
        return;
    }
    renderer.Render(*scene, MainCameraView(*scene, width, height), width, height);
}

void DrawBackground(int width, int height) {
    const RenderView empty;
    glViewport(0, 0, width, height);
    glClearColor(empty.background.r, empty.background.g, empty.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool TakeLoadedScenePicture(GlRenderer& renderer, RgbaImage& picture, std::string& error) {
    const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
    OffscreenTarget target;
    if (!target.Create(width, height, 4)) {
        error = fmt::format("no {}x{} picture can be drawn", width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    target.Bind();
    DrawLoadedScene(renderer, width, height);
    // Has to come before Release, since Read resolves the samples from the target's own buffers.
    picture = target.Read();
    target.Release();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (picture.Empty()) error = "the picture could not be read";
    return !picture.Empty();
}

}  // namespace Zephron
