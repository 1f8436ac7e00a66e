#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Time.h"
#include "engine/app/World.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "SameScriptLines.h"

using namespace Zephron;
using namespace std::string_literals;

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

// A script saved with CRLF line endings plays exactly like the LF one: no text keeps a carriage return.
TEST(ScriptTest, CrLfLinesReadLikeLfLines) {
    const std::string lf =
        "screen 800 600\nsend 110 2;2;1.5\nsend 117\nstart 110 \ndata ;1.5  \nend\n# note\n\ndt 0.5\nseconds 1\n"
        "frames 2\ntouch down 0 10 20\ntap 3 4\nload 1\ninspect object Avatar/Heart\nshot front\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::vector<ScriptLine> a = ParseScript(lf), b = ParseScript(crlf);
    ScriptLinesCheck::ExpectSame(a, b);
    ASSERT_TRUE(a.size() == b.size() && b.size() > 4);
    EXPECT_EQ(b[1].text, "2;2;1.5");
    EXPECT_EQ(b[4].text, ";1.5  ");
}

// Editors' habits are accepted: a byte-order mark at the top, tabs between words,
// CRLF line ends; the text of a message is kept exactly after its one separator.
TEST(ScriptTest, ByteOrderMarkTabsAndLineEnds) {
    auto lines = ParseScript("\xEF\xBB\xBFsend\t110\t2;2;1.5\r\nframes\t 3\r\ndata\t;1.5 \r\ntap\t1\t2\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].kind, ScriptLine::Kind::Send);
    EXPECT_EQ(lines[0].id, 110);
    EXPECT_EQ(lines[0].text, "2;2;1.5");
    EXPECT_EQ(lines[1].id, 3);
    EXPECT_EQ(lines[2].text, ";1.5 ");
    EXPECT_EQ(lines[3].x, 1.0f);
    // A mark anywhere but at the top is no command.
    EXPECT_THROW(ParseScript("frames 1\n\xEF\xBB\xBF" "frames 1\n"), ScriptError);
}

// A bad line is quoted as a short excerpt: control bytes and broken UTF-8 escaped,
// long lines cut with their length; whole UTF-8 characters stay as they are.
TEST(ScriptTest, BadLinesAreQuotedBrieflyAndEscaped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fly \x01\x1B[2J\x7F", "fly \\x01\\x1B[2J\\x7F"},
        {"fly caf\xC3\xA9 \xC3", "fly caf\xC3\xA9 \\xC3"},
        {"fly\tnow", "fly\\tnow"},
        {"fly " + std::string(500, 'x'), "fly " + std::string(56, 'x') + "... (504 bytes)"},
    };
    for (const auto& [line, quoted] : cases) {
        try {
            ParseScript(line);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ScriptError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.substr(what.size() - quoted.size()), quoted) << what;
        }
    }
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
        // Positions beyond any screen would not fit a touch's position (found by fuzzing).
        {"tap 1e39 2\n", 1},
        {"frames 1\ntouch down 0 5 -2e7\n", 2},
        {"inspect counts now\n", 1},
        {"load x\n", 1},
        {"inspect\n", 1},
        {"inspect material heart\n", 1},
        {"end now\n", 1},
        {"frames 2\nshot ../escape\n", 2},
        {"start\n", 1},
        // A number is its digits and nothing after them: not a byte after a NUL, not white space before.
        {"frames 3\0junk\n"s, 1},
        {"send 110\0 2;2\n"s, 1},
        {"send \v110 2;2\n", 1},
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

// Numbers are read as a C++ stream reads them in the classic locale: a sign, digits
// with one point, an exponent after a digit; nothing else, and nothing out of range.
TEST(ScriptTest, NumbersReadAsAStreamReadsThem) {
    struct Case {
        std::string word;
        bool accepted;
        double value;
    };
    const std::vector<Case> cases = {
        {"2", true, 2},         {"+1", true, 1},     {"-0", true, 0},      {".5", true, 0.5},   {"5.", true, 5},
        {"5.e1", true, 50},     {"1E+1", true, 10},  {"2.5e-1", true, 0.25}, {"000.5", true, 0.5},
        {"1e-400", true, 0},  // too small for a double: it reads as 0
        {"1e", false, 0},       {".", false, 0},     {"+-1", false, 0},    {"e5", false, 0},    {"0x10", false, 0},
        {"inf", false, 0},      {"nan", false, 0},   {"1e400", false, 0},  {"1,5", false, 0},   {"1.2.3", false, 0},
        {"1\0"s, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        try {
            const std::vector<ScriptLine> lines = ParseScript("seconds " + c.word + "\ntap " + c.word + " 1\n");
            ASSERT_TRUE(c.accepted);
            EXPECT_EQ(lines[0].number, c.value);
            EXPECT_EQ(lines[1].x, static_cast<float>(c.value));
        } catch (const ScriptError& e) {
            EXPECT_FALSE(c.accepted) << e.what();
            EXPECT_EQ(e.Line(), 1);
        }
    }
}

// README's list of script lines is the one `zephron help` prints, row for row.
TEST(ScriptTest, ReadmeListsTheLinesHelpPrints) {
    std::ifstream in(std::filesystem::path(ZEPHRON_SOURCE_DIR) / "README.md");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::string intro = "A script is a list of lines";
    const std::size_t list = readme.find("```\n", readme.find(intro));
    ASSERT_NE(list, std::string::npos) << "README has no list after '" << intro << "'";
    const std::size_t begin = list + 4, end = readme.find("```", begin);
    ASSERT_NE(end, std::string::npos);
    // Help's rows are indented; its closing note is prose, which README gives in its own words.
    std::string rows;
    std::istringstream help(ScriptSyntax());
    for (std::string row; std::getline(help, row);)
        if (row.rfind("  ", 0) == 0) rows += row + "\n";
    EXPECT_EQ(readme.substr(begin, end - begin), rows);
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

// `seconds S` runs the whole steps that make S, as `frames S/dt` would, and rounds
// up only a real fraction of a step.
TEST(ScriptTest, SecondsCountWholeSteps) {
    struct Case {
        double seconds, dt;
        std::int64_t frames;
    };
    const double f60 = static_cast<float>(1.0 / 60);  // the runner's default step, as it keeps it
    const std::vector<Case> cases = {
        {2, f60, 120}, {3, f60, 180}, {2.5, f60, 150}, {1000, f60, 60000}, {2, 0.02, 100}, {1, 0.25, 4},
        {0.5, 0.1, 5}, {0.3, 0.1, 3},  {1, 0.3, 4},      {1, 0.7, 2},      {0.01, f60, 1}, {0, 0.02, 0},
        {-1, 0.02, 0}, {1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesForSeconds(c.seconds, c.dt), c.frames) << c.seconds << " s at " << c.dt;
}

TEST(ScriptTest, RunnerSecondsAgreeWithFrames) {
    const auto framesRun = [](const std::string& source) {
        std::ostringstream out;
        ScriptRunner runner(out, RunOptions{});
        runner.Play(ParseScript(source));
        Engine::World::Scope viewer(runner.GetWorld());
        return Engine::Time::FrameCount();
    };
    const int first = framesRun("");  // the frame that loads the scene
    EXPECT_EQ(framesRun("seconds 2\n") - first, 120);
    EXPECT_EQ(framesRun("dt 0.02\nseconds 2\n") - first, 100);
    EXPECT_EQ(framesRun("dt 0.1\nseconds 0.3\n"), framesRun("dt 0.1\nframes 3\n"));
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
