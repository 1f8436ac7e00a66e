// The avatar as glTF: reading the built-in avatar's GLB (what every start-up does, once
// per process and avatar), and a host's file from the disc into a viewer, its meshes made
// (a GLB, and a .gltf with its buffer beside it), for both avatars.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/Log.h"
#include "scenes/avatar/AvatarExport.h"
#include "scenes/avatar/AvatarGltf.h"
#include "scenes/avatar/AvatarSource.h"
#include "support/BenchWorld.h"

namespace {

using Zephron::AvatarGender;

AvatarGender Gender(const benchmark::State& state) {
    return state.range(0) == 1 ? AvatarGender::Female : AvatarGender::Male;
}

void BM_ReadBuiltinAvatar(benchmark::State& state) {
    const auto glb = Zephron::EmbeddedAvatarGlb(Gender(state));
    std::size_t triangles = 0;
    for (auto _ : state) {
        Zephron::AvatarModel model;
        std::string error;
        if (!Zephron::ReadAvatarGltf(glb, {}, Gender(state), model, error)) state.SkipWithError(error.c_str());
        triangles = model.TriangleCount();
        benchmark::DoNotOptimize(model);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["file_kB"] = static_cast<double>(glb.size()) / 1000.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * glb.size()));
}
BENCHMARK(BM_ReadBuiltinAvatar)->Arg(0)->Arg(1)->ArgName("female")->Unit(benchmark::kMillisecond);

void BM_UseAvatarFile(benchmark::State& state) {
    Bench::FreshWorld();
    Engine::Log::SetSink([](Engine::LogLevel, std::string) {});
    const std::string path = (std::filesystem::temp_directory_path() /
                              (std::string("zephron-bench-avatar") + (state.range(1) ? ".gltf" : ".glb")))
                                 .string();
    std::vector<std::string> written;
    std::string error;
    if (!Zephron::ExportAvatar(Gender(state), path, written, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (!Zephron::AvatarSource::UseFile(Gender(state), path)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(Zephron::AvatarSource::Meshes(Gender(state)));
    }
    for (const std::string& f : written) std::filesystem::remove(f);
}
BENCHMARK(BM_UseAvatarFile)->Args({0, 0})->Args({1, 0})->Args({0, 1})->ArgNames({"female", "gltf"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
