// The pictures the host asks for: the screen's picture fitted to the size asked for
// (checked against a plain area average), and base64.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/gl/PictureAnswer.h"

namespace {

using Zephron::RgbaImage;

// The generator is passed by reference, so successive pictures continue one sequence and differ.
RgbaImage Random(int w, int h, std::mt19937& random) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (auto& b : image.pixels) b = static_cast<std::uint8_t>(random() % 256);
    return image;
}

// The plain reference: the middle of the screen with the picture's shape, and each
// picture pixel the average of the screen area it covers, in doubles.
double Reference(const RgbaImage& s, int w, int h, int x, int y, int channel) {
    double cw = s.width, ch = s.height;
    // Cuts the longer side so that the remaining area has the picture's shape. For a 36x64 screen
    // and a 100x100 picture, 1 is greater than 0.5625, so the height becomes 36 and oy is 14.
    if (static_cast<double>(w) / h > cw / ch) ch = cw * h / w;
    else cw = ch * w / h;
    const double ox = (s.width - cw) / 2, oy = (s.height - ch) / 2;
    // The screen rectangle under one picture pixel, with fractional edges: 4 by 4 screen pixels
    // for 36x64 to 9x16, but only 0.36 by 0.36 when that screen is enlarged to 100x100.
    const double x0 = ox + x * cw / w, x1 = ox + (x + 1) * cw / w, y0 = oy + y * ch / h, y1 = oy + (y + 1) * ch / h;
    double sum = 0, area = 0;
    for (int sy = static_cast<int>(std::floor(y0)); sy < std::ceil(y1); ++sy)
        for (int sx = static_cast<int>(std::floor(x0)); sx < std::ceil(x1); ++sx) {
            // The weight is the part of this screen pixel that lies inside the rectangle, so
            // pixels cut by an edge count partially.
            const double a = (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx)) *
                             (std::min<double>(y1, sy + 1) - std::max<double>(y0, sy));
            if (a <= 0) continue;
            // Rounding can push an edge just past the screen, and the loop would then visit a
            // column or row that does not exist; clamping keeps the index inside.
            const int cx = std::clamp(sx, 0, s.width - 1), cy = std::clamp(sy, 0, s.height - 1);
            sum += a * s.pixels[(static_cast<std::size_t>(cy) * s.width + cx) * 4 + channel];
            area += a;
        }
    return sum / area;
}

TEST(FitPictureTest, IsTheAreaAverageOfTheMiddleOfTheScreenInTheShapeAskedFor) {
    std::mt19937 random(40);
    // Screen width and height, then picture width and height. The cases shrink, keep and enlarge,
    // and cut from the sides as well as from top and bottom.
    const int sizes[][4] = {{36, 64, 9, 16}, {36, 64, 36, 64}, {36, 64, 100, 100}, {37, 61, 16, 50},
                            {20, 20, 53, 17}, {64, 36, 16, 16}, {5, 7, 31, 29},   {90, 160, 89, 161}};
    for (const auto& size : sizes) {
        const RgbaImage screen = Random(size[0], size[1], random);
        const RgbaImage picture = Zephron::FitPicture(screen, size[2], size[3]);
        ASSERT_EQ(picture.width, size[2]);
        ASSERT_EQ(picture.height, size[3]);
        // The result is whole bytes while the reference is a double, so rounding alone may differ
        // by 0.5; the tolerance leaves a further 0.01 for arithmetic.
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4 + c],
                                Reference(screen, size[2], size[3], x, y, c), 0.51)
                        << size[0] << "x" << size[1] << " to " << size[2] << "x" << size[3] << " at " << x << "," << y;
    }
}

TEST(FitPictureTest, TheScreensOwnSizeIsThePictureItself) {
    std::mt19937 random(41);
    const RgbaImage screen = Random(33, 17, random);
    // Equality is exact here, stricter than the tolerance above.
    EXPECT_EQ(Zephron::FitPicture(screen, 33, 17).pixels, screen.pixels);
    // An empty screen gives an empty picture, not a blank one of 16x16.
    EXPECT_TRUE(Zephron::FitPicture(RgbaImage{}, 16, 16).Empty());
}

TEST(Base64Test, EncodesTheStandardAlphabetWithPadding) {
    const auto b = [](std::string text) { return Zephron::Base64(std::vector<std::uint8_t>(text.begin(), text.end())); };
    EXPECT_EQ(b(""), "");
    // One leftover byte gives two characters and two padding signs, two leftover bytes give three
    // and one, and a full group of three needs none.
    EXPECT_EQ(b("f"), "Zg==");
    EXPECT_EQ(b("fo"), "Zm8=");
    EXPECT_EQ(b("foo"), "Zm9v");
    EXPECT_EQ(b("foobar"), "Zm9vYmFy");
    // These 24 bits split into 62, 63, 62, 63, the two alphabet entries that are neither letters
    // nor digits, which the texts above do not reach.
    EXPECT_EQ(Zephron::Base64({0xFB, 0xFF, 0xBF}), "+/+/");
}

}  // namespace
