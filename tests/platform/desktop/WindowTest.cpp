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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `zephron view` with the arguments under xvfb-run; its output is returned.
Result ViewUnderXvfb(const std::string& args, const fs::path& dir) {
    const fs::path log = dir / "view-output.txt";
    const std::string command = "timeout 180 xvfb-run -a -s '-screen 0 1600x1200x24' " + std::string(ZEPHRON_EXE) +
                                " view " + args + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = ReadText(log);
    return r;
}

TEST(WindowTest, TheWindowShowsTheAvatarBesideTheHostPanel) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0) << "xvfb-run is missing (tools/deps.sh installs it)";
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 360 640\ndt 0.1\nseconds 14\ndt 0.0166667\nshot window\ntap 180 320\nframes 3\n";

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

// Every message the viewer receives shows in the host panel, whoever sent it: the
// script's whole messages and its start/data/end calls as well as the host's own.
TEST(WindowTest, ThePanelRecordsScriptedMessages) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window-record";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 200 300\nframes 2\nsend 123\nstart 117\nend\n";
    const fs::path log = dir / "record.txt";
    const Result r = ViewUnderXvfb("--script " + (dir / "script.txt").string() + " --log " + log.string() + " --exit", dir);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string record = ReadText(log);
    for (const char* line : {"-> 113 NATIVE_SET_SCREEN_BOUNDS \"0;1\"", "-> 123 NATIVE_REQUEST_GET_PERFORMANCE \"\"",
                             "<- 19 ZEPHRON_GET_PERFORMANCE_RESPONSE", "-> 117 NATIVE_REQUEST_SELECTED_ORGAN \"\"",
                             "<- 16 ZEPHRON_SELECTED_ORGAN_RESPONSE \"14\" (none)"})
        EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
}

// A log that cannot be written when the window closes says why, and the exit status says it failed.
TEST(WindowTest, ALogThatCannotBeWrittenSaysWhyAndFails) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window-full-log";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 200 300\nframes 2\n";
    // The viewer's own status, printed inside xvfb-run (whose own cleanup can fail on a busy machine).
    const fs::path log = dir / "view-output.txt";
    const std::string command = "timeout 180 xvfb-run -a -s '-screen 0 1600x1200x24' sh -c '" + std::string(ZEPHRON_EXE) +
                                " view --script " + (dir / "script.txt").string() +
                                " --log /dev/full --exit; echo \"view exit status $?\"' >" + log.string() + " 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
    Result r;
    r.output = ReadText(log);
    EXPECT_NE(r.output.find("view exit status 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("zephron view: cannot write the host log to /dev/full: No space left on device"),
              std::string::npos)
        << r.output;
}

// In the window as on the phone: the selection tutorial flies to the heart and a tap
// in the middle of the view selects it and completes the tutorial.
TEST(WindowTest, ATapInTheWindowSelectsTheHeartOfTheTutorial) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window-select";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 360 640\ndt 0.1\nseconds 14\ndt 0.0166667\nsend 124 1;2\n"
                                         "seconds 1.5\ntap 180 320\nseconds 1\n";
    const fs::path log = dir / "record.txt";
    const Result r = ViewUnderXvfb("--script " + (dir / "script.txt").string() + " --log " + log.string() + " --exit", dir);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string record = ReadText(log);
    for (const char* line : {"<- 13 ZEPHRON_SELECT_ORGAN \"2\"", "<- 20 ZEPHRON_SELECTION_TUTORIAL_COMPLETE"})
        EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
}

// ./run with a display that cannot be opened plays the headless demo and says so.
TEST(WindowTest, RunFallsBackToTheHeadlessDemoWithoutAUsableDisplay) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "run-no-display";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string command = "cd " + dir.string() + " && DISPLAY=:4711 timeout 180 " + std::string(ZEPHRON_SOURCE_DIR) +
                                "/tools/show.sh " + std::string(ZEPHRON_EXE) + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream e(err), o(out);
    std::ostringstream es, os;
    es << e.rdbuf();
    os << o.rdbuf();
    EXPECT_EQ(WEXITSTATUS(status), 0) << es.str();
    EXPECT_NE(es.str().find("opening the viewer's window on display :4711"), std::string::npos) << es.str();
    EXPECT_NE(es.str().find("no window can be opened on display :4711, so the built-in demo host session plays "
                            "headless"),
              std::string::npos)
        << es.str();
    EXPECT_NE(os.str().find(R"("id":1,"kind":"host")"), std::string::npos) << "the demo's transcript";
    EXPECT_FALSE(PictureCheck::Load((dir / "out" / "demo" / "male.png").string()).Empty());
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

// The window records its session as it goes (the host's start-up replies, the
// script's touches and sends as the window delivered them, a minimised window's pause)
// and `zephron run --expect` finds the window's transcript again, frame for frame.
TEST(WindowTest, AWindowSessionRecordedReplaysHeadlessFrameForFrame) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / "window-recording";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "screen 360 640\nframes 20\nsend 113 0;1\ntouch down 0 100 300\n"
                                         "touch move 0 140 310\nframes 2\ntouch move 0 200 320\nframes 2\n"
                                         "touch up 0 200 320\ntap 180 320\nframes 5\nsend 110 2;oops\n"
                                         "pause\nframes 3\nresume\nsend 123\nframes 10\n";
    const fs::path recording = dir / "session.txt", transcript = dir / "transcript.json";
    const Result r = ViewUnderXvfb("--script " + (dir / "script.txt").string() + " --record " + recording.string() +
                                       " --transcript " + transcript.string() + " --exit",
                                   dir);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string recorded = ReadText(recording);
    EXPECT_EQ(recorded.rfind("# A Zephron session recorded on the window host", 0), 0u) << recorded;
    EXPECT_NE(recorded.find("\nsend 122 "), std::string::npos) << recorded;  // the window's own start-up reply
    EXPECT_NE(recorded.find("\npause\n"), std::string::npos) << recorded;

    const fs::path out = dir / "replay.txt";
    const std::string command = std::string(ZEPHRON_EXE) + " run --expect " + transcript.string() + " " +
                                recording.string() + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(out);
    EXPECT_NE(ReadText(out).find("The replay matches"), std::string::npos) << ReadText(out);
}

}  // namespace
#endif
