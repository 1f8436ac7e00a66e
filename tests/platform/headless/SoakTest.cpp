// A short soak session of every kind of host message, malformed ones among them, and
// touches, loads and resets, played by the runner (under the sanitizers in ./test):
// it runs to its end, and what is alive does not grow from one count to the next.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/SoakSession.h"

namespace {

TEST(SoakTest, AShortSessionRunsToItsEndWithoutGrowing) {
    Zephron::SoakOptions options;
    options.frames = 4000;
    options.seed = 5;
    options.countsEvery = 500;
    const std::string script = Zephron::MakeSoakSession(options);
    EXPECT_EQ(script, Zephron::MakeSoakSession(options));  // the same seed, the same session
    std::ostringstream out;
    {
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Play(Zephron::ParseScript(script));
    }

    std::vector<nlohmann::json> counts;
    int lastFrame = 0, hostCalls = 0, errors = 0;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        const nlohmann::json j = nlohmann::json::parse(line);
        lastFrame = std::max(lastFrame, j["frame"].get<int>());
        if (j["kind"] == "host") ++hostCalls;
        if (j["kind"] == "log" && j["level"] == "error") ++errors;
        if (j["kind"] == "inspect" && j["what"] == "counts") counts.push_back(j);
    }
    EXPECT_GE(lastFrame, 4000);
    EXPECT_GT(hostCalls, 20);
    EXPECT_GT(errors, 10);  // the malformed messages were refused with their error lines
    ASSERT_EQ(counts.size(), 8u);
    // The counts move with the scene and the state, but stay within one band.
    for (const char* key : {"engineObjects", "subscriptions", "routines", "materialCopies"}) {
        const int first = counts.front()[key].get<int>();
        for (const auto& c : counts) EXPECT_LE(c[key].get<int>(), first + 200) << key << " at frame " << c["frame"];
    }
}

}  // namespace
