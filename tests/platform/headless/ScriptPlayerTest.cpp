/*
 * Plays short scripts through a ScriptPlayer against the fixture's engine and checks what comes
 * out: frame lengths, queued host calls, touches, pending loads and hook calls. NextFrame runs the
 * lines that come before the next frame and hands back that frame's length; World::Step then plays
 * the frame, so the two have to alternate. The first NextFrame runs no line at all, which is why
 * the expected lists start with one default frame.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "platform/headless/ScriptPlayer.h"

using namespace Zephron;

namespace {

class ScriptPlayerTest : public TestSupport::EngineFixture {
protected:
    // Runs the script to its end as a window would; returns the frame lengths.
    std::vector<float> Play(ScriptPlayer& script, int most = 1000) {
        // The loop tests whether there is a next frame, not how long it is. `most` ends the loop
        // for a script that keeps giving frames, so such a failure shows as a wrong count and not
        // as a hang.
        std::vector<float> frames;
        while (auto dt = script.NextFrame()) {
            frames.push_back(*dt);
            Engine::World::Current().Step(*dt);
            if (static_cast<int>(frames.size()) >= most) break;
        }
        return frames;
    }
    std::vector<std::string> notes;
    ScriptPlayer::Hooks NoteHooks() {
        // The hook captures the fixture, so a player holding these hooks must not outlive the
        // test. The hooks left unset here are what the skipped-shot test relies on.
        ScriptPlayer::Hooks h;
        h.note = [this](const std::string& t) { notes.push_back(t); };
        return h;
    }
};

TEST_F(ScriptPlayerTest, OneFrameBeforeTheFirstLineThenTheFramesAskedFor) {
    const std::vector<std::pair<std::string, std::vector<float>>> cases = {
        {"", {1.0f / 60}},
        {"frames 3\n", {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60}},
        {"frames 0\nframes 1\n", {1.0f / 60, 1.0f / 60}},
        {"dt 0.25\nseconds 1\n", {1.0f / 60, 0.25f, 0.25f, 0.25f, 0.25f}},
        {"dt 0.5\nframes 1\ndt 0.1\nframes 2\n", {1.0f / 60, 0.5f, 0.1f, 0.1f}},
        // What the last lines hand the viewer is delivered and answered: two frames after it.
        {"send 117\n", {1.0f / 60, 1.0f / 60, 1.0f / 60}},
        {"dt 0.1\nstart 117\nend\n", {1.0f / 60, 0.1f, 0.1f}},
        {"send 117\nframes 1\n", {1.0f / 60, 1.0f / 60, 1.0f / 60}},
        {"tap 5 5\nframes 2\n", {1.0f / 60, 1.0f / 60, 1.0f / 60}},
        {"touch down 0 1 1\nframes 1\ninspect camera\n", {1.0f / 60, 1.0f / 60, 1.0f / 60}},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(source);
        // The cases share one world, so it is unloaded before the next script plays.
        Engine::World::Current().Unload();
        ScriptPlayer script(ParseScript(source), {}, "");
        // Even an empty script is not done yet: its first frame is still to come.
        EXPECT_FALSE(script.Done());
        const std::vector<float> frames = Play(script);
        ASSERT_EQ(frames.size(), expected.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_FLOAT_EQ(frames[i], expected[i]) << i;
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(script.NextFrame());
        // The plan counts the opening frame and the closing ones too: `send 117` alone plans 1 + 2
        // = 3, and `dt 0.25` with `seconds 1` plans 1 + 4 = 5.
        EXPECT_EQ(script.PlannedFrames(), static_cast<std::int64_t>(expected.size()));
    }
}

TEST_F(ScriptPlayerTest, HostMessagesTouchesAndLoadsGoToTheEngine) {
    Engine::SceneManager::Register(1, "one", [](Engine::Scene&) {});
    ScriptPlayer script(ParseScript("send 110 2;2;1.5\nsend 117\nstart 110\ndata 2;2\nend\n"
                                     "touch down 3 10 20\ntap 5 6\nload 1\nframes 1\n"),
                         {}, "");
    ASSERT_TRUE(script.NextFrame());  // the first frame: nothing has run yet
    EXPECT_EQ(Engine::World::Current().Inbox().Pending(), 0u);
    Engine::World::Current().Step(1.0f / 60);
    ASSERT_TRUE(script.NextFrame());  // every line up to `frames 1`
    // A send with text queues three calls, one without text queues two, and the start, data and
    // end lines queue one each: eight in all. They stay pending because no Step has followed.
    EXPECT_EQ(Engine::World::Current().Inbox().Pending(), 3u + 2u + 3u);
    EXPECT_TRUE(Engine::SceneManager::HasPendingLoad());
    // Touches from the script become readable once the input frame begins; they are listed in
    // script order, the held finger before the tap.
    Engine::Input::BeginFrame();
    ASSERT_EQ(Engine::Input::TouchCount(), 2u);
    EXPECT_EQ(Engine::Input::Touches()[0].finger, 3);
    EXPECT_EQ(Engine::Input::Touches()[0].position, glm::vec2(10, 20));
    EXPECT_EQ(Engine::Input::Touches()[1].position, glm::vec2(5, 6));
    Engine::World::Current().Inbox().Clear();
}

TEST_F(ScriptPlayerTest, ScreenShotsAndNotesGoToTheHooks) {
    std::vector<std::pair<int, int>> screens;
    std::vector<std::string> shots;
    ScriptPlayer::Hooks hooks = NoteHooks();
    hooks.screen = [&](int w, int h) { screens.emplace_back(w, h); };
    hooks.shot = [&](const std::string& path, std::string& error) {
        shots.push_back(path);
        // Only the second shot's path contains "bad", so one picture succeeds and one fails in the
        // same run.
        if (path.find("bad") != std::string::npos) {
            error = "no pixels";
            return false;
        }
        return true;
    };
    ScriptPlayer script(ParseScript("screen 360 640\nshot first\ninspect camera\nframes 1\nshot bad\n"), hooks, "pics");
    Play(script);
    EXPECT_EQ(screens, (std::vector<std::pair<int, int>>{{360, 640}}));
    EXPECT_EQ(shots, (std::vector<std::string>{"pics/first.png", "pics/bad.png"}));
    EXPECT_EQ(script.FailedShots(), 1);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "wrote pics/first.png");
    // The number is the line's place in the script, where inspect comes third, after screen and
    // the first shot.
    EXPECT_EQ(notes[1], "line 3: inspect is answered by 'zephron run' and 'zephron shot'");
    EXPECT_EQ(notes[2], "shot bad failed: no pixels");
}

TEST_F(ScriptPlayerTest, ShotsWithoutAPictureHookAreSkipped) {
    ScriptPlayer script(ParseScript("shot a\n"), NoteHooks(), "");
    Play(script);
    EXPECT_EQ(notes, (std::vector<std::string>{"shot a skipped: pictures are taken by 'zephron shot' and 'zephron view'"}));
    // A skipped shot is noted but does not count as failed; the count is for shots whose hook
    // returned false.
    EXPECT_EQ(script.FailedShots(), 0);
}

}  // namespace
