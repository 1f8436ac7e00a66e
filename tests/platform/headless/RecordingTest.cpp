// Sessions recorded as scripts by the session recorder and replayed by the runner: the
// replay's messages and log lines match the recorded session's, frame for frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/CommunicationManager.h"
#include "engine/touch/Input.h"
#include "host/SessionRecorder.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/SoakSession.h"
#include "platform/headless/TranscriptCompare.h"

namespace {

using Zephron::ParseScript;
using Zephron::ScriptRunner;

// The script without its comments, which name the time of recording.
std::string WithoutComments(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("#")) out += line + "\n";
    return out;
}

struct Played {
    std::string transcript;
    std::string recording;
};

// Plays a script, recording it as text.
Played PlayRecorded(const std::string& script) {
    Played p;
    std::ostringstream out;
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    {
        ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Record(std::move(sink));
        runner.Play(ParseScript(script));
        runner.Recorder()->Stop();
        p.recording = text->Text();
    }
    p.transcript = out.str();
    return p;
}

std::string Replay(const std::string& recording) {
    std::ostringstream out;
    {
        ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Play(ParseScript(recording));
    }
    return out.str();
}

void ExpectSame(const std::string& saved, const std::string& replayed) {
    const Zephron::TranscriptComparison c = Zephron::CompareTranscripts(saved, replayed);
    ASSERT_TRUE(c.error.empty()) << c.error;
    EXPECT_GT(c.lines, 0u);
    if (c.difference)
        ADD_FAILURE() << "first difference at frame " << c.difference->frame << "\n  saved:    "
                      << c.difference->expected << "\n  replayed: " << c.difference->replayed;
}

TEST(RecordingTest, ASoakSessionReplaysIdenticallyAndItsReplayRecordsTheSameScript) {
    Zephron::SoakOptions options;
    options.frames = 3000;
    options.seed = 11;
    options.countsEvery = 0;
    const Played first = PlayRecorded(Zephron::MakeSoakSession(options));
    ExpectSame(first.transcript, Replay(first.recording));
    // The soak session's malformed messages and chunks went through as they came.
    EXPECT_NE(first.recording.find("\nstart "), std::string::npos);
    EXPECT_NE(first.recording.find("\ndata "), std::string::npos);
    EXPECT_NE(first.recording.find("\nload "), std::string::npos);
    EXPECT_NE(first.recording.find("\ntouch move "), std::string::npos);
    const Played second = PlayRecorded(first.recording);
    EXPECT_EQ(WithoutComments(first.recording), WithoutComments(second.recording));
    ExpectSame(first.transcript, second.transcript);
}

TEST(RecordingTest, TheHeaderNamesTheHostTheVersionAndTheTime) {
    const Played p = PlayRecorded("frames 3\n");
    EXPECT_TRUE(p.recording.starts_with("# A Zephron session recorded on the runner host, viewer "))
        << p.recording;
    EXPECT_NE(p.recording.find(std::string(Zephron::ViewerVersion())), std::string::npos);
    EXPECT_NE(p.recording.find("Z.\n"), std::string::npos);  // an ISO time in UTC
}

// Host calls a script's send/start/data/end cannot write as they stand, posted
// straight to the inbox between frames, and input a host may hand over.
TEST(RecordingTest, CallsAndInputAsTheyArrivedReplayExactly) {
    using CM = CommunicationManager;
    const auto call = [](std::string_view method, std::optional<std::string> text) {
        return Engine::HostCall{CM::OBJECT_NAME, std::string(method), std::move(text)};
    };
    const std::vector<std::vector<Engine::HostCall>> frames = {
        {call(CM::START_RECEIVE_NATIVE_CALL, "113"), call(CM::RECEIVE_NATIVE_CALL_DATA, "0;1"),
         call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt)},
        {call(CM::START_RECEIVE_NATIVE_CALL, "0113"), call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt)},
        {call(CM::START_RECEIVE_NATIVE_CALL, "101"), call(CM::RECEIVE_NATIVE_CALL_DATA, "line\nbreak\\ and\r"),
         call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt)},
        {call(CM::START_RECEIVE_NATIVE_CALL, "1\n01"), call(CM::RECEIVE_NATIVE_CALL_DATA, ""),
         call(CM::RECEIVE_NATIVE_CALL_DATA, std::nullopt), call(CM::END_RECEIVE_NATIVE_CALL, "ignored")},
        {call(CM::START_RECEIVE_NATIVE_CALL, std::nullopt), call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt)},
        {call(CM::RECEIVE_NATIVE_CALL_DATA, "orphan"), call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt)},
        {call(CM::START_RECEIVE_NATIVE_CALL, "114"), call(CM::RECEIVE_NATIVE_CALL_DATA, " 1")},
        {call(CM::RECEIVE_NATIVE_CALL_DATA, "\t"), call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt)},
        {Engine::HostCall{"Nobody", "Hello", "a\nb"}, Engine::HostCall{CM::OBJECT_NAME, "NoSuchMethod", std::nullopt}},
    };
    std::ostringstream out;
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    std::string recording;
    {
        ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Record(std::move(sink));
        runner.Start(ParseScript("frames 60\n"));
        Engine::World& world = runner.GetWorld();
        ASSERT_TRUE(runner.PlayFrame());
        for (const auto& calls : frames) {
            for (const Engine::HostCall& c : calls) world.Inbox().Post(c);
            {
                Engine::World::Scope scope(world);
                const float nan = std::numeric_limits<float>::quiet_NaN();
                Engine::Input::QueueFinger(3, Engine::FingerAction::Down, {200.25f, 300.125f});
                Engine::Input::QueueFinger(4, Engine::FingerAction::Move, {nan, 5.0f});  // nowhere: nothing
                Engine::Input::QueueKeyRelease(Engine::Key::D);
                Engine::Input::SetPointer({1.0f / 3.0f, 2.0f / 3.0f});
            }
            ASSERT_TRUE(runner.PlayFrame());
            {
                Engine::World::Scope scope(world);
                Engine::Input::QueueFinger(3, Engine::FingerAction::Up, {std::numeric_limits<float>::infinity(), 0.0f});
            }
            ASSERT_TRUE(runner.PlayFrame());
        }
        while (runner.PlayFrame()) {
        }
        runner.Recorder()->Stop();
        recording = text->Text();
    }
    EXPECT_NE(recording.find("send 113 0;1\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("start 0113\nend\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("sendx 101 line\\nbreak\\\\ and\\r\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("touch up 3 200.25 300.125\n"), std::string::npos) << recording;
    EXPECT_EQ(recording.find("touch move 4"), std::string::npos) << recording;
    EXPECT_NE(recording.find("callx Nobody Hello a\\nb\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("call ZephronBridge NoSuchMethod\n"), std::string::npos) << recording;
    ExpectSame(out.str(), Replay(recording));
}

TEST(RecordingTest, AFileRecordingIsAWholeScriptAfterEveryFrame) {
    const std::string path = testing::TempDir() + "recording-as-it-goes.txt";
    std::ostringstream out;
    ScriptRunner runner(out, Zephron::RunOptions{});
    std::string error;
    ASSERT_TRUE(runner.RecordTo(path, error)) << error;
    runner.Start(ParseScript("frames 5\nsend 113 0;1\nframes 7\ntap 10 10\nframes 40\n"));
    for (int played = 1; runner.PlayFrame(); ++played) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::int64_t frames = 0;
        for (const Zephron::ScriptLine& l : ParseScript(s.str()))
            if (l.kind == Zephron::ScriptLine::Kind::Frames) frames += l.id;
        ASSERT_EQ(frames, played);  // the frame that is running is on file already
    }
    std::filesystem::remove(path);
}

TEST(RecordingTest, ABoundedRecordingStopsWithALogLineWhenFull) {
    std::ostringstream out;
    auto sink = std::make_unique<Zephron::TextSink>();
    Zephron::TextSink* text = sink.get();
    constexpr std::size_t LIMIT = 1200;
    ScriptRunner runner(out, Zephron::RunOptions{});
    runner.Record(std::move(sink), "runner", LIMIT);
    std::string script;
    for (int i = 0; i < 200; ++i) script += "touch down 0 10 10\nframes 1\ntouch up 0 10 10\nframes 1\n";
    runner.Play(ParseScript(script));
    EXPECT_FALSE(runner.Recorder()->Recording());
    EXPECT_LE(text->Text().size(), LIMIT);
    EXPECT_NE(text->Text().find("limit of 1200 bytes"), std::string::npos);
    EXPECT_NE(out.str().find("Recording stopped after"), std::string::npos);
    EXPECT_NO_THROW(ParseScript(text->Text()));
}

TEST(RecordingTest, ARecordingGrowsWithTheInputNotWithIdleFrames) {
    const Played idle = PlayRecorded("frames 10\n");
    const Played longIdle = PlayRecorded("frames 5000\n");
    EXPECT_EQ(WithoutComments(idle.recording).size(), WithoutComments(longIdle.recording).size());
}

TEST(RecordingTest, AFileIsOpenedOnlyAsTheRegularFileItNames) {
    const std::string dir = testing::TempDir();
    const std::string target = dir + "recording-target.txt";
    const std::string link = dir + "recording-link.txt";
    { std::ofstream(target) << "keep"; }
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
    std::string error;
    EXPECT_EQ(Zephron::FileSink::Open(link, error), nullptr);
    EXPECT_EQ(error, "it is a symbolic link");
    EXPECT_EQ(Zephron::FileSink::Open(dir, error), nullptr);
    EXPECT_EQ(Zephron::FileSink::Open("", error), nullptr);
    std::ifstream in(target);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    std::filesystem::remove(link);
    std::filesystem::remove(target);
}

TEST(RecordingTest, EscapedTextsReadBackAsWritten) {
    const std::string text = "a\nb\\c\rd\\n";
    const std::vector<Zephron::ScriptLine> lines = ParseScript("sendx 5 " + Zephron::EscapeLineText(text) +
                                                               "\nstartx " + Zephron::EscapeLineText(text) +
                                                               "\ndatax \\\\\nend\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].id, 5);
    EXPECT_EQ(lines[0].text, text);
    EXPECT_EQ(lines[1].text, text);
    EXPECT_EQ(lines[2].text, "\\");
    EXPECT_THROW(ParseScript("datax a\\tb\n"), Zephron::ScriptError);
    EXPECT_THROW(ParseScript("datax a\\\n"), Zephron::ScriptError);
    EXPECT_THROW(ParseScript("frames 1\nbegin\n"), Zephron::ScriptError);
    EXPECT_THROW(ParseScript("begin\nbegin\n"), Zephron::ScriptError);
}

TEST(RecordingTest, TranscriptsThatPartShowTheFirstFrame) {
    const std::string a = "{\"frame\":1,\"kind\":\"log\",\"level\":\"info\",\"text\":\"x\"}\n"
                          "{\"frame\":4,\"kind\":\"host\",\"id\":3,\"param\":null}\n";
    const std::string b = "{\"frame\":1,\"kind\":\"log\",\"level\":\"info\",\"text\":\"x\"}\n"
                          "{\"frame\":2,\"kind\":\"note\",\"text\":\"ignored\"}\n"
                          "{\"frame\":5,\"kind\":\"host\",\"id\":3,\"param\":null}\n";
    const Zephron::TranscriptComparison c = Zephron::CompareTranscripts(a, b);
    ASSERT_TRUE(c.difference);
    EXPECT_EQ(c.difference->frame, 4);
    EXPECT_EQ(c.difference->replayed, "");
    EXPECT_FALSE(Zephron::CompareTranscripts(a, a).difference);
    EXPECT_FALSE(Zephron::CompareTranscripts(a, "not json\n").error.empty());
}

}  // namespace

// A window that loses the focus holds back the frame-rate extremes for two seconds (the
// host's performance reply shows it); the recording notes the change before its frame,
// so the replay holds them back too and replies the same.
TEST(RecordingTest, AFocusChangeIsRecordedAndReplayed) {
    const std::string session = "frames 200\nunfocus\ndt 0.5\nframes 2\ndt 0.0166667\nframes 100\nfocus\n"
                                "frames 10\nsend 123\nframes 2\n";
    const Played p = PlayRecorded(session);
    EXPECT_NE(p.recording.find("\ndt 0.5\nunfocus\nframes 2 "), std::string::npos) << p.recording;
    EXPECT_NE(p.recording.find("\nfocus\n"), std::string::npos) << p.recording;
    ExpectSame(p.transcript, Replay(p.recording));
    // Without the focus lines the reply is another.
    std::string unfocused = p.recording;
    for (const std::string line : {"\nunfocus\n", "\nfocus\n"}) unfocused.replace(unfocused.find(line), line.size(), "\n");
    EXPECT_TRUE(Zephron::CompareTranscripts(p.transcript, Replay(unfocused)).difference);
}
