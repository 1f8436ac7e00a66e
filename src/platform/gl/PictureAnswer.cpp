/*
 * Turns a picture of the screen into text for the host: cropped and scaled, encoded as PNG, then
 * written as base64. PictureAnswer runs these steps in order and gives empty text when one fails.
 * FitPicture scales each axis by itself: Cover works out the weights per axis, the rows are
 * blended into a float buffer, and that buffer's columns become the final bytes.
 */
#include "platform/gl/PictureAnswer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"

namespace Zephron {

namespace {

// How much each source index covers one target index when `count` source cells
// starting at `offset` are spread over `size` target cells: per target cell its first
// source cell and the weights of the cells it covers (summing to 1).
struct Coverage {
    // Both lists are indexed by target cell t; weights[t][k] belongs to source cell first[t] + k.
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

// For 3 source cells over 2 target cells from offset 0, step is 1.5: target 0 starts at cell 0
// with weights 2/3 and 1/3, target 1 at cell 1 with 1/3 and 2/3. The size must be above 0.
Coverage Cover(double offset, double count, int size) {
    Coverage c;
    c.first.resize(static_cast<std::size_t>(size));
    c.weights.resize(static_cast<std::size_t>(size));
    const double step = count / size;
    for (int t = 0; t < size; ++t) {
        const double a = offset + t * step, b = a + step;
        const int i0 = static_cast<int>(std::floor(a));
        // Takes at least one source cell, so that no target cell is left without weights.
        const int i1 = std::max(i0 + 1, static_cast<int>(std::ceil(b)));
        c.first[static_cast<std::size_t>(t)] = i0;
        auto& w = c.weights[static_cast<std::size_t>(t)];
        // The weight is the part of [a, b) lying inside cell i, as a share of step.
        for (int i = i0; i < i1; ++i) w.push_back(static_cast<float>((std::min<double>(b, i + 1) - std::max<double>(a, i)) / step));
    }
    return c;
}

}  // namespace

RgbaImage FitPicture(const RgbaImage& screen, int width, int height) {
    if (screen.Empty() || width <= 0 || height <= 0) return {};
    if (screen.width == width && screen.height == height) return screen;
    // The middle of the screen with the picture's shape.
    const double target = static_cast<double>(width) / height;
    // One side stays whole and the other shrinks. A 1080x1920 screen fitted to 400x400 keeps its
    // width and is cropped to 1080 rows, starting at row 420.
    double cropWidth = screen.width, cropHeight = screen.height;
    if (target > cropWidth / cropHeight) cropHeight = cropWidth / target;
    else cropWidth = cropHeight * target;
    const Coverage xs = Cover((screen.width - cropWidth) * 0.5, cropWidth, width);
    const Coverage ys = Cover((screen.height - cropHeight) * 0.5, cropHeight, height);

    // Rows first, then columns.
    const int rowsUsed = screen.height;
    // Floats, so that rounding happens once, at the end. Rows outside the crop are kept too, which
    // lets ys index this buffer by screen row.
    std::vector<float> across(static_cast<std::size_t>(width) * rowsUsed * 4, 0.0f);
    for (int y = 0; y < rowsUsed; ++y)
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            const auto& w = xs.weights[static_cast<std::size_t>(x)];
            for (std::size_t k = 0; k < w.size(); ++k) {
                // Rounding in the crop can push a cell just past the edge; the clamp keeps the
                // read inside the picture.
                const int sx = std::clamp(xs.first[static_cast<std::size_t>(x)] + static_cast<int>(k), 0, screen.width - 1);
                const std::uint8_t* p = &screen.pixels[(static_cast<std::size_t>(y) * screen.width + sx) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += w[k] * p[c];
            }
            float* out = &across[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) out[c] = sum[c];
        }
    RgbaImage picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto& w = ys.weights[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < w.size(); ++k) {
                const int sy = std::clamp(ys.first[static_cast<std::size_t>(y)] + static_cast<int>(k), 0, rowsUsed - 1);
                const float* p = &across[(static_cast<std::size_t>(sy) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += w[k] * p[c];
            }
            std::uint8_t* out = &picture.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // Float weights may sum to slightly more than 1, so the rounded value is limited
            // before it is narrowed to a byte.
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
    return picture;
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indices from the top: 77, 97, 110 gives
        // "TWFu".
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
    }
    // One or two bytes are left over; the missing bits count as zero. 77 alone gives "TQ==", 77
    // and 97 give "TWE=".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += two ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string PictureAnswer(const TakeScreenPicture& take, int width, int height) {
    RgbaImage screen;
    std::string error;
    // An empty function is caught before the call, which would throw; error then stays empty and
    // the log says "no renderer".
    if (!take || !take(screen, error)) {
        Engine::Log::Error("No picture can be drawn: " + (error.empty() ? std::string("no renderer") : error));
        return {};
    }
    std::vector<std::uint8_t> png;
    // A width or height of 0 or less also ends here, as FitPicture then returns an empty picture
    // that EncodePng refuses.
    if (!EncodePng(FitPicture(screen, width, height), png)) {
        Engine::Log::Error("No picture can be drawn: the picture could not be encoded");
        return {};
    }
    return Base64(png);
}

}  // namespace Zephron
