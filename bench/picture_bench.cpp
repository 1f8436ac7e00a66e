// The cost of one picture as `zephron shot` writes it: the viewer scene at the phone's
// 1080x1920, drawn with 4x multisampling, read back and written as a PNG file; and the
// PNG encoder alone on that picture.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "support/GlBenchmarkMain.h"

#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Image.h"
#include "platform/gl/LoadedScene.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"
#include "scenes/BuiltinScenes.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Pictures {
    std::unique_ptr<Zephron::OffscreenContext> context;
    std::unique_ptr<Zephron::GlRenderer> renderer;
    Zephron::OffscreenTarget target;
    Zephron::RgbaImage picture;
    std::string path = (std::filesystem::temp_directory_path() / "zephron_picture_bench.png").string();

    Pictures() {
        context = Zephron::OffscreenContext::Create();
        if (!context) return;
        renderer = std::make_unique<Zephron::GlRenderer>();
        if (!renderer->Init() || !target.Create(kWidth, kHeight, 4)) {
            renderer.reset();
            return;
        }
        Engine::Screen::SetSize(kWidth, kHeight);
        Zephron::RegisterBuiltinScenes();
        Engine::SceneManager::LoadNow(Zephron::VIEWER_SCENE);
        // A second past the start, with the layers beaming in.
        for (int i = 0; i < 60; ++i) Engine::World::Current().Step(1.0f / 60.0f);
        picture = Draw();
    }
    ~Pictures() { std::filesystem::remove(path); }

    Zephron::RgbaImage Draw() {
        target.Bind();
        Zephron::DrawLoadedScene(*renderer, kWidth, kHeight);
        return target.Read();
    }
};

Pictures& Shared() {
    static Pictures pictures;
    return pictures;
}

// The encoder and the file alone.
void BM_WritePng1080x1920(benchmark::State& state) {
    Pictures& p = Shared();
    if (!p.renderer || p.picture.Empty()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    for (auto _ : state)
        if (!Zephron::WritePng(p.path, p.picture)) state.SkipWithError("cannot write the picture");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(p.path));
}
BENCHMARK(BM_WritePng1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one `shot NAME` line costs: draw, resolve, read back, write.
void BM_ShotPicture1080x1920(benchmark::State& state) {
    Pictures& p = Shared();
    if (!p.renderer || p.picture.Empty()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    for (auto _ : state)
        if (!Zephron::WritePng(p.path, p.Draw())) state.SkipWithError("cannot write the picture");
}
BENCHMARK(BM_ShotPicture1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunGlBenchmarks(argc, argv); }
