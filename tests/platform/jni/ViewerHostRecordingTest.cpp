// The JNI library's viewer records its session while its frame thread runs: messages
// posted from two threads, touches, a pause and a resume. The runner's replay of the
// recording says the same to the host and logs the same lines, on the same frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "bridge/HostLink.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/touch/Input.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/TranscriptCompare.h"
#include "platform/jni/ViewerHost.h"

using namespace std::chrono_literals;
using Zephron::Jni::ViewerHost;

namespace {

// The viewer's messages and log lines as the runner's JSON lines, from the frame thread.
class TranscriptKeeper : public HostLink {
public:
    void ArDataRequest(int id, const std::string& param) override { Host(id, param); }
    void ArDataRequest(int id) override { Host(id, nullptr); }
    void Log(Engine::LogLevel level, const std::string& text) {
        Add({{"frame", Engine::Time::FrameCount()}, {"kind", "log"}, {"level", Engine::LogLevelName(level)}, {"text", text}});
    }
    std::string Text() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Text;
    }

private:
    void Host(int id, nlohmann::json param) {
        Add({{"frame", Engine::Time::FrameCount()}, {"kind", "host"}, {"id", id}, {"param", param}});
    }
    void Add(const nlohmann::json& j) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Text += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    std::mutex m_Mutex;
    std::string m_Text;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ViewerHostRecordingTest, ASessionOfTheFrameThreadReplaysFrameForFrame) {
    const std::string path = testing::TempDir() + "jni-session.txt";
    TranscriptKeeper keeper;
    std::string recording;
    {
        ViewerHost viewer;
        viewer.SetHostLink(&keeper);
        const Engine::Log::Sink previous = Engine::Log::SetSink(
            viewer.GetWorld(), [&](Engine::LogLevel level, const std::string& text) { keeper.Log(level, text); });
        ASSERT_TRUE(viewer.Create(720, 1280));
        ASSERT_TRUE(viewer.StartRecording(path));
        ASSERT_TRUE(viewer.StartFrameThread());
        const auto frame = [&] {
            int n = 0;
            viewer.Exclusive([&] { n = Engine::Time::FrameCount(); });
            return n;
        };
        const auto waitFrames = [&](int n) {
            const int until = frame() + n;
            while (frame() < until) std::this_thread::sleep_for(1ms);
        };
        waitFrames(3);
        // Two threads post messages while frames run; some are malformed.
        std::thread a([&] {
            for (int i = 0; i < 20; ++i) viewer.PostMessage(i % 2 ? 117 : 110, i % 3 ? u"2;2;1" : u"2;oops");
        });
        std::thread b([&] {
            for (int i = 0; i < 20; ++i) viewer.PostMessage(i % 2 ? 123 : 115, u"2:FF0000;4:00FF00");
        });
        a.join();
        b.join();
        waitFrames(2);
        // A drag, as the view's touches arrive.
        for (int i = 0; i <= 5; ++i) {
            viewer.Exclusive([&] {
                Engine::Input::QueueFinger(0, i == 0 ? Engine::FingerAction::Down : Engine::FingerAction::Move,
                                           {200.0f + 20.0f * static_cast<float>(i), 600.0f});
            });
            waitFrames(1);
        }
        viewer.Exclusive([&] { Engine::Input::QueueFinger(0, Engine::FingerAction::Up, {300.0f, 600.0f}); });
        waitFrames(2);
        viewer.Pause();
        viewer.Resume();
        viewer.PostMessage(123, u"");
        waitFrames(5);
        ASSERT_TRUE(viewer.StopFrameThread());
        ASSERT_TRUE(viewer.StopRecording());
        recording = ReadText(path);
        viewer.Destroy();
        Engine::Log::SetSink(viewer.GetWorld(), previous);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(recording.rfind("# A Zephron session recorded on the JNI host", 0), 0u) << recording;
    EXPECT_NE(recording.find("\npause\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\ntouch move 0 "), std::string::npos) << recording;

    std::ostringstream replayed;
    {
        Zephron::ScriptRunner runner(replayed, Zephron::RunOptions{});
        runner.Play(Zephron::ParseScript(recording));
    }
    const std::string saved = keeper.Text();
    const Zephron::TranscriptComparison c = Zephron::CompareTranscripts(saved, replayed.str());
    ASSERT_TRUE(c.error.empty()) << c.error;
    EXPECT_GT(c.lines, 40u);
    if (c.difference)
        ADD_FAILURE() << "first difference at frame " << c.difference->frame << "\n  saved:    " << c.difference->expected
                      << "\n  replayed: " << c.difference->replayed << "\n" << recording;
}

TEST(ViewerHostRecordingTest, ARecordingStopsWithALogLineAtItsLimit) {
    const std::string path = testing::TempDir() + "jni-bounded.txt";
    ViewerHost viewer;
    std::vector<std::string> lines;
    const Engine::Log::Sink previous =
        Engine::Log::SetSink(viewer.GetWorld(), [&](Engine::LogLevel, const std::string& text) { lines.push_back(text); });
    ASSERT_TRUE(viewer.Create(100, 100));
    viewer.SetRecordingLimit(600);
    ASSERT_TRUE(viewer.StartRecording(path));
    for (int i = 0; i < 60; ++i) {
        viewer.PostMessage(117, u"");
        ASSERT_TRUE(viewer.Step(1.0f / 60.0f));
    }
    EXPECT_LE(ReadText(path).size(), 600u);
    bool stopped = false;
    for (const std::string& l : lines) stopped |= l.find("Recording stopped after") != std::string::npos;
    EXPECT_TRUE(stopped);
    viewer.Destroy();
    EXPECT_FALSE(viewer.StartRecording(testing::TempDir()));  // a directory is no file to record into
    Engine::Log::SetSink(viewer.GetWorld(), previous);
    std::filesystem::remove(path);
}

}  // namespace
