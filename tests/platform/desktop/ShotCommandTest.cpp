#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PictureCheck.h"
#include "platform/desktop/ShotCommand.h"

using namespace Zephron;
namespace fs = std::filesystem;

namespace {

// A fresh directory under the build tree for one test's pictures.
fs::path PictureDir(const std::string& name) {
    fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / name;
    fs::remove_all(dir);
    return dir;
}

// The avatar stands in the middle of the picture: a plausible part of the frame
// differs from the background in the corner, in many colours, and it reaches from
// near the top to near the bottom.
void ExpectAvatar(const PictureCheck::Picture& p) {
    ASSERT_FALSE(p.Empty());
    const PictureCheck::Rgba background = p.At(1, 1);
    const auto whole = PictureCheck::Measure(p, 0, 0, p.width, p.height, background);
    EXPECT_GT(whole.differing, 0.03) << "hardly anything drawn";
    EXPECT_LT(whole.differing, 0.85) << "the body should not fill the whole frame";
    EXPECT_GT(whole.colours, 8u) << "one flat colour";
    EXPECT_LT(whole.top, p.height / 4);
    EXPECT_GT(whole.bottom, p.height * 3 / 4);
    // More of it in the middle third than at the sides.
    const auto middle = PictureCheck::Measure(p, p.width / 3, 0, 2 * p.width / 3, p.height, background);
    const auto left = PictureCheck::Measure(p, 0, 0, p.width / 6, p.height, background);
    EXPECT_GT(middle.differing, left.differing);
}

// Runs zephron; its output goes to a file of the running test's own (the tests run as
// processes side by side).
int Exe(const std::string& args, std::string* output = nullptr) {
    const std::string out = (fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" /
                             (std::string("exe-output-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                                .string();
    fs::create_directories(fs::path(out).parent_path());
    const int status = std::system((std::string(ZEPHRON_EXE) + " " + args + " >" + out + " 2>&1").c_str());
    if (output) {
        std::ifstream in(out);
        std::ostringstream s;
        s << in.rdbuf();
        *output = s.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every session plays in a viewer of its own: the start-up is announced again.
class ShotCommandTest : public ::testing::Test {
protected:
};

TEST_F(ShotCommandTest, WritesAPictureOfTheScreenForEachShotLine) {
    const fs::path dir = PictureDir("two-shots") / "made" / "on demand";
    std::ostringstream out, err;
    const int status =
        PlayForPictures(ParseScript("screen 180 320\ndt 0.1\nseconds 14\nshot front\nframes 2\nshot again\n"),
                        {dir.string(), OutputFormat::Json, 4}, out, err);
    EXPECT_EQ(status, 0) << err.str();
    for (const char* name : {"front", "again"}) {
        SCOPED_TRACE(name);
        const PictureCheck::Picture p = PictureCheck::Load((dir / (std::string(name) + ".png")).string());
        EXPECT_EQ(p.width, 180);
        EXPECT_EQ(p.height, 320);
        ExpectAvatar(p);
        EXPECT_NE(out.str().find("\"wrote " + (dir / name).string() + ".png\""), std::string::npos) << out.str();
    }
}

// The pictures' host is a typical one: it answers the start-up with the screen band
// and the visibility map, which the viewer takes without complaint.
TEST_F(ShotCommandTest, TheHostAnswersTheStartup) {
    std::ostringstream out, err;
    ASSERT_EQ(PlayForPictures(ParseScript("frames 3\n"), {PictureDir("startup").string(), OutputFormat::Json, 0},
                              out, err),
              0)
        << err.str();
    const std::string t = out.str();
    const auto startup = t.find("\"id\":1,\"kind\":\"host\"");
    const auto bounds = t.find("New avatar bounds message received");
    const auto visibility = t.find("Set organ visibility message received");
    ASSERT_NE(startup, std::string::npos) << t;
    EXPECT_NE(bounds, std::string::npos) << t;
    EXPECT_NE(visibility, std::string::npos) << t;
    EXPECT_LT(startup, bounds);
    EXPECT_EQ(t.find("Param error"), std::string::npos) << t;
}

TEST_F(ShotCommandTest, APictureDirectoryThatCannotBeMadeIsAnError) {
    const fs::path dir = PictureDir("blocked");
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "not a directory";
    std::ostringstream out, err;
    EXPECT_EQ(PlayForPictures(ParseScript("shot a\n"), {(dir / "file").string(), OutputFormat::Json, 0}, out, err), 1);
    EXPECT_NE(err.str().find("cannot make the picture directory"), std::string::npos) << err.str();
}

// The demo promises only what the viewer does: each of its pictures shows something
// the picture before it does not (a feature that did nothing would repeat it).
TEST_F(ShotCommandTest, EveryDemoPictureShowsSomethingNew) {
    const fs::path dir = PictureDir("demo");
    const auto script = ParseScript(PictureDemoScript());
    std::vector<std::string> names;
    for (const auto& line : script)
        if (line.kind == ScriptLine::Kind::Shot) names.push_back(line.text);
    ASSERT_GE(names.size(), 4u);
    std::ostringstream out, err;
    ASSERT_EQ(PlayForPictures(script, {dir.string(), OutputFormat::Json, 0}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().find(R"("level":"error")"), std::string::npos) << out.str();
    PictureCheck::Picture previous;
    for (const std::string& name : names) {
        const PictureCheck::Picture p = PictureCheck::Load((dir / (name + ".png")).string());
        ASSERT_FALSE(p.Empty()) << name;
        if (!previous.Empty()) {
            ASSERT_EQ(p.rgba.size(), previous.rgba.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < p.rgba.size(); i += 4)
                differing += std::abs(p.rgba[i] - previous.rgba[i]) + std::abs(p.rgba[i + 1] - previous.rgba[i + 1]) +
                                 std::abs(p.rgba[i + 2] - previous.rgba[i + 2]) >
                             24;
            EXPECT_GT(static_cast<double>(differing) / static_cast<double>(p.rgba.size() / 4), 0.005) << name;
        }
        previous = p;
    }
}

TEST_F(ShotCommandTest, TheCommandLine) {
    const fs::path dir = PictureDir("command-line");
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 90 160\nframes 2\nshot tiny\n";
    std::string output;
    EXPECT_EQ(Exe("shot " + (dir / "script.txt").string() + " --out " + (dir / "pics").string() + " --format text",
                  &output),
              0)
        << output;
    const PictureCheck::Picture p = PictureCheck::Load((dir / "pics" / "tiny.png").string());
    EXPECT_EQ(p.width, 90);
    EXPECT_EQ(p.height, 160);
    EXPECT_NE(output.find("wrote " + (dir / "pics" / "tiny.png").string()), std::string::npos) << output;

    const std::vector<std::pair<std::string, int>> cases = {
        {"shot", 2},                                       // neither a script nor --demo
        {"shot --demo " + (dir / "script.txt").string(), 2},  // both
        {"shot " + (dir / "missing.txt").string(), 1},
        {"shot " + (dir / "script.txt").string() + " --samples x", 2},
        {"view --size 0 10", 2},
        {"fly", 2},
    };
    for (const auto& [args, expected] : cases) EXPECT_EQ(Exe(args, &output), expected) << args << "\n" << output;

    EXPECT_EQ(Exe("help", &output), 0);
    EXPECT_NE(output.find(" view"), std::string::npos);
    EXPECT_NE(output.find(" shot"), std::string::npos);
}

TEST_F(ShotCommandTest, AMalformedScriptNamesItsLine) {
    const fs::path dir = PictureDir("malformed");
    fs::create_directories(dir);
    std::ofstream(dir / "bad.txt") << "frames 2\nshot ../up\n";
    std::string output;
    EXPECT_EQ(Exe("shot " + (dir / "bad.txt").string() + " --out " + dir.string(), &output), 1);
    EXPECT_NE(output.find("line 2"), std::string::npos) << output;
}

}  // namespace
