#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>

// The main of a benchmark program that draws: Mesa's shader cache stays off (unless
// the caller set it), so every run compiles its programs as a fresh process does.
inline int RunGlBenchmarks(int argc, char** argv) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
