#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

using namespace Zephron;
using nlohmann::json;

namespace {

// The inspect answers of a session, in order.
std::vector<json> Inspections(const std::string& script) {
    std::ostringstream out;
    ScriptRunner runner(out, RunOptions{});
    runner.Play(ParseScript(script));
    std::vector<json> found;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const json j = json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == "inspect") found.push_back(j);
    }
    return found;
}

// A finger dragged across the screen turns the avatar pivot half a turn in the
// built-in scene; a snap zoom puts the camera on the heart's anchor, and a tap at the
// default view flies towards the body.
TEST(RunnerGesturesTest, TouchAndZoomLinesMoveTheAvatarAndTheCamera) {
    const std::vector<json> seen = Inspections(
        "screen 1080 1920\nframes 2\n"
        "touch down 0 0 900\nframes 1\ntouch move 0 540 900\nframes 1\ntouch move 0 1080 900\nframes 1\n"
        "inspect object Avatar\ntouch up 0 1080 900\nseconds 3\n"
        "send 110 2;0;0\nframes 1\ninspect camera\ninspect object CameraTargets/Male/heart\n"
        "send 110 14;0;0\nframes 1\ntap 540 960\nseconds 1\ninspect camera\n");
    ASSERT_EQ(seen.size(), 4u);
    // The intro's idle spin turned it by a few thousandths of a degree before the finger came.
    EXPECT_NEAR(seen[0]["rotation"][1].get<float>(), 180.0f, 0.02f);
    ASSERT_TRUE(seen[2]["found"].get<bool>());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(seen[1]["position"][i].get<float>(), seen[2]["position"][i].get<float>(), 1e-5f);
    // The tap zoom stops a quarter unit before the skin, well in front of the default view.
    const float z = seen[3]["position"][2].get<float>();
    EXPECT_GT(z, -2.0f);
    EXPECT_LT(z, -0.2f);
}

}  // namespace
