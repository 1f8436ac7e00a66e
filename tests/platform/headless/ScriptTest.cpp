#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

using namespace Zephron;

namespace {

TEST(ScriptTest, KeepsMessageTextExactly) {
    auto lines = ParseScript("send 110 2;2;1.5\nsend 117\nstart  110 \ndata ;1.5  \nend\n# comment\n\n   frames 3\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].kind, ScriptLine::Kind::Send);
    EXPECT_EQ(lines[0].id, 110);
    EXPECT_EQ(lines[0].text, "2;2;1.5");
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, " 110 ");
    EXPECT_EQ(lines[3].text, ";1.5  ");
    EXPECT_EQ(lines[5].id, 3);
    EXPECT_EQ(lines[5].lineNumber, 8);
}

TEST(ScriptTest, MalformedLinesNameTheirLine) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"frames 1\nfly 3\n", 2},
        {"send abc\n", 1},
        {"frames -1\n", 1},
        {"frames\n", 1},
        {"screen 0 100\n", 1},
        {"dt 0\n", 1},
        {"seconds nan\n", 1},
        {"touch press 0 1 2\n", 1},
        {"tap 10\n", 1},
        {"load x\n", 1},
        {"inspect\n", 1},
        {"inspect material heart\n", 1},
        {"end now\n", 1},
        {"frames 2\nshot ../escape\n", 2},
        {"start\n", 1},
    };
    for (const auto& [source, line] : cases) {
        try {
            ParseScript(source);
            ADD_FAILURE() << "accepted: " << source;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Line(), line) << source;
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(line)), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptTest, RunnerPrintsJsonLinesForHostCallsAndLogs) {
    std::ostringstream out;
    {
        ScriptRunner runner(out, RunOptions{});
        runner.Play(ParseScript("frames 2\ninspect object NoSuchThing\n"));
    }
    EXPECT_NE(out.str().find(R"("found":false)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(R"("kind":"inspect")"), std::string::npos) << out.str();
}

}  // namespace

namespace {

TEST(ScriptTest, InspectReadsMaterialsByName) {
    // A session starts as a fresh process: the avatar's own materials are the library's.
    std::ostringstream out;
    {
        ScriptRunner runner(out, RunOptions{});
        runner.Play(ParseScript("inspect material Avatar_Heart _TextureState\ninspect material Avatar_Heart _Nothing\n"));
    }
    EXPECT_NE(out.str().find(R"("found":true,"frame":1,"kind":"inspect","material":"Avatar_Heart","param":"_TextureState","text":"1")"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(R"("found":false,"frame":1,"kind":"inspect","material":"Avatar_Heart","param":"_Nothing")"),
              std::string::npos);
}

}  // namespace
