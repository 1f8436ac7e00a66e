/*
 * Plays touch and tap script lines through a headless runner and checks, as one ordered list of
 * strings, which gestures its recogniser reports to handlers subscribed beforehand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "engine/app/World.h"
#include "engine/touch/GestureRecogniser.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

using namespace Zephron;
using Engine::GestureRecogniser;

namespace {

// The runner's touch and tap lines reach the recogniser through the frame's input.
TEST(RunnerTouchTest, TouchLinesReachTheRecogniser) {
    std::ostringstream out;
    ScriptRunner runner(out, RunOptions{});
    std::vector<std::string> seen;
    // Held in an optional so that reset() can end the scope before the script plays, while the
    // reference and subscriptions taken inside it stay in use.
    std::optional<Engine::World::Scope> viewer(runner.GetWorld());  // the runner's recogniser
    auto& r = GestureRecogniser::Instance();
    Engine::Object key;  // the receiver the handlers belong to
    r.Panned.Subscribe(&key, [&](const Engine::PanGesture& p) {
        seen.push_back("pan " + std::to_string(int(p.delta.x)) + "," + std::to_string(int(p.delta.y)));
    });
    r.Tapped.Subscribe(&key, [&](const Engine::TapGesture& t) {
        seen.push_back("tap " + std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y)));
    });
    r.ShortTapped.Subscribe(&key, [&](const Engine::TapGesture&) { seen.push_back("short"); });
    r.DoubleTapped.Subscribe(&key, [&](const Engine::TapGesture&) { seen.push_back("double"); });
    viewer.reset();
    runner.Play(ParseScript(
        "touch down 0 100 100\nframes 1\ntouch move 0 160 110\nframes 1\ntouch up 0 160 110\nframes 1\n"
        "tap 300 400\nframes 3\ntap 302 401\nframes 3\n"));
    // The drag from 100,100 to 160,110 pans by 60,10, and its release adds no tap. The second tap
    // lands 2,1 away from the first and still reports its own tap and short tap before the double.
    EXPECT_EQ(seen, (std::vector<std::string>{"pan 60,10", "tap 300,400", "short", "tap 302,401", "short", "double"}));
}

}  // namespace
