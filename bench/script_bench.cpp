// Reading runner scripts of 1 to 64 MB: a session of every kind of line (as a list of
// lines, and from its text as `zephron run` plays it), one long message line, and one
// long line the parser refuses. Each should cost time in
// proportion to its size (the reported complexity is about N).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/Script.h"

namespace {

// A script of about `bytes` bytes in which every kind of line recurs.
std::string Session(std::size_t bytes) {
    static const char* const block =
        "# a host session\n"
        "screen 1080 1920\n"
        "send 110 2;2;1.5\n"
        "send 117\n"
        "start 110\n"
        "data 2;2\n"
        "data ;1.5\n"
        "end\n"
        "\n"
        "dt 0.02\n"
        "frames 30\n"
        "seconds 2.5\n"
        "touch down 0 540 960\n"
        "touch move 0 560.5 980\n"
        "touch up 0 560.5 980\r\n"
        "tap 540 960\n"
        "load 0\n"
        "inspect camera\n"
        "inspect counts\n"
        "inspect object Avatar/Heart\n"
        "inspect material Avatar_Heart _TextureState\n";
    std::string out;
    out.reserve(bytes + 1024);
    // Each picture has a name of its own (a repeated one is refused).
    for (int shot = 0; out.size() < bytes; ++shot) out.append(block).append("shot front-").append(std::to_string(shot)).append("\n");
    return out;
}

void BM_ParseSession(benchmark::State& state) {
    const std::string source = Session(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Zephron::ParseScript(source));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSession)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 1 << 26)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same session as `zephron run` reads a file: checked whole from its text, then
// read line by line as a player reads it (the text is copied in untimed).
void BM_ReadSessionFromText(benchmark::State& state) {
    const std::string source = Session(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = source;
        state.ResumeTiming();
        const Zephron::Script script = Zephron::Script::Parse(std::move(text));
        Zephron::Script::Reader reader(script);
        Zephron::ScriptLine line;
        std::size_t lines = 0;
        while (reader.Next(line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSessionFromText)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 1 << 26)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One message line whose text is many short words.
void BM_ParseOneLongMessage(benchmark::State& state) {
    std::string source = "send 110";
    while (source.size() < static_cast<std::size_t>(state.range(0))) source += " 2;2;1.5";
    for (auto _ : state) benchmark::DoNotOptimize(Zephron::ParseScript(source));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseOneLongMessage)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 1 << 26)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One line of an unknown command, refused with a short excerpt.
void BM_RefuseOneLongLine(benchmark::State& state) {
    std::string source = "fly";
    while (source.size() < static_cast<std::size_t>(state.range(0))) source += " x";
    for (auto _ : state) {
        try {
            Zephron::ParseScript(source);
        } catch (const Zephron::ScriptError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefuseOneLongLine)
    ->RangeMultiplier(8)
    ->Range(1 << 20, 1 << 26)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
