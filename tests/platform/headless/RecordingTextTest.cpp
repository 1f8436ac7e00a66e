// The text the session recorder writes, read back by the script parser: its numbers
// are the very values the viewer received, its frame counts add up however long a
// session idles, and its size grows linearly with the session.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/FrameIntake.h"
#include "engine/app/World.h"
#include "host/SessionRecorder.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace {

using LineKind = Zephron::ScriptLine::Kind;

// Every kind of float a host may hand over as a position or a frame step.
std::vector<float> AnyFloats(std::size_t n, float most) {
    std::mt19937 random(25);
    std::vector<float> v = {0.0f, -0.0f, most, -most, 1.0f, 0.1f, 1.0f / 3.0f, 16777216.0f / 4.0f, 0.5f, 1e-7f,
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min() / 3.0f, std::nextafter(most, 0.0f)};
    std::erase_if(v, [&](float f) { return std::fabs(f) > most; });
    std::uniform_real_distribution<float> linear(-most, most);
    std::uniform_real_distribution<float> exponent(-44.0f, std::log10(most));
    std::uniform_int_distribution<std::uint32_t> bits(0, 0xFFFFFFFFu);
    while (v.size() < n) {
        v.push_back(linear(random));
        v.push_back(std::pow(10.0f, exponent(random)) * (bits(random) & 1 ? 1.0f : -1.0f));
        // Any finite float within the bound, bit pattern by bit pattern.
        const float f = std::bit_cast<float>(bits(random));
        if (std::isfinite(f) && std::fabs(f) <= most) v.push_back(f);
    }
    return v;
}

TEST(RecordingTextTest, PositionsReadBackAsTheVeryFloatsReceived) {
    const std::vector<float> xs = AnyFloats(20000, 1e7f);
    Engine::FrameIntake intake;
    intake.dt = 1.0f / 60.0f;
    for (std::size_t i = 0; i < xs.size(); ++i)
        intake.input.fingers.push_back({0, Engine::FingerAction::Move, {xs[i], xs[xs.size() - 1 - i]}});
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    Zephron::SessionRecorder recorder(Engine::World::Current(), std::move(sink), {"test", 0});
    recorder.Frame(intake);
    recorder.Stop();

    std::vector<Zephron::ScriptLine> lines;
    ASSERT_NO_THROW(lines = Zephron::ParseScript(text->Text()));
    std::size_t i = 0;
    for (const Zephron::ScriptLine& l : lines) {
        if (l.kind != LineKind::Touch) continue;
        ASSERT_LT(i, xs.size());
        // The same bits, but that a zero may read back without its sign.
        EXPECT_TRUE(std::bit_cast<std::uint32_t>(l.x) == std::bit_cast<std::uint32_t>(xs[i]) || (l.x == 0 && xs[i] == 0))
            << xs[i] << " read back as " << l.x;
        EXPECT_TRUE(l.y == xs[xs.size() - 1 - i]) << xs[xs.size() - 1 - i] << " read back as " << l.y;
        ++i;
    }
    EXPECT_EQ(i, xs.size());
}

TEST(RecordingTextTest, FrameStepsReadBackAsTheVeryFloatsReceived) {
    std::vector<float> steps;
    for (float f : AnyFloats(3000, 10.0f))
        if (f > 0.0f) steps.push_back(f);
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    Zephron::SessionRecorder recorder(Engine::World::Current(), std::move(sink), {"test", 0});
    Engine::FrameIntake intake;
    for (float dt : steps) {
        intake.dt = dt;
        recorder.Frame(intake);
    }
    recorder.Stop();
    std::vector<Zephron::ScriptLine> lines;
    ASSERT_NO_THROW(lines = Zephron::ParseScript(text->Text()));
    std::vector<float> read;
    float current = 1.0f / 60.0f;
    for (const Zephron::ScriptLine& l : lines) {
        if (l.kind == LineKind::Dt) current = static_cast<float>(l.number);
        if (l.kind == LineKind::Frames)
            for (int n = 0; n < l.id; ++n) read.push_back(current);
    }
    ASSERT_EQ(read.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(read[i], steps[i]) << "frame " << i;
}

// Idle frames only raise the count of the last frames line; a line runs at most ten
// million frames, and the counts still add up after that.
TEST(RecordingTextTest, IdleFramesPastTheLongestLineStillAddUp) {
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    Zephron::SessionRecorder recorder(Engine::World::Current(), std::move(sink), {"test", 0});
    Engine::FrameIntake intake;
    intake.dt = 1.0f / 60.0f;
    constexpr std::int64_t FRAMES = 10000000 + 12345;
    for (std::int64_t i = 0; i < FRAMES; ++i) recorder.Frame(intake);
    recorder.Stop();
    std::int64_t frames = 0, lines = 0;
    for (const Zephron::ScriptLine& l : Zephron::ParseScript(text->Text()))
        if (l.kind == LineKind::Frames) {
            frames += l.id;
            ++lines;
        }
    EXPECT_EQ(frames, FRAMES);
    EXPECT_EQ(lines, 2);
    EXPECT_LT(text->Text().size(), 400u);
}

std::string ScriptWithoutComments(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("#")) out += line + "\n";
    return out;
}

std::size_t RecordedSize(const std::string& script) {
    std::ostringstream out;
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
    runner.Record(std::move(sink));
    runner.Play(Zephron::ParseScript(script));
    runner.Recorder()->Stop();
    return ScriptWithoutComments(text->Text()).size();
}

// The same stretch of a session played again and again adds the same bytes each time.
TEST(RecordingTextTest, ARecordingGrowsLinearlyWithTheSession) {
    const std::string start = "screen 360 640\nframes 30\n";
    const std::string stretch =
        "touch down 0 100 300\nframes 2\ntouch move 0 140 310\nframes 1\ntouch move 0 190 330\nframes 1\n"
        "touch up 0 190 330\nsend 117\nframes 20\nsend 110 2;oops\nstart 123\nend\nframes 7\n";
    const auto session = [&](int n) {
        std::string s = start;
        for (int i = 0; i < n; ++i) s += stretch;
        return s;
    };
    const std::size_t one = RecordedSize(session(1)), two = RecordedSize(session(2));
    ASSERT_GT(two, one);
    for (int n : {4, 16, 64}) EXPECT_EQ(RecordedSize(session(n)), one + static_cast<std::size_t>(n - 1) * (two - one)) << n;
}

}  // namespace
