/*
 * Looks up single pixels of a top-down RGBA picture, and fills such a picture from the framebuffer
 * by turning over the rows GL delivers.
 */
#include "platform/gl/Image.h"

#include <cstring>

#include "platform/gl/GlHeaders.h"

namespace Zephron {

glm::u8vec4 RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // The fields are public, so pixels may be shorter than the size promises; the pixel's last
    // byte is what gets checked.
    if (i + 3 >= pixels.size()) return glm::u8vec4(0);
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

RgbaImage ReadPixels(int width, int height) {
    RgbaImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    image.pixels.resize(row * static_cast<std::size_t>(height));
    // Keeps rows unpadded: an alignment of 8 would stretch a 12-byte row to 16 and overrun the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL gives the bottom row first: swap the rows in place.
    std::vector<std::uint8_t> spare(row);
    // With height 5, rows 0 and 4 swap, then 1 and 3; row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = &image.pixels[static_cast<std::size_t>(top) * row];
        std::uint8_t* b = &image.pixels[static_cast<std::size_t>(bottom) * row];
        std::memcpy(spare.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, spare.data(), row);
    }
    return image;
}

}  // namespace Zephron
