#pragma once
#include <memory>
#include <string>

#include "engine/app/Event.h"
#include "platform/gl/Image.h"
#include "platform/jni/EglViewSurface.h"

namespace Zephron {
class GlRenderer;
}

namespace Zephron::Jni {

class ViewerHost;

// The host's view as the viewer draws into it: the EGL surface over the view's window,
// and the renderer that draws the loaded scene there. The renderer is made at the
// first frame drawn, and made again after its context went (lost, or freed to give
// memory back); the scene itself is never touched by that. The host's picture
// requests are answered with the scene as the view shows it.
class HostView {
public:
    explicit HostView(EglPlatform platform);
    ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    // Hands the surface to the viewer, before the viewer is created, and answers the
    // viewer's picture requests from then on, until Uninstall.
    void Install(ViewerHost& viewer);
    // Takes the surface back from the viewer, which answers picture requests no more
    // (before the viewer is created again).
    void Uninstall(ViewerHost& viewer);

    // From the host's thread (surfaceCreated, surfaceChanged): frames draw into this
    // window from the next one on. False when the frame thread did not take it up in
    // time (it does after its current frame).
    bool AttachWindow(ViewerHost& viewer, std::unique_ptr<ViewWindow> window);
    // From surfaceDestroyed: once this returns, no frame draws into the window.
    void DetachWindow(ViewerHost& viewer);

    EglViewSurface& Surface() { return m_Surface; }

    // A picture of the loaded scene at the screen's size, on the frame thread; false
    // with the reason when there is no context yet (no window was ever attached) or
    // no renderer.
    bool TakePicture(RgbaImage& picture, std::string& error);

private:
    void DrawScene(int width, int height);
    // Makes the renderer in the current context when there is none; false when it failed.
    bool EnsureRenderer();

    EglViewSurface m_Surface;
    std::unique_ptr<GlRenderer> m_Renderer;
    bool m_RendererFailed = false;
    Engine::Subscription m_PictureRequests;
};

}  // namespace Zephron::Jni
