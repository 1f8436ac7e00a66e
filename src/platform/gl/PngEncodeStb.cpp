// The PNG encoder of the builds without libpng (the browser, the phone): stb's, in
// memory. The desktop's is in PngWriter.cpp.
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "engine/app/Log.h"
#include "platform/gl/Image.h"

namespace Zephron {

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool EncodePng(const RgbaImage& image, std::vector<std::uint8_t>& png) {
    png.clear();
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) return false;
    if (stbi_write_png_to_func(Append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4)) return true;
    Engine::Log::Error(fmt::format("Cannot encode a {}x{} picture", image.width, image.height));
    png.clear();
    return false;
}

}  // namespace Zephron
#endif
