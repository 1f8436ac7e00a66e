#pragma once
#include "platform/gl/GlRenderer.h"

namespace Engine {
class Scene;
}

namespace Zephron {

// The view of the scene's main camera over a picture of the given size; a scene
// without a camera component is seen from its "Main Camera" object, or from the
// usual place in front of the avatar.
RenderView MainCameraView(const Engine::Scene& scene, int width, int height);

// Draws the loaded scene, as the main camera sees it, over (0, 0, width, height) of
// the bound framebuffer; with no scene loaded, only the background. The one way the
// window, the offscreen pictures and the phone draw a frame.
void DrawLoadedScene(GlRenderer& renderer, int width, int height);

}  // namespace Zephron
