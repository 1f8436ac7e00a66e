// One frame of a scene with many updating components and many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "support/BenchWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;

namespace {

// Times one World step over a scene whose Spinner and Waiter objects hang side by side under one
// root, in the numbers given by the benchmark's arguments. Loading scene 0 runs the registered
// builder, and one untimed step then lets the components start, so the measured steps hold only
// recurring work: moving transforms and resuming routines.
class Spinner : public Component {
public:
    float angle = 0.0f;

protected:
    void OnUpdate() override {
        angle += 0.5f;
        GetTransform().SetLocalPosition({angle, 0.0f, 0.0f});
    }
};

class Waiter : public Component {
public:
    int ticks = 0;
    // The loop has no exit: each pass counts once and suspends until the next frame, so a step
    // pays for a resume and not for a new routine.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }

protected:
    void OnStart() override { StartRoutine(Tick()); }
};

void BM_Frame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    Bench::FreshWorld();
    SceneManager::Register(0, "bench", [&](Scene& s) {
        SceneObject* root = s.CreateObject("root");
        for (int i = 0; i < components; ++i) s.CreateObject("spinner", root)->Attach<Spinner>();
        for (int i = 0; i < routines; ++i) s.CreateObject("waiter", root)->Attach<Waiter>();
    });
    SceneManager::LoadNow(0);
    World::Current().Step(1.0f / 60.0f);  // starts
    for (auto _ : state) World::Current().Step(1.0f / 60.0f);
    state.counters["components"] = components;
    state.counters["routines"] = routines;
    Bench::FreshWorld();
    // The registered builder captures this function's locals by reference, so it must not stay
    // registered after they are gone.
    SceneManager::ClearRegistry();
}

}  // namespace

BENCHMARK(BM_Frame)->Args({1000, 1000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
