// The desktop viewer in a real window, under a virtual X display. Built as its own
// program (tests_window, label "window") by cmake/desktop.cmake.
#ifdef ZEPHRON_WINDOW_TEST
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PictureCheck.h"

namespace fs = std::filesystem;

namespace {

// Width of the host panel beside the viewer, in pixels (no scaling under Xvfb).
constexpr int PANEL_WIDTH = 460;

struct Result {
    int status = -1;
    std::string output;
};

// Runs `zephron view` with the arguments under xvfb-run; its output is returned.
Result ViewUnderXvfb(const std::string& args, const fs::path& dir) {
    const fs::path log = dir / "view-output.txt";
    const std::string command = "timeout 180 xvfb-run -a -s '-screen 0 1600x1200x24' " + std::string(ZEPHRON_EXE) +
                                " view " + args + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::ostringstream s;
    s << in.rdbuf();
    r.output = s.str();
    return r;
}

TEST(WindowTest, TheWindowShowsTheAvatarBesideTheHostPanel) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing (tools/deps.sh installs it)";
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 360 640\nframes 12\nshot window\ntap 180 320\nframes 3\n";

    const Result r = ViewUnderXvfb("--script " + (dir / "script.txt").string() + " --out " + dir.string() + " --exit", dir);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("wrote " + (dir / "window.png").string()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the script has ended"), std::string::npos) << r.output;

    const PictureCheck::Picture p = PictureCheck::Load((dir / "window.png").string());
    ASSERT_FALSE(p.Empty()) << r.output;
    EXPECT_EQ(p.width, 360 + PANEL_WIDTH);
    EXPECT_EQ(p.height, 640);

    // The viewer's part: the avatar in the middle, many colours, top to bottom.
    const PictureCheck::Rgba background = p.At(1, 1);
    const auto viewer = PictureCheck::Measure(p, 0, 0, 360, p.height, background);
    EXPECT_GT(viewer.differing, 0.03) << "no avatar in the window";
    EXPECT_LT(viewer.differing, 0.85);
    EXPECT_GT(viewer.colours, 8u);
    EXPECT_LT(viewer.top, p.height / 4);
    EXPECT_GT(viewer.bottom, p.height * 3 / 4);
    const auto middle = PictureCheck::Measure(p, 120, 0, 240, p.height, background);
    const auto side = PictureCheck::Measure(p, 0, 0, 60, p.height, background);
    EXPECT_GT(middle.differing, side.differing);

    // The panel's part holds text and controls, not the viewer's background.
    const PictureCheck::Rgba panelBackground = p.At(360 + PANEL_WIDTH / 2, p.height - 2);
    const auto panel = PictureCheck::Measure(p, 360, 0, p.width, p.height, panelBackground);
    EXPECT_GT(panel.differing, 0.05);
    EXPECT_GT(panel.colours, 4u);
}

TEST(WindowTest, AScriptThatCannotBeReadStopsBeforeTheWindow) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window-bad";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "bad.txt") << "frames 2\nfly\n";
    const Result r = ViewUnderXvfb("--script " + (dir / "bad.txt").string() + " --exit", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
}

}  // namespace
#endif
