// Pictures through the host's messages, offscreen with the renderer: ZEPHRON_PICTURE
// is the PNG a `shot` line writes of the same frame, fitted to the size asked for;
// and a view state restored in a fresh viewer draws the same picture as the one it
// was captured from.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PictureCheck.h"
#include "platform/desktop/ShotCommand.h"

using namespace Zephron;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> FromBase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0) continue;
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        if ((count += 6) >= 8) out.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
    }
    return out;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Played {
    std::vector<nlohmann::json> lines;
    std::vector<std::string> Sent(int id) const {
        std::vector<std::string> out;
        for (const auto& j : lines)
            if (j["kind"] == "host" && j["id"] == id) out.push_back(j["param"].is_null() ? "" : j["param"].get<std::string>());
        return out;
    }
};

Played Play(const std::string& script, const fs::path& dir) {
    std::ostringstream out, err;
    const int status = PlayForPictures(ParseScript(script), {dir.string(), OutputFormat::Json, 4}, out, err);
    EXPECT_EQ(status, 0) << err.str();
    Played played;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') played.lines.push_back(nlohmann::json::parse(line));
    return played;
}

fs::path PictureDir(const std::string& name) {
    fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / name;
    fs::remove_all(dir);
    return dir;
}

PictureCheck::Picture Decode(const std::vector<std::uint8_t>& png) {
    PictureCheck::Picture p;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &p.width, &p.height, &channels, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

TEST(ViewPictureTest, APictureOfTheViewIsThePngAShotWritesOfTheSameFrame) {
    const fs::path dir = PictureDir("view-picture");
    const Played played = Play("screen 360 640\ndt 0.1\nseconds 14\nsend 140 360;640\nshot same\nframes 1\n"
                               "send 140 90;160\nsend 140 200;100\nframes 1\n",
                               dir);
    const std::vector<std::string> pictures = played.Sent(40);
    ASSERT_EQ(pictures.size(), 3u);
    const std::vector<std::uint8_t> png = FromBase64(pictures[0]);
    EXPECT_EQ(png, FileBytes(dir / "same.png"));
    const PictureCheck::Picture whole = Decode(png);
    EXPECT_EQ(whole.width, 360);
    EXPECT_EQ(whole.height, 640);
    const PictureCheck::Picture small = Decode(FromBase64(pictures[1]));
    EXPECT_EQ(small.width, 90);
    EXPECT_EQ(small.height, 160);
    // A quarter of the size: each pixel the average of sixteen of the whole picture.
    for (const auto& [x, y] : {std::pair{45, 80}, {10, 150}, {60, 30}}) {
        double sum = 0;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) sum += whole.At(4 * x + dx, 4 * y + dy).g;
        EXPECT_NEAR(small.At(x, y).g, sum / 16, 1.0) << x << "," << y;
    }
    const PictureCheck::Picture wide = Decode(FromBase64(pictures[2]));
    EXPECT_EQ(wide.width, 200);
    EXPECT_EQ(wide.height, 100);
}

// A short session: the intro, the host's colours and hidden structures, a focus that
// selects a muscle with the x-ray on.
const std::string kSession = "screen 270 480\nseconds 13\n"
                             "send 115 5:00FF00\nsend 134 Biceps_Brachii_L:0000FF;Heart:FF0000\n"
                             "send 135 Skull:0;Triceps_Brachii_L:0\nsend 137 0.5\n"
                             "send 133 Biceps_Brachii_L;2;0.5\nseconds 2\n";

TEST(ViewPictureTest, ARestoredViewDrawsThePictureItWasCapturedFrom) {
    const fs::path dir = PictureDir("view-state-picture");
    // The frame-rate read-out settles within three seconds of a start.
    const Played first = Play(kSession + "send 130\nseconds 3\nshot captured\n", dir);
    const std::vector<std::string> states = first.Sent(30);
    ASSERT_EQ(states.size(), 1u);
    const Played fresh = Play("screen 270 480\nframes 3\nsend 131 " + states[0] + "\nseconds 3\nshot restored\n", dir);
    EXPECT_EQ(fresh.Sent(31), std::vector<std::string>{"0"});
    const PictureCheck::Picture a = PictureCheck::Load((dir / "captured.png").string());
    const PictureCheck::Picture b = PictureCheck::Load((dir / "restored.png").string());
    ASSERT_FALSE(a.Empty());
    EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
