#pragma once
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/gl/Image.h"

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

// Clears (0, 0, width, height) of the bound framebuffer to the background: what a view
// shows with nothing to draw.
void DrawBackground(int width, int height);

// A picture of the loaded scene at the screen's size, drawn offscreen (multisampled)
// with the context current; false with the reason when it cannot be drawn. The
// framebuffer bound after is the default one. The picture a host's request answers.
bool TakeLoadedScenePicture(GlRenderer& renderer, RgbaImage& picture, std::string& error);

}  // namespace Zephron
