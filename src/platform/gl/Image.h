#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Zephron {

// An RGBA picture, 8 bits per channel, rows from the top of the picture down
// (the order of image files), four bytes per pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    // The pixel in column x of row y counted from the top; zero outside the picture.
    glm::u8vec4 At(int x, int y) const;
    // The same with y counted from the bottom, as screen positions are.
    glm::u8vec4 AtScreen(int x, int yFromBottom) const { return At(x, height - 1 - yFromBottom); }
};

// Reads the colour buffer of the framebuffer bound for reading (the area from 0, 0)
// and turns it into top-down rows. Needs a current context.
RgbaImage ReadPixels(int width, int height);

// Writes an RGBA picture (top-down rows, width * height * 4 bytes) as a lossless PNG
// file, quickly (a 1080x1920 screen in a few tens of milliseconds). Not built for the phone.
// False, with an error log line, when the sizes do not match or the file cannot be
// written; `error` (when given) gets the reason, in the system's words where it has them
// ("cannot write out/a.png: No space left on device"). A regular file written in
// part is removed.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error = nullptr);
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr);
// The same PNG in memory (the bytes WritePng writes; where libpng is not built in, the
// browser and the phone, an encoder of their own); false, with an error log line,
// when the picture is empty or cannot be encoded.
bool EncodePng(const RgbaImage& image, std::vector<std::uint8_t>& png);

}  // namespace Zephron
