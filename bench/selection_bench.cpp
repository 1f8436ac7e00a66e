// A tap selection in the built-in viewer scene: the work of the frame in which a
// waiting tap is carried out (the selection ray cast against the avatar's colliders,
// the notifications, the organ fades starting, the camera glide requested and the
// selection message leaving through the host link), without the 0.3 s wait itself.
// Taps alternate between the heart and the liver, so every one is a new selection; the
// frames between them, in which the fades and the camera glide run out, are not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "support/BenchWorld.h"
#include "engine/app/World.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"
#include "scenes/BuiltinScenes.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr int SETTLE_FRAMES = 70;

glm::vec3 PixelOf(ARAPI::BodyParts part) {
    for (KeltavoAR::OrganPropertyHandler* organ : Engine::FindAllComponents<KeltavoAR::OrganPropertyHandler>())
        if (organ->BodyPart() == part)
            return Engine::Camera::Main()->ProjectToPixels(organ->Owner().FindComponent<Engine::Renderer>()->WorldBounds().center);
    return glm::vec3(0.0f);
}

void RunTaps(benchmark::State& state, bool withTaps) {
    const Engine::Log::Sink previous = Engine::Log::SetSink([](Engine::LogLevel, std::string) {});
    Bench::FreshWorld();
    RecordingHostLink host;
    Engine::Screen::SetSize(1080, 1920);
    Zephron::RegisterBuiltinScenes();
    Engine::SceneManager::LoadNow(Zephron::VIEWER_SCENE);
    Engine::World::Current().Run(3, STEP);
    // Close to the heart and the liver.
    CommunicationManager::SendMessageToAR(110, "2;0;0");
    Engine::World::Current().Run(5, STEP);
    KeltavoAR::ModelSelectionManager* manager = KeltavoAR::ModelSelectionManager::Instance();

    std::vector<double> frames;
    frames.reserve(1 << 16);
    int tap = 0;
    int selections = 0;
    for (auto _ : state) {
        host.Clear();
        // Where the organ is now on screen (the camera glides after each selection).
        const glm::vec3 at = PixelOf(tap % 2 == 0 ? ARAPI::BodyParts::heart : ARAPI::BodyParts::liver);
        const auto begin = std::chrono::steady_clock::now();
        if (withTaps) manager->OnTapPressed(at);
        Engine::World::Current().Step(STEP);
        const auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        // Untimed: the fades and the camera glide of this selection run to their end, as
        // they do before a person taps again.
        Engine::World::Current().Run(SETTLE_FRAMES, STEP);
        for (const RecordingHostLink::Call& c : host.Calls()) selections += c.id == ARAPI::ZEPHRON_SELECT_ORGAN;
        ++tap;
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        state.counters["median_us"] = frames[frames.size() / 2];
        state.counters["p90_us"] = frames[frames.size() * 9 / 10];
        state.counters["selected_share"] = static_cast<double>(selections) / static_cast<double>(frames.size());
    }
    Bench::FreshWorld();
    Engine::Log::SetSink(previous);
}

void BM_TapSelectionFrame(benchmark::State& state) { RunTaps(state, true); }
// The same frames without the taps, for comparison.
void BM_FrameBesideTheSelection(benchmark::State& state) { RunTaps(state, false); }

}  // namespace

BENCHMARK(BM_FrameBesideTheSelection)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TapSelectionFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
