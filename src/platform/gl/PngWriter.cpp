// PNG pictures (files, and the pictures sent to the host) through libpng, tuned for
// speed: every row is stored as its difference from the row above and the result is
// deflated with run-length matches only. Screen pictures are mostly runs of one
// background colour, so this is several times faster than full compression at a
// similar size, and still lossless. A picture that is opaque all over is stored
// without its alpha channel (every reader gives it back as fully opaque), which saves
// a quarter of the work.
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <png.h>
#include <zlib.h>

#include "engine/app/Log.h"
#include "platform/gl/Image.h"

namespace Zephron {
namespace {

// Where libpng's error and warning texts go; the first error is kept for the log.
struct PngErrors {
    char text[160] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
    if (auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png)))
        std::snprintf(errors->text, sizeof errors->text, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool Opaque(const std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 0xFF) return false;
    return true;
}

// Appends what libpng writes to a byte list.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Encodes the picture into `out`; no objects with destructors live here, since
// libpng's errors return by a long jump. False with the reason in errors.
bool Encode(std::vector<std::uint8_t>* out, int width, int height, const std::uint8_t* rgba, bool opaque, png_bytep* rows,
            PngErrors& errors) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_buffer_size(png, 1u << 16);
    png_write_info(png, info);
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the rows keep their alpha bytes
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * stride);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Matches(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

bool EncodePng(const RgbaImage& image, std::vector<std::uint8_t>& png) {
    png.clear();
    if (!Matches(image.width, image.height, image.pixels)) return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    PngErrors errors;
    if (Encode(&png, image.width, image.height, image.pixels.data(), Opaque(image.pixels), rows.data(), errors))
        return true;
    Engine::Log::Error(fmt::format("Cannot encode a picture: {}", errors.text));
    png.clear();
    return false;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
    const auto fail = [&](const std::string& reason) {
        Engine::Log::Error(fmt::format("Cannot write picture {}: {}", path, reason));
        if (error) *error = fmt::format("cannot write {}: {}", path, reason);
        return false;
    };
    if (!Matches(width, height, rgba))
        return fail(fmt::format("{}x{} does not match {} bytes", width, height, rgba.size()));
    // The same bytes as a picture sent to the host.
    std::vector<std::uint8_t> png;
    png.reserve(rgba.size() / 8);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    PngErrors errors;
    if (!Encode(&png, width, height, rgba.data(), Opaque(rgba), rows.data(), errors))
        return fail(errors.text[0] ? errors.text : "the picture could not be encoded");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(std::strerror(errno));
    errno = 0;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeErrno = errno;
    // Whatever the buffer still holds is written now; a full disk shows here at the latest.
    const bool flushed = written && std::fflush(file) == 0;
    const int flushErrno = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    if (!written || !flushed || !closed) {
        // A picture written in part is removed, but never what is no regular file
        // (a device such as /dev/full, or a link to one).
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
        const int why = !written ? writeErrno : !flushed ? flushErrno : closeErrno;
        return fail(why != 0 ? std::strerror(why) : "the file could not be written");
    }
    return true;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
    return WritePng(path, image.width, image.height, image.pixels, error);
}

}  // namespace Zephron
