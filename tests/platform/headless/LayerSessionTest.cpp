// End to end: the anatomy layers as a host and a finger reach them through the
// headless runner and the built-in viewer scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace {

// The JSON lines of a script played in a viewer of its own, as a fresh process would.
std::vector<nlohmann::json> Play(const std::string& script) {
    std::ostringstream out;
    {
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Play(Zephron::ParseScript(script));
    }
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::string> HostCalls(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> out;
    for (const auto& j : lines)
        if (j["kind"] == "host")
            out.push_back(std::to_string(j["id"].get<int>()) + ":" + (j["param"].is_null() ? "" : j["param"].get<std::string>()));
    return out;
}

std::vector<float> Inspected(const std::vector<nlohmann::json>& lines) {
    std::vector<float> out;
    for (const auto& j : lines)
        if (j["kind"] == "inspect" && j["what"] == "material") out.push_back(j["value"].get<float>());
    return out;
}

// The controls of a phone held upright (1080 x 1920): Organs, Muscles and Skeleton along
// the bottom left, 96 pixels high, 40 from the edges; Layers above them.
TEST(LayerSessionTest, TappingTheLayerControlsSelectsLayersAsTheHostWould) {
    const auto lines = Play(R"(screen 1080 1920
frames 2
tap 630 88
frames 2
send 118
tap 390 88
frames 2
send 118
tap 150 88
frames 2
send 118
tap 150 204
frames 2
)");
    // A finger is on the screen in every frame from the first tap on: the view's
    // descriptions wait for a free frame, and the organs shown at the end are what was
    // said last.
    const std::vector<std::string> expected = {"1:", "42:Male, organs.", "41:", "17:1", "17:2", "17:0", "15:"};
    EXPECT_EQ(HostCalls(lines), expected);
    int dispatched = 0;
    for (const auto& j : lines) dispatched += j["kind"] == "log" && j["text"] == "Zephron received call with enum: 111";
    EXPECT_EQ(dispatched, 3);
}

TEST(LayerSessionTest, InspectFollowsTheIntroAndTheSkeletonsFade) {
    const auto values = Inspected(Play(R"(frames 2
inspect material Avatar_Bone _FadeInHeight
seconds 2
inspect material Avatar_Bone _FadeInHeight
inspect material Avatar_Skin _FadeInHeight
seconds 11
inspect material Avatar_Bone _TextureState
inspect material Avatar_Heart _TextureState
send 111 1
seconds 0.5
inspect material Avatar_Bone _TextureState
seconds 0.6
inspect material Avatar_Bone _TextureState
)"));
    ASSERT_EQ(values.size(), 7u);
    EXPECT_FLOAT_EQ(values[0], -2.0f);                    // the skeleton's sweep has not begun
    EXPECT_GT(values[1], -2.0f);                          // it rises from 1.6 s on
    EXPECT_LT(values[1], -1.0f);
    EXPECT_FLOAT_EQ(values[2], -2.0f);                    // the skin's waits until 4.8 s
    EXPECT_NEAR(values[3], 0.1f, 1e-4f);                  // the skeleton a faint ghost
    EXPECT_LT(values[4], 0.5f);                           // no visibility map: the organs go
    EXPECT_GT(values[5], 0.3f);                           // the skeleton fades in
    EXPECT_LT(values[5], 0.8f);
    EXPECT_FLOAT_EQ(values[6], 1.0f);
}

}  // namespace
