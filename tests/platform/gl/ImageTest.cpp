#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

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
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
}

TEST(WritePng, RefusesMismatchedSizesAndUnwritablePaths) {
    Engine::LogCapture log;
    EXPECT_FALSE(WritePng("/tmp/never.png", 4, 4, std::vector<std::uint8_t>(10)));
    EXPECT_FALSE(WritePng("/tmp/never.png", 0, 0, {}));
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, std::vector<std::uint8_t>(4)));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 3u);
}

TEST(RgbaImage, ReadsPixelsFromTheTopOrTheBottom) {
    RgbaImage image;
    image.width = 1;
    image.height = 2;
    image.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(image.At(0, 0), glm::u8vec4(1, 2, 3, 4));
    EXPECT_EQ(image.AtScreen(0, 0), glm::u8vec4(5, 6, 7, 8));
    EXPECT_EQ(image.At(1, 0), glm::u8vec4(0));
    EXPECT_EQ(image.At(0, -1), glm::u8vec4(0));
}
