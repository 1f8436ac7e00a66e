#include "platform/jni/HostView.h"

#include "bridge/ARAPI.h"
#include "engine/app/World.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/LoadedScene.h"
#include "platform/gl/PictureAnswer.h"
#include "platform/jni/ViewerHost.h"

namespace Zephron::Jni {

HostView::HostView(EglPlatform platform) : m_Surface(std::move(platform)) {
    m_Surface.SetDraw([this](int width, int height) { DrawScene(width, height); },
                      [this](bool current) {
                          // Freed in its context while that is current; otherwise the
                          // context took every GL object with it, and freeing them is a no-op.
                          (void)current;
                          m_Renderer.reset();
                          m_RendererFailed = false;
                      });
}

HostView::~HostView() {
    m_Surface.WithContext([this] { m_Renderer.reset(); });
    m_Renderer.reset();
}

void HostView::Install(ViewerHost& viewer) {
    viewer.SetSurface(&m_Surface);
    const Engine::World::Scope scope(viewer.GetWorld());
    m_PictureRequests = ARAPI::OnRequestPictureEvent.SubscribeScoped(this, [this](int width, int height) {
        ARAPI::PictureResponse(
            PictureAnswer([this](RgbaImage& picture, std::string& error) { return TakePicture(picture, error); }, width,
                          height));
    });
}

void HostView::Uninstall(ViewerHost& viewer) {
    viewer.SetSurface(nullptr);
    m_PictureRequests.Cancel();
}

bool HostView::EnsureRenderer() {
    if (!m_Renderer && !m_RendererFailed) {
        auto renderer = std::make_unique<GlRenderer>();
        if (renderer->Init()) m_Renderer = std::move(renderer);
        else m_RendererFailed = true;  // logged by the renderer; frames show the background
    }
    return m_Renderer != nullptr;
}

void HostView::DrawScene(int width, int height) {
    if (EnsureRenderer()) DrawLoadedScene(*m_Renderer, width, height);
    else DrawBackground(width, height);
}

bool HostView::TakePicture(RgbaImage& picture, std::string& error) {
    bool taken = false;
    const bool current = m_Surface.WithContext([&] {
        if (!EnsureRenderer()) error = "the renderer could not be set up";
        else taken = TakeLoadedScenePicture(*m_Renderer, picture, error);
    });
    if (!current)
        error = m_Surface.Context() == EGL_NO_CONTEXT ? "the view has not been shown yet"
                                                      : "the view's context cannot be made current";
    return current && taken;
}

bool HostView::AttachWindow(ViewerHost& viewer, std::unique_ptr<ViewWindow> window) {
    // The task owns the window, even if it runs after this call gave up waiting; a
    // window that goes before it runs is not drawn into.
    auto held = std::make_shared<std::unique_ptr<ViewWindow>>(std::move(window));
    const std::uint64_t goings = m_Surface.WindowGoings();
    return viewer.OnFrameThread([this, held, goings] { m_Surface.SetWindow(std::move(*held), goings); });
}

void HostView::DetachWindow(ViewerHost& viewer) {
    m_Surface.WindowGoing();
    if (!viewer.OnFrameThread([this] { m_Surface.SetWindow(nullptr, 0); }))
        viewer.LogError("The frame thread did not let go of the window in time; nothing is drawn into it meanwhile");
}

}  // namespace Zephron::Jni
