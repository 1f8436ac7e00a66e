// A script read from its text: the same lines and errors as ParseScript, and no copy
// of the text beyond the one each message takes (counted by the allocations made: a
// copy of a large message's text is one of at least 256 KB).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/World.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptPlayer.h"
#include "SameScriptLines.h"
#include "support/AllocationCount.h"

using namespace Zephron;
using TestSupport::AllocationCount;
using TestSupport::CountAllocations;

namespace {

std::vector<ScriptLine> ScriptLinesOf(const Script& script) {
    std::vector<ScriptLine> lines;
    script.ForEach([&](const ScriptLine& line) { lines.push_back(line); });
    return lines;
}

// The error a source gets, or "" when it parses.
template <class Parse>
std::string ScriptErrorOf(Parse&& parse) {
    try {
        parse();
    } catch (const ScriptError& e) {
        return e.what();
    }
    return {};
}

// A script of every form, with blank lines, comments, CRLF and a byte-order mark.
const std::string SCRIPT_OF_EVERY_FORM =
    "\xEF\xBB\xBF# every form\r\n"
    "screen 320 480\n"
    "  begin\n"
    "send 110 2;2;1.5\n"
    "send 117\n"
    "sendx 101 a\\nb\\\\c\\r\n"
    "start  110 \n"
    "startx 1\\n\n"
    "data ;1.5  \n"
    "datax \\\\x\n"
    "end\n"
    "\n"
    "frames 3\n"
    "seconds 0.5\n"
    "dt 0.25\n"
    "touch down 2 10.5 20\n"
    "tap 1 2\r\n"
    "load 1\n"
    "inspect camera\n"
    "inspect counts\n"
    "inspect object A/B\n"
    "inspect material Avatar_Heart _Colour\n"
    "shot front\n"
    "shot back-2\n"
    "pause\n"
    "resume\n"
    "key Escape\n"
    "pointer 3 4\n"
    "call ZephronBridge EndReceiveNativeCall\n"
    "call Obj Method some text \n"
    "callx Obj Method a\\nb\n"
    "\t# done\n";

}  // namespace

TEST(ScriptTextTest, ReadsTheLinesParseScriptReads) {
    const std::vector<std::string> sources = {SCRIPT_OF_EVERY_FORM, "", "\n\n# nothing\n", "frames 1", std::string("send 101 \xC3\xA9 \0x", 14)};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        ScriptLinesCheck::ExpectSame(ScriptLinesOf(Script::Parse(source)), ParseScript(source));
        // A script of parsed lines reads as they are.
        ScriptLinesCheck::ExpectSame(ScriptLinesOf(Script(ParseScript(source))), ParseScript(source));
    }
    // Without message texts only those texts are left out, from a text or from lines.
    const std::vector<ScriptLine> whole = ParseScript(SCRIPT_OF_EVERY_FORM);
    for (const Script& script : {Script::Parse(SCRIPT_OF_EVERY_FORM), Script(whole)}) {
        std::vector<ScriptLine> bare;
        script.ForEach([&](const ScriptLine& line) { bare.push_back(line); }, false);
        ASSERT_EQ(bare.size(), whole.size());
        for (std::size_t i = 0; i < bare.size(); ++i) {
            using K = ScriptLine::Kind;
            const bool message = whole[i].kind == K::Send || whole[i].kind == K::Start || whole[i].kind == K::Data ||
                                 whole[i].kind == K::Call;
            EXPECT_EQ(bare[i].text, message ? std::string() : whole[i].text) << i;
            EXPECT_EQ(bare[i].words, whole[i].words) << i;
            EXPECT_EQ(bare[i].id, whole[i].id) << i;
            EXPECT_EQ(bare[i].hasText, whole[i].hasText) << i;
        }
    }
}

// Every error, the shot names' and begin's among them, is the one ParseScript gives,
// at the same line.
TEST(ScriptTextTest, RefusesWhatParseScriptRefusesWithTheSameLine) {
    const std::string longName(MAX_SHOT_NAME + 1, 'n');
    const std::vector<std::string> sources = {
        "frames 1\nfly 3\n",
        "sendx 1 a\\tb\n",
        "datax \\\n",
        "callx O M \\q\n",
        "frames 1\nbegin\n",
        "begin\nbegin\n",
        "shot a\nshot b\nshot a\n",
        "shot a\nshot b\nshot b\nshot a\n",
        "shot b\nshot a\nshot c\nshot a\nshot b\n",
        "shot " + longName + "\nshot a\nshot a\n",
        "shot a\nshot a\nshot " + longName + "\n",
        "shot " + longName + "\nshot " + longName + "\n",
        "shot a\nshot a\nfly\n",  // a malformed line comes before the names' check
        "shot x\nshot y\nshot z\n",
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        const std::string expected = ScriptErrorOf([&] { ParseScript(source); });
        EXPECT_EQ(ScriptErrorOf([&] { Script::Parse(source); }), expected);
    }
    EXPECT_EQ(ScriptErrorOf([] { ParseScript("shot b\nshot a\nshot c\nshot a\nshot b\n"); }),
              "script line 4: the shot name a is taken by line 2: each picture needs a name of its own");
}

// Parsing reads the text in place: whatever its lines, a script costs the text it was
// given and a few small allocations, and a long message's text is never copied.
TEST(ScriptTextTest, ParsingCopiesNoText) {
    const std::string big(std::size_t{1} << 20, 'x');
    std::string source = "send 101 " + big + "\nsendx 101 " + big + "\\n\ndata " + big + "\ncall O M " + big + "\n";
    for (int i = 0; i < 100000; ++i) source += i % 2 ? "frames 0\n" : "touch move 1 2 3\n";
    source += "shot a\nshot b\n";
    Script script;
    const AllocationCount parse = CountAllocations([&] { script = Script::Parse(std::move(source)); });
    EXPECT_EQ(parse.large, 0);
    EXPECT_LT(parse.bytes, std::size_t{16} << 10);
    // The passes that need no message texts (as a player's plan of the frames) copy none either.
    int lines = 0;
    const AllocationCount pass = CountAllocations([&] { script.ForEach([&](const ScriptLine&) { ++lines; }, false); });
    EXPECT_EQ(lines, 4 + 100000 + 2);
    EXPECT_EQ(pass.large, 0);
    EXPECT_LT(pass.bytes, std::size_t{16} << 10);
}

// A message's text is read from the script once and handed on: to the send hook, and
// by the default hook into the inbox's call, with no further copy.
TEST(ScriptTextTest, PlayingHandsEachMessageItsOneCopy) {
    const std::string big(std::size_t{1} << 20, 'y');
    const Script script = Script::Parse("send 101 " + big + "\nframes 1\n");
    for (const bool ownHook : {true, false}) {
        SCOPED_TRACE(ownHook);
        ScriptPlayer::Hooks hooks;
        std::string received;
        if (ownHook) hooks.send = [&](int, std::string param) { received = std::move(param); };
        ScriptPlayer player(script, std::move(hooks));
        ASSERT_TRUE(player.NextFrame());  // the first frame, before any line
        const AllocationCount play = CountAllocations([&] { ASSERT_TRUE(player.NextFrame()); });
        EXPECT_EQ(play.large, 1);  // the message's text itself
        EXPECT_LT(play.bytes, big.size() + (std::size_t{16} << 10));
        if (ownHook) {
            EXPECT_EQ(received, big);
        } else {
            Engine::HostInbox& inbox = Engine::World::Current().Inbox();
            EXPECT_EQ(inbox.Pending(), 3u);
            const std::vector<Engine::HostCall> calls = inbox.TakeAll();
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[1].argument, big);
        }
    }
}
