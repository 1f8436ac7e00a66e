// The viewer's own logic per frame in the built-in viewer scene, without drawing,
// while a finger drags the avatar round, the avatar coasts after the finger lifts and
// a smooth camera transition runs; with the session recorded into a file (1) and not (0);
// and the recorder alone on the same frames' intake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Application.h"
#include "engine/app/FrameIntake.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "support/BenchWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "host/SessionRecorder.h"
#include "scenes/BuiltinScenes.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr int CYCLE = 60;  // frames: 30 of dragging, then the avatar coasts

void BM_ViewerFrameWhileGesturing(benchmark::State& state) {
    const Engine::Log::Sink previous = Engine::Log::SetSink([](Engine::LogLevel, std::string) {});
    RecordingHostLink host;
    Engine::Screen::SetSize(1080, 1920);
    Bench::FreshWorld();
    Zephron::RegisterBuiltinScenes();
    Engine::SceneManager::LoadNow(Zephron::VIEWER_SCENE);
    Engine::World::Current().Run(3, STEP);
    CommunicationManager::SendMessageToAR(113, "0;1");
    const std::string path = "/tmp/zephron-bench-recording.txt";
    std::unique_ptr<Zephron::SessionRecorder> recorder;
    if (state.range(0) != 0) {
        std::string error;
        std::unique_ptr<Zephron::FileSink> sink = Zephron::FileSink::Open(path, error);
        if (!sink) {
            state.SkipWithError(("cannot record: " + error).c_str());
            return;
        }
        recorder = std::make_unique<Zephron::SessionRecorder>(Engine::World::Current(), std::move(sink),
                                                              Zephron::SessionRecorder::Options{"benchmark", 0});
    }

    std::vector<double> frames;
    frames.reserve(1 << 16);
    int frame = 0;
    for (auto _ : state) {
        const int phase = frame % CYCLE;
        // A smooth transition to the heart or back out, one after the other, always running.
        if (frame % (2 * CYCLE) == 0) CommunicationManager::SendMessageToAR(110, "2;2;1");
        if (frame % (2 * CYCLE) == CYCLE) CommunicationManager::SendMessageToAR(110, "14;2;1");
        // The finger goes down, sweeps 24 px a frame to the right and lifts.
        const glm::vec2 at{300.0f + static_cast<float>(phase) * 24.0f, 700.0f};
        if (phase == 0) Engine::Input::QueueFinger(0, Engine::FingerAction::Down, at);
        else if (phase < 30) Engine::Input::QueueFinger(0, Engine::FingerAction::Move, at);
        else if (phase == 30) Engine::Input::QueueFinger(0, Engine::FingerAction::Up, at);
        host.Clear();

        const auto begin = std::chrono::steady_clock::now();
        Engine::World::Current().Step(STEP);
        const auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        ++frame;
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        state.counters["median_us"] = frames[frames.size() / 2];
        state.counters["p90_us"] = frames[frames.size() * 9 / 10];
    }
    if (recorder) {
        state.counters["recorded_bytes_per_frame"] =
            static_cast<double>(recorder->Bytes()) / static_cast<double>(std::max<std::int64_t>(1, recorder->Frames()));
        recorder.reset();
        std::remove(path.c_str());
    }
    Bench::FreshWorld();
    Engine::SceneManager::ClearRegistry();
    Engine::Log::SetSink(previous);
}

// The recorder alone, on the intake of the frames above (a drag of 30 frames, a camera
// request every 60 frames, idle frames between), written into a file: its cost per frame.
void BM_RecorderFrame(benchmark::State& state) {
    using CM = CommunicationManager;
    Bench::FreshWorld();
    Engine::Screen::SetSize(1080, 1920);
    const std::string path = "/tmp/zephron-bench-recorder.txt";
    std::string error;
    std::unique_ptr<Zephron::FileSink> sink = Zephron::FileSink::Open(path, error);
    if (!sink) {
        state.SkipWithError(("cannot record: " + error).c_str());
        return;
    }
    Zephron::SessionRecorder recorder(Engine::World::Current(), std::move(sink), {"benchmark", 0});
    Engine::FrameIntake intake;
    intake.dt = STEP;
    int frame = 0;
    for (auto _ : state) {
        const int phase = frame % CYCLE;
        intake.input.fingers.clear();
        intake.calls.clear();
        if (frame % CYCLE == 0) {
            const auto call = [&](std::string_view method, std::optional<std::string> text) {
                intake.calls.push_back({std::string(CM::OBJECT_NAME), std::string(method), std::move(text)});
            };
            call(CM::START_RECEIVE_NATIVE_CALL, "110");
            call(CM::RECEIVE_NATIVE_CALL_DATA, frame % (2 * CYCLE) ? "14;2;1" : "2;2;1");
            call(CM::END_RECEIVE_NATIVE_CALL, std::nullopt);
        }
        const glm::vec2 at{300.0f + static_cast<float>(phase) * 24.0f, 700.0f + static_cast<float>(phase) / 3.0f};
        if (phase == 0) intake.input.fingers.push_back({0, Engine::FingerAction::Down, at});
        else if (phase < 30) intake.input.fingers.push_back({0, Engine::FingerAction::Move, at});
        else if (phase == 30) intake.input.fingers.push_back({0, Engine::FingerAction::Up, at});
        recorder.Frame(intake);
        ++frame;
    }
    state.counters["bytes_per_frame"] =
        static_cast<double>(recorder.Bytes()) / static_cast<double>(std::max<std::int64_t>(1, recorder.Frames()));
    recorder.Stop();
    std::remove(path.c_str());
    Bench::FreshWorld();
}

}  // namespace

BENCHMARK(BM_ViewerFrameWhileGesturing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RecorderFrame)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
