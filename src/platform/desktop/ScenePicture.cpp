/*
 * Draws the loaded scene into an offscreen GL target and gives back its pixels, or has them
 * written as a PNG. Create makes the context before the renderer, and leaves the target without a
 * size until Take knows the screen's. Take makes the context current each time, since GL calls go
 * to whichever context the thread has current.
 */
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

// ---- OffscreenPictures ----

std::unique_ptr<OffscreenPictures> OffscreenPictures::Create(int samples) {
    auto context = OffscreenContext::Create();
    if (!context) return nullptr;
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init()) {
        Engine::Log::Error("The renderer could not be set up for pictures");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<OffscreenPictures> pictures(new OffscreenPictures());
    pictures->m_Context = std::move(context);
    pictures->m_Renderer = std::move(renderer);
    pictures->m_Target = std::make_unique<OffscreenTarget>();
    pictures->m_Samples = samples;
    return pictures;
}

// The members' own destruction would also take the target and renderer before the context, but
// without making it current first.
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
    // A 720x1280 target serves every picture until the screen changes, say to 1280x720; then it is
    // released and made again.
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
    // When no picture could be taken, WritePng is not reached and the reason from Take is passed
    // on.
    if (!Take(picture, error)) return false;
    return WritePng(path, picture, &error);
}

}  // namespace Zephron
