/*
 * Keeps a framebuffer with colour and depth renderbuffers, and a second one with plain colour when
 * multisampling is on. Create builds them, Bind directs drawing to the first, and Read copies the
 * result out as a top-down picture. GL cannot read pixels straight from a multisampled
 * framebuffer, so Read resolves into the second one first. A nonzero m_DrawFbo marks the target as
 * valid, and a nonzero m_ResolveFbo as multisampled.
 */
#include "platform/gl/OffscreenTarget.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/Log.h"
#include "platform/gl/GlHeaders.h"

namespace Zephron {

bool OffscreenTarget::Create(int width, int height, int samples) {
    // Lets Create be called again for a new size; a call that fails leaves the target empty, not
    // with its old buffers.
    Release();
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        Engine::Log::Error(fmt::format("Offscreen picture size {}x{} is not possible", width, height));
        return false;
    }
    // Asking for 8 where the driver offers 4 gives 4; 1, 0 or a negative number gives 0, for which
    // GL allocates plain storage.
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    m_Width = width;
    m_Height = height;
    m_Samples = samples;

    glGenRenderbuffers(1, &m_ColorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_ColorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &m_DepthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthRb);
    // Depth only: the renderer needs no stencil, and clearing a combined depth and stencil
    // buffer's depth alone is a slow masked clear on software rasterisers.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &m_DrawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthRb);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // The resolve buffer has the same format and size as the drawn one, as a multisample blit
    // demands. It needs no depth.
    if (complete && samples > 0) {
        glGenRenderbuffers(1, &m_ResolveRb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ResolveRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &m_ResolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ResolveRb);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Engine::Log::Error(fmt::format("Offscreen framebuffer {}x{} with {} samples is incomplete", width, height, samples));
        Release();
        return false;
    }
    return true;
}

// Zeroed names make repeated calls harmless and turn IsValid false. The context must be current.
void OffscreenTarget::Release() {
    if (m_DrawFbo) glDeleteFramebuffers(1, &m_DrawFbo);
    if (m_ResolveFbo) glDeleteFramebuffers(1, &m_ResolveFbo);
    const GLuint rbs[] = {m_ColorRb, m_DepthRb, m_ResolveRb};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    m_DrawFbo = m_ResolveFbo = m_ColorRb = m_DepthRb = m_ResolveRb = 0;
    m_Width = m_Height = m_Samples = 0;
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
    glViewport(0, 0, m_Width, m_Height);
}

RgbaImage OffscreenTarget::Read() const {
    if (!IsValid()) return {};
    if (m_ResolveFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_DrawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFbo);
        // Resolving requires equal source and destination rectangles, so this blit cannot also
        // scale.
        glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // ReadPixels takes whatever is bound for reading, so the resolved buffer must replace the
        // multisampled one here.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ResolveFbo);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_DrawFbo);
    }
    RgbaImage image = ReadPixels(m_Width, m_Height);
    // Drawing can go on after a read, as the draw framebuffer is bound again for both uses; what
    // the caller had bound before is not restored.
    glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFbo);
    return image;
}

}  // namespace Zephron
