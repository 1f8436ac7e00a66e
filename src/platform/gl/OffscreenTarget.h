#pragma once
#include "platform/gl/Image.h"

namespace Zephron {

// A framebuffer to draw pictures into: colour and depth, optionally multisampled
// (the samples are resolved by a blit into a plain colour buffer before reading).
// Create, use and destroy it while the same context is current.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget() { Release(); }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // samples 0 or 1: no multisampling; more are limited to what the driver offers.
    bool Create(int width, int height, int samples = 4);
    void Release();

    // Binds the target for drawing, with a viewport over all of it.
    void Bind() const;
    // Resolves the samples and reads the picture.
    RgbaImage Read() const;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Samples() const { return m_Samples; }
    bool IsValid() const { return m_DrawFbo != 0; }

private:
    int m_Width = 0, m_Height = 0, m_Samples = 0;
    unsigned m_DrawFbo = 0, m_ColorRb = 0, m_DepthRb = 0;
    unsigned m_ResolveFbo = 0, m_ResolveRb = 0;  // only with multisampling
};

}  // namespace Zephron
