#pragma once
// Reading PNG pictures back and measuring what they show, for the picture tests.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace PictureCheck {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A picture with rows from the top down.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    Rgba At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline Picture Load(const std::string& path) {
    Picture p;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

inline bool Near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Over the area [x0, x1) x [y0, y1) (rows from the top): the fraction of pixels that
// differ from the background by more than a little, and the number of different
// colours among them (in steps of 16 per channel).
struct Stats {
    double differing = 0.0;
    std::size_t colours = 0;
    // Rows (from the top) of the first and last differing pixel; -1 when none.
    int top = -1, bottom = -1;
};

inline Stats Measure(const Picture& p, int x0, int y0, int x1, int y1, const Rgba& background) {
    Stats s;
    std::set<int> colours;
    std::size_t count = 0, total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++total;
            const Rgba c = p.At(x, y);
            if (Near(c, background, 12)) continue;
            ++count;
            colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            if (s.top < 0) s.top = y;
            s.bottom = y;
        }
    }
    s.differing = total ? static_cast<double>(count) / static_cast<double>(total) : 0.0;
    s.colours = colours.size();
    return s;
}

}  // namespace PictureCheck
