// Two viewers in one process: their sessions, played frame by frame in turn, each give
// exactly the transcript they give alone, and each frees what it owned.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/app/LiveCounts.h"
#include "engine/app/World.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace {

using Zephron::ParseScript;
using Zephron::ScriptRunner;

// One host turns, colours and selects on the male avatar; the other switches to the
// female avatar, hides organs and resets the viewer. Both look at what they changed.
const char* const kFirst = R"(screen 540 960
frames 5
send 113 0;1
send 115 2:FF0000;5:00FF00
send 111 1
seconds 1.5
touch down 0 200 480
touch move 0 300 480
touch move 0 420 470
touch up 0 420 470
send 110 2;2;1.0
seconds 1.5
tap 270 560
seconds 1
send 117
send 119
inspect material Avatar_Heart _Color
inspect material Avatar_Liver _Color
inspect camera
inspect object Avatar
inspect counts
)";

const char* const kSecond = R"(screen 720 1280
frames 3
send 114 1
send 122 0:1;1:0;2:0;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1
send 115 2:0000FF
seconds 2
send 111 0
send 120
seconds 1
send 118
frames 3
send 117
inspect material Avatar_Heart _Color
inspect camera
inspect counts
seconds 0.5
)";

std::string Alone(const char* script) {
    std::ostringstream out;
    {
        ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Play(ParseScript(script));
    }
    return out.str();
}

TEST(TwoViewers, InterleavedSessionsEachGiveTheTranscriptTheyGiveAlone) {
    const std::string first = Alone(kFirst), second = Alone(kSecond);
    ASSERT_NE(first.find("\"kind\":\"inspect\""), std::string::npos) << first;

    // Frame by frame in turn; the first runner is freed while the second still plays.
    std::ostringstream outFirst, outSecond;
    auto one = std::make_unique<ScriptRunner>(outFirst, Zephron::RunOptions{});
    {
        ScriptRunner two(outSecond, Zephron::RunOptions{});
        one->Start(ParseScript(kFirst));
        two.Start(ParseScript(kSecond));
        bool firstPlays = true, secondPlays = true;
        while (firstPlays || secondPlays) {
            if (firstPlays) firstPlays = one->PlayFrame();
            if (secondPlays) secondPlays = two.PlayFrame();
            if (!firstPlays && one) one.reset();
        }
    }
    EXPECT_EQ(outFirst.str(), first);
    EXPECT_EQ(outSecond.str(), second);
}

// A viewer made and freed leaves the viewer that called it as it was: the same counts,
// and nothing of the freed one in them.
TEST(TwoViewers, FreeingAViewerLeavesTheOtherAsItWas) {
    std::ostringstream out;
    ScriptRunner kept(out, Zephron::RunOptions{});
    kept.Start(ParseScript("frames 30\n"));
    while (kept.PlayFrame()) {
    }
    Engine::LiveCounts before;
    {
        Engine::World::Scope scope(kept.GetWorld());
        before = Engine::LiveCounts::Now();
    }
    EXPECT_GT(before.sceneObjects, 0u);
    for (int i = 0; i < 3; ++i) {
        std::ostringstream other;
        ScriptRunner passing(other, Zephron::RunOptions{});
        passing.Play(ParseScript("frames 10\nsend 118\nframes 5\n"));
        Engine::World::Scope scope(kept.GetWorld());
        EXPECT_EQ(Engine::LiveCounts::Now(), before);
    }
}

}  // namespace
