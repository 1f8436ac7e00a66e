// What the view for everyone costs in the built-in viewer scene: a whole frame with and
// without the access object (the description worked out every frame, with the walk on
// the skeleton, the longest layer), and one walk step as the host sends it (the step,
// the frame that says it).
#include <benchmark/benchmark.h>

#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "scenes/AddAccess.h"
#include "scenes/BuiltinScenes.h"
#include "support/BenchWorld.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;

// The viewer past its intro, on the skeleton, the walk on its first bone (or on none).
void Start(bool walk) {
    Engine::Screen::SetSize(1080, 1920);
    Zephron::RegisterBuiltinScenes();
    Engine::SceneManager::LoadNow(Zephron::VIEWER_SCENE);
    Engine::World::Current().Run(3, STEP);
    CommunicationManager::SendMessageToAR(142, "1");
    CommunicationManager::SendMessageToAR(111, "1");
    if (walk) CommunicationManager::SendMessageToAR(141, "next-structure");
    Engine::World::Current().Run(3, STEP);
}

void BM_Frame(benchmark::State& state) {
    Bench::FreshWorld();
    Engine::Log::SetSink([](Engine::LogLevel, std::string) {});
    RecordingHostLink host;
    Start(state.range(0) == 2);
    if (state.range(0) == 0)
        if (Engine::SceneObject* access = Engine::SceneManager::Current()->FindObject(Zephron::ACCESS_NAME))
            access->SetActive(false);
    for (auto _ : state) {
        Engine::World::Current().Step(STEP);
        host.Clear();
    }
}
// 0: the access object off; 1: on, the walk on none; 2: on, the walk on a bone.
BENCHMARK(BM_Frame)->ArgName("access")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_WalkStep(benchmark::State& state) {
    Bench::FreshWorld();
    Engine::Log::SetSink([](Engine::LogLevel, std::string) {});
    RecordingHostLink host;
    Start(true);
    for (auto _ : state) {
        CommunicationManager::SendMessageToAR(141, "next-structure");
        Engine::World::Current().Step(STEP);
        host.Clear();
    }
}
BENCHMARK(BM_WalkStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
