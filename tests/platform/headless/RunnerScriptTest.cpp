// End to end: host sessions played by the headless runner against the built-in
// scenes, compared as the JSON lines of the host calls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/scene/SceneManager.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace {

struct HostLine {
    int id;
    std::optional<std::string> param;
    friend bool operator==(const HostLine& a, const HostLine& b) { return a.id == b.id && a.param == b.param; }
    friend std::ostream& operator<<(std::ostream& o, const HostLine& h) {
        return o << h.id << ":" << (h.param ? *h.param : "(none)");
    }
};

std::vector<HostLine> HostLines(const std::string& output, std::vector<std::string>* errors = nullptr) {
    std::vector<HostLine> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '{') continue;
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["kind"] == "host")
            out.push_back({j["id"].get<int>(), j["param"].is_null() ? std::nullopt
                                                                     : std::optional<std::string>(j["param"].get<std::string>())});
        if (errors && j["kind"] == "log" && j["level"] != "info") errors->push_back(j["text"].get<std::string>());
    }
    return out;
}

// Plays a script in a viewer of its own, as a fresh process would.
std::string Play(const std::string& script) {
    std::ostringstream out;
    {
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Play(Zephron::ParseScript(script));
    }
    return out.str();
}

const std::optional<std::string> kNone;
// The description of the view a fresh viewer starts with.
const HostLine kOrgans{42, "Male, organs."};

TEST(RunnerScriptTest, HostSessionsOfTheAppShell) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<HostLine> expected;
    };
    // The first sentence about the view comes with the start-up; a reset that changes
    // what is seen says so, one that changes nothing says nothing.
    const HostLine organs = kOrgans;
    const std::vector<Case> cases = {
        {"start-up", "frames 30\n", {{1, kNone}, organs, {41, kNone}}},
        {"reset", "frames 2\nsend 119\nframes 3\n",
         {{1, kNone}, organs, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}}},
        {"two resets", "send 119\nframes 3\nsend 119\nframes 3\n",
         {{1, kNone}, organs, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}}},
        {"two resets in one frame", "send 119\nsend 119\nframes 6\n",
         {{1, kNone}, organs, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}}},
        {"AR scene and back", "load 1\nframes 2\nload 0\nframes 2\n",
         {{1, kNone}, organs, {41, kNone}, {11, kNone}, {12, kNone}}},
        {"reset in the AR scene", "load 1\nframes 2\nsend 119\nframes 3\n",
         {{1, kNone}, organs, {41, kNone}, {11, kNone}, {12, kNone}, {1, kNone}, {41, kNone}}},
        // The reset empties the layer selection's subscribers; the reloaded scene alone
        // answers afterwards, once per request, and follows the next selection.
        {"layers across a reset",
         "frames 2\nsend 111 1\nframes 2\nsend 118\nframes 1\nsend 119\nframes 3\n"
         "send 118\nframes 1\nsend 111 2\nframes 2\nsend 118\nframes 1\n",
         {{1, kNone}, organs, {41, kNone}, {42, "Male, skeleton."}, {17, "1"}, {12, kNone}, {1, kNone}, organs,
          {41, kNone}, {17, "0"}, {42, "Male, superficial muscles."}, {17, "2"}}},
        {"performance in the first second", "send 123\nframes 1\n", {{1, kNone}, organs, {41, kNone}, {19, "60;0;0"}}},
        {"avatar hidden and shown", "send 121 0\nframes 1\nsend 121 1\nframes 1\n",
         {{1, kNone}, organs, {41, kNone}, {42, "Avatar hidden."}, {18, "0"}, organs, {18, "1"}}},
        {"AR button and colours need no answer", "send 120 1\nsend 115 2:FF0000\nsend 116\nsend 101 RED\nframes 3\n",
         {{1, kNone}, organs, {41, kNone}}},
    };
    for (const Case& c : cases) {
        const std::string output = Play(c.script);
        std::vector<std::string> errors;
        EXPECT_EQ(HostLines(output, &errors), c.expected) << c.name << "\n" << output;
        EXPECT_TRUE(errors.empty()) << c.name << ": " << (errors.empty() ? "" : errors.front());
    }
}

// The two tutorials as a host runs them: the selection tutorial flies to the heart and
// completes on a tap at the middle of the screen, the host's deselect closes the
// selection, and the zoom tutorial completes on a pinch from the default view.
TEST(RunnerScriptTest, TheTutorialsAsAHostRunsThem) {
    std::string script =
        "frames 2\nsend 113 0;1\nsend 122 0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1\nseconds 13\n"
        "send 124 1;2\nseconds 1.5\ntap 540 960\nseconds 1.5\n"
        "send 112\nseconds 1.5\nsend 110 14;0;0\nframes 5\n"
        "send 125 1\nframes 2\ntouch down 0 500 960\ntouch down 1 580 960\nframes 2\n";
    for (int k = 1; k <= 10; ++k)
        script += "touch move 0 " + std::to_string(500 - 45 * k) + " 960\ntouch move 1 " + std::to_string(580 + 45 * k) +
                  " 960\nframes 1\n";
    script += "touch up 0 50 960\ntouch up 1 1030 960\nframes 5\n";
    const std::string output = Play(script);
    std::vector<std::string> errors;
    std::vector<HostLine> lines = HostLines(output, &errors);
    // Where the camera came to rest is not what this session is about.
    std::erase_if(lines, [](const HostLine& h) { return h.id == 39; });
    EXPECT_EQ(lines, (std::vector<HostLine>{{1, kNone},
                                             {42, "Male, organs."},
                                             {41, kNone},  // the first frame
                                             {42, "Male, organs. Tutorial: tap the heart."},
                                             {10, "0"},   // the camera reached the heart
                                             {42, "Male, organs. Close-up of the heart. Tutorial: tap the heart."},
                                             {13, "2"},   // the tap selected it
                                             {20, kNone},  // and completed the tutorial
                                             {34, "Heart"},  // a tap selected a structure
                                             {42, "Male, organs. Heart selected."},
                                             {10, "0"},   // the selection's own glide
                                             {14, kNone},  // the host's deselect
                                             {42, "Male, organs."},
                                             {10, "0"},   // back to the whole body
                                             {42, "Male, organs. Tutorial: pinch to zoom."},
                                             {21, kNone},
                                             {42, "Male, organs."}}))
        << output;
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Host calls on a script's last lines are delivered, and what the viewer answers
// reaches the host, however few frames follow them.
TEST(RunnerScriptTest, TheLastLinesAreDeliveredAndAnswered) {
    const std::vector<std::pair<std::string, std::vector<HostLine>>> cases = {
        {"send 123", {{1, kNone}, kOrgans, {41, kNone}, {19, "60;0;0"}}},
        {"send 123\n# a comment last\n\n", {{1, kNone}, kOrgans, {41, kNone}, {19, "60;0;0"}}},
        {"frames 2\nstart 117\nend", {{1, kNone}, kOrgans, {41, kNone}, {16, "14"}}},
        {"frames 2\nsend 119", {{1, kNone}, kOrgans, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}}},
        {"frames 2\nsend 119\nframes 1", {{1, kNone}, kOrgans, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone}}},
        {"load 1", {{1, kNone}, kOrgans, {41, kNone}, {11, kNone}}},
    };
    for (const auto& [script, expected] : cases) {
        const std::string output = Play(script);
        EXPECT_EQ(HostLines(output), expected) << script << "\n" << output;
    }
}

TEST(RunnerScriptTest, PerformanceFiguresAfterSteadyFrames) {
    const std::string output = Play("dt 0.02\nseconds 5\nsend 123\nframes 1\n");
    const auto lines = HostLines(output);
    ASSERT_EQ(lines.size(), 4u) << output;
    EXPECT_EQ(lines[3].id, 19);
    ASSERT_TRUE(lines[3].param.has_value());
    EXPECT_EQ(lines[3].param->rfind("50;50;", 0), 0u) << *lines[3].param;
    EXPECT_NE(output.find("Performance result: minFPS:50 maxFPS:50 average:"), std::string::npos);
}

// `inspect counts` tells what is alive; a reset gives back the same counts.
TEST(RunnerScriptTest, CountsOfWhatIsAlive) {
    const std::string output = Play("frames 300\nsend 119\nframes 4\ninspect counts\nsend 119\nframes 4\ninspect counts\n");
    std::vector<nlohmann::json> counts;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        nlohmann::json j = nlohmann::json::parse(line);
        if (j["kind"] == "inspect" && j["what"] == "counts") counts.push_back(j);
    }
    ASSERT_EQ(counts.size(), 2u) << output;
    for (const char* key : {"sceneObjects", "components", "engineObjects", "routines", "subscriptions",
                            "libraryMaterials", "materialCopies"}) {
        ASSERT_TRUE(counts[0].contains(key)) << key;
        EXPECT_EQ(counts[0][key], counts[1][key]) << key;
    }
    EXPECT_GT(counts[0]["sceneObjects"].get<int>(), 100);
    EXPECT_GT(counts[0]["subscriptions"].get<int>(), 10);
    EXPECT_FALSE(counts[0].contains("glObjects"));  // only where there is a renderer
}

// The log lines of a transcript that contain the text.
std::size_t LogLinesWith(const std::string& output, const std::string& text) {
    std::size_t n = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["kind"] == "log" && j["text"].get<std::string>().find(text) != std::string::npos) ++n;
    }
    return n;
}

// Three-call messages against a nearly full inbox. A data call too big for the room
// left is refused, and so is the rest of its message, which would otherwise arrive
// as "2:0" and hide the heart; a message cut into many small chunks of which the
// inbox refuses most costs one error line, not one per chunk. The next message is
// taken whole.
TEST(RunnerScriptTest, AMessageIsNeverDeliveredInPart) {
    std::string script = "frames 2\nstart 122\ndata 2:\ndata " + std::string(16 * 1024, 'J') + "\ndata 0\nend\nframes 1\n";
    script += "start 122\n";
    for (int i = 0; i < 400; ++i) script += "data " + std::string(64, 'J') + "\n";
    script += "end\nframes 1\nsend 122 2:1\nframes 1\n";
    std::ostringstream out;
    {
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        runner.GetWorld().Inbox().SetLimit(16 * 1024);
        runner.Play(Zephron::ParseScript(script));
    }
    const std::string output = out.str();
    EXPECT_EQ(LogLinesWith(output, "The host call inbox is full"), 2u) << output.substr(0, 4000);
    EXPECT_EQ(LogLinesWith(output, "is refused, and the rest of its message with it"), 2u);
    EXPECT_EQ(LogLinesWith(output, "Zephron received call with enum: 122"), 1u);
    EXPECT_EQ(LogLinesWith(output, "Param error"), 0u);
}

// The same session through the command line, in a process of its own.
TEST(RunnerScriptTest, CommandLineRunPrintsTheHostCalls) {
    const std::string binary = std::string(ZEPHRON_BINARY_DIR) + "/zephron";
    if (!std::ifstream(binary)) GTEST_SKIP() << "the zephron command line is not built";
    // In the build tree: other builds on the machine run this test too.
    const std::string scriptPath = std::string(ZEPHRON_BINARY_DIR) + "/app_shell_session.txt";
    {
        std::ofstream script(scriptPath);
        script << "frames 2\nsend 119\nframes 3\nload 1\nframes 2\nload 0\nframes 2\n";
    }
    std::string output;
    FILE* pipe = popen((binary + " run " + scriptPath).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(HostLines(output), (std::vector<HostLine>{{1, kNone}, kOrgans, {41, kNone}, {12, kNone}, {1, kNone}, {41, kNone},
                                                        {11, kNone}, {12, kNone}}))
        << output;
}

}  // namespace
