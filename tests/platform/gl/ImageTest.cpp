#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STBI_NO_SIMD  // the tests are built unoptimised
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/app/Log.h"
#include "platform/gl/Image.h"

using namespace Zephron;

TEST(WritePng, WritesAPngFile) {
    const std::string path = std::string(ZEPHRON_BINARY_DIR) + "/write_png_test.png";
    RgbaImage image;
    image.width = 3;
    image.height = 2;
    image.pixels.assign(3 * 2 * 4, 200);
    ASSERT_TRUE(WritePng(path, image));
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG signature starts with a non-text byte and has the letters after it, so the comparison
    // skips the first character.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
}

// Every byte comes back as it was, read by an independent decoder: noise (nothing to
// compress), flat runs with a few odd pixels, opaque screens (stored without alpha)
// and ones with see-through pixels, one-pixel and one-row pictures, and widths that
// are no multiple of anything handy.
TEST(WritePng, IsLossless) {
    // The fixed seed makes each run draw the same bytes. The generators share this one sequence by
    // reference, so reordering the cases changes their pixels.
    std::mt19937 random(16);
    auto noise = [&](std::size_t) { return static_cast<std::uint8_t>(random() & 0xFF); };
    auto screen = [&](std::size_t i) {
        // Every fourth byte is alpha. Both conditions meet at bytes 3, 391 and so on, one pixel in
        // 97, so even the 64-pixel picture has a see-through pixel, its first.
        if (i % 4 == 3) return static_cast<std::uint8_t>(i % 97 == 3 ? 128 : 255);
        // Colour is a flat 30, 31 or 32 that changes every 4000 bytes (1000 pixels), with up to 8
        // random bytes at the start of each 1013.
        return static_cast<std::uint8_t>(i % 1013 < 8 ? random() & 0xFF : 30 + (i / 4000) % 3);
    };
    auto opaqueScreen = [&](std::size_t i) { return i % 4 == 3 ? std::uint8_t(255) : screen(i); };
    struct Case {
        int width, height;
        std::function<std::uint8_t(std::size_t)> byte;
        // The channel count expected in the file itself: 3 where every alpha is 255, otherwise 4.
        int storedChannels;
    };
    const Case cases[] = {{1, 1, noise, 4},          {257, 1, noise, 4},
                          {1, 64, screen, 4},        {33, 17, noise, 4},
                          {301, 203, screen, 4},     {1080, 96, opaqueScreen, 3},
                          {7, 5, opaqueScreen, 3},   {64, 64, [](std::size_t) { return std::uint8_t(0); }, 4}};
    const std::string path = std::string(ZEPHRON_BINARY_DIR) + "/write_png_lossless.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{}", c.width, c.height));
        RgbaImage image;
        image.width = c.width;
        image.height = c.height;
        image.pixels.resize(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = c.byte(i);
        ASSERT_TRUE(WritePng(path, image));
        int w = 0, h = 0, channels = 0;
        // The last argument asks for four channels whatever the file holds, with alpha filled in
        // as 255, so the buffer compares directly with the source; `channels` still reports the
        // file's own count.
        stbi_uc* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(read, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(channels, c.storedChannels);
        EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), read));
        stbi_image_free(read);
    }
    std::filesystem::remove(path);
}

TEST(WritePng, RefusesMismatchedSizesAndUnwritablePaths) {
    Engine::LogCapture log;
    // A 4 by 4 picture needs 64 bytes, not 10.
    EXPECT_FALSE(WritePng("/tmp/never.png", 4, 4, std::vector<std::uint8_t>(10)));
    // Zero bytes do match a 0 by 0 picture, so this one is refused for its empty size.
    EXPECT_FALSE(WritePng("/tmp/never.png", 0, 0, {}));
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, std::vector<std::uint8_t>(4)));
    // Counted before the calls below, which log errors too.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 3u);
    // The reason, in the system's words: a missing folder, a full device (found when the file is closed).
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, std::vector<std::uint8_t>(4), &error));
    EXPECT_EQ(error, "cannot write /nonexistent-dir/x.png: No such file or directory");
    EXPECT_FALSE(WritePng("/dev/full", 64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 7), &error));
    EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
    EXPECT_TRUE(log.Contains("Cannot write picture /dev/full: No space left on device"));
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

TEST(RgbaImage, ReadsPixelsFromTheTopOrTheBottom) {
    RgbaImage image;
    image.width = 1;
    image.height = 2;
    // Rows are stored top first, so bytes 5 to 8 are the bottom pixel, the one AtScreen finds at y
    // 0.
    image.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(image.At(0, 0), glm::u8vec4(1, 2, 3, 4));
    EXPECT_EQ(image.AtScreen(0, 0), glm::u8vec4(5, 6, 7, 8));
    // Coordinates outside the picture, past the width or negative, give a zero pixel.
    EXPECT_EQ(image.At(1, 0), glm::u8vec4(0));
    EXPECT_EQ(image.At(0, -1), glm::u8vec4(0));
}
