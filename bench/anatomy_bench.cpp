// The beam-in intro of the real viewer scene: the viewer's own logic per frame (no
// drawing), and the renderer's frame at 1280x720 while every layer blends, beside
// the frame of the organ layer that the intro leaves on show.
// Run with LP_NUM_THREADS=2 to see a two-core phone-like budget on llvmpipe.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/GlBenchmarkMain.h"

#include "bridge/CommunicationManager.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "support/BenchWorld.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"
#include "scenes/BuiltinScenes.h"

using namespace Engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kIntroEnd = 12.3f;  // the last frames before the intro hands over

// The viewer scene freshly loaded, with a host's visibility map, one frame in.
void LoadViewer() {
    Bench::FreshWorld();
    Log::SetSink([](LogLevel, std::string) {});
    Zephron::RegisterBuiltinScenes();
    SceneManager::LoadNow(Zephron::VIEWER_SCENE);
    World::Current().Step(kStep);
    CommunicationManager::SendMessageToAR(122, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// One frame of the viewer's logic during the intro (sweeps, fades, the idle spin,
// the zoom effects), in the real viewer scene, without drawing. The scene starts
// again whenever the intro is over.
void BM_IntroLogicFrame(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    LoadViewer();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        if (Time::SinceStart() > kIntroEnd) {
            state.PauseTiming();
            LoadViewer();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        World::Current().Step(kStep);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p90_us"] = Percentile(micros, 0.9);
    state.counters["max_us"] = Percentile(micros, 1.0);
    Bench::FreshWorld();
    Log::SetSink({});
}
BENCHMARK(BM_IntroLogicFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Loading the viewer scene and running its first frame, in which every body-part
// object is initialised and subscribes (a reset or a scene change costs this).
void BM_ViewerLoadAndFirstFrame(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    LoadViewer();
    for (auto _ : state) {
        SceneManager::LoadNow(Zephron::VIEWER_SCENE);
        World::Current().Step(kStep);
    }
    Bench::FreshWorld();
    Log::SetSink({});
}
BENCHMARK(BM_ViewerLoadAndFirstFrame)->Unit(benchmark::kMillisecond);

struct Gl {
    std::unique_ptr<Zephron::OffscreenContext> context;
    std::unique_ptr<Zephron::GlRenderer> renderer;
    Gl() {
        context = Zephron::OffscreenContext::Create();
        if (!context) return;
        renderer = std::make_unique<Zephron::GlRenderer>();
        if (!renderer->Init()) renderer.reset();
    }
};
Gl& SharedGl() {
    static Gl gl;
    return gl;
}

// The main camera's frame at 1280x720 with 4x multisampling, `seconds` into the viewer
// scene: 7.5 s is the intro's heaviest blending (organs, skeleton and muscles revealed
// and see-through, the skin's front sweeping up), 14 s the organ layer it leaves.
void BM_ViewerFrame1280x720(benchmark::State& state) {
    Gl& gl = SharedGl();
    Zephron::OffscreenTarget target;
    if (!gl.renderer || !target.Create(1280, 720, 4)) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const float seconds = static_cast<float>(state.range(0)) / 10.0f;
    Screen::SetSize(1280, 720);
    LoadViewer();
    while (Time::SinceStart() < seconds) World::Current().Step(kStep);
    target.Bind();
    gl.renderer->Render(*SceneManager::Current(), *Camera::Main(), 1280, 720);  // uploads the meshes
    glFinish();
    for (auto _ : state) {
        gl.renderer->Render(*SceneManager::Current(), *Camera::Main(), 1280, 720);
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(gl.renderer->LastFrame().triangles);
    state.counters["drawCalls"] = gl.renderer->LastFrame().drawCalls;
    state.SetLabel(seconds < kIntroEnd ? "intro, every layer blending" : "after the intro, organs on show");
    Bench::FreshWorld();
    Log::SetSink({});
}
BENCHMARK(BM_ViewerFrame1280x720)->ArgName("tenths_of_s")->Arg(75)->Arg(140)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunGlBenchmarks(argc, argv); }
