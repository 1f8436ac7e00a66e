// The demo pictures with the built-in avatar exported and read back (`zephron shot --demo
// --avatar MALE,FEMALE`, from GLB files and from .gltf files with their buffers beside
// them) are the built-in avatar's pictures: no channel of any pixel may differ by more
// than rounding (one step of 255). As made, they are the same to the byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PictureCheck.h"
#include "platform/desktop/ShotCommand.h"
#include "scenes/avatar/AvatarExport.h"

using namespace Zephron;
namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "avatar-round-trip" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The largest difference of one channel between two pictures of one size, and how many
// pixels differ at all.
struct Difference {
    int largest = 0;
    std::size_t pixels = 0;
};

Difference Compare(const PictureCheck::Picture& a, const PictureCheck::Picture& b) {
    Difference d;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        d.largest = std::max(d.largest, most);
        d.pixels += most > 0 ? 1 : 0;
    }
    return d;
}

TEST(AvatarRoundTripPicture, TheExportedAvatarDrawsTheDemoPicturesOfTheBuiltInOne) {
    const fs::path files = FreshDir("files");
    std::vector<std::string> written;
    std::string error;
    for (const char* name : {"male.glb", "female.glb", "male.gltf", "female.gltf"})
        ASSERT_TRUE(ExportAvatar(name[0] == 'm' ? AvatarGender::Male : AvatarGender::Female, (files / name).string(),
                                 written, error))
            << error;

    const auto script = ParseScript(PictureDemoScript());
    std::vector<std::string> names;
    for (const auto& line : script)
        if (line.kind == ScriptLine::Kind::Shot) names.push_back(line.text);
    ASSERT_GE(names.size(), 4u);
    const auto play = [&](const std::string& dir, const AvatarSource::Files& avatar) {
        ShotOptions options;
        options.outDirectory = dir;
        options.avatar = avatar;
        std::ostringstream out, err;
        EXPECT_EQ(PlayForPictures(script, options, out, err), 0) << err.str();
        EXPECT_EQ(out.str().find(R"("level":"error")"), std::string::npos) << out.str();
    };
    const fs::path builtIn = FreshDir("built-in");
    play(builtIn.string(), {});
    for (const char* kind : {"glb", "gltf"}) {
        SCOPED_TRACE(kind);
        const fs::path dir = FreshDir(kind);
        play(dir.string(), {(files / (std::string("male.") + kind)).string(), (files / (std::string("female.") + kind)).string()});
        for (const std::string& name : names) {
            const PictureCheck::Picture a = PictureCheck::Load((builtIn / (name + ".png")).string());
            const PictureCheck::Picture b = PictureCheck::Load((dir / (name + ".png")).string());
            ASSERT_FALSE(a.Empty()) << name;
            ASSERT_EQ(a.width, b.width) << name;
            ASSERT_EQ(a.height, b.height) << name;
            const Difference d = Compare(a, b);
            EXPECT_LE(d.largest, 1) << name << ": " << d.pixels << " pixels differ";
        }
    }
}

}  // namespace
