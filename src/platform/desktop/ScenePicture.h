#pragma once
#include <memory>
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/gl/LoadedScene.h"
#include "platform/gl/Image.h"

namespace Engine {
class Scene;
}

namespace Zephron {

class OffscreenContext;
class OffscreenTarget;


// Pictures of the loaded scene without a window: an offscreen context, the renderer
// and a multisampled target the size of the screen (made anew when the screen size
// changes).
class OffscreenPictures {
public:
    // None, with an error log line, when there is no GL context to be had.
    static std::unique_ptr<OffscreenPictures> Create(int samples = 4);
    ~OffscreenPictures();

    // Draws the loaded scene at the screen's size and reads the picture.
    bool Take(RgbaImage& picture, std::string& error);
    // The same, written to a PNG file.
    bool Write(const std::string& path, std::string& error);

    const std::string& RendererName() const;

private:
    OffscreenPictures() = default;

    std::unique_ptr<OffscreenContext> m_Context;
    std::unique_ptr<GlRenderer> m_Renderer;
    std::unique_ptr<OffscreenTarget> m_Target;
    int m_Samples = 4;
};

}  // namespace Zephron
