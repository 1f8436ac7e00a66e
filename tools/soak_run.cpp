// Plays a generated soak session (see platform/headless/SoakSession.h) with the
// headless runner, a piece at a time so that the session's length costs no memory of
// its own, and prints only its `inspect counts` lines, the frames per second of each
// minute of wall time it ran ("rate" lines; the last one may be a part of a minute)
// and a summary.
//
//   soak_run [FRAMES] [SEED] [COUNTS_EVERY]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/app/Time.h"
#include "engine/app/World.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/SoakSession.h"

int main(int argc, char** argv) {
    Zephron::SoakOptions options;
    options.frames = 200000;
    if (argc > 1) options.frames = std::strtoll(argv[1], nullptr, 10);
    if (argc > 2) options.seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (argc > 3) options.countsEvery = std::strtoll(argv[3], nullptr, 10);
    if (options.frames <= 0) {
        std::fprintf(stderr, "usage: soak_run [FRAMES] [SEED] [COUNTS_EVERY]\n");
        return 2;
    }
    Zephron::SoakWriter writer(options);
    std::ostringstream out;
    std::size_t lines = 0, errors = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point minuteStart = start;
    long long minuteFrames = 0;
    int minute = 1;
    const auto rate = [&](Clock::time_point now) {
        const double seconds = std::chrono::duration<double>(now - minuteStart).count();
        std::printf("{\"kind\":\"rate\",\"minute\":%d,\"frames\":%lld,\"seconds\":%.1f,\"framesPerSecond\":%.0f}\n",
                    minute, minuteFrames, seconds, seconds > 0 ? minuteFrames / seconds : 0.0);
        std::fflush(stdout);
    };
    {
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        // The runner's viewer's frames so far (its world is current only while it plays).
        const auto framesPlayed = [&runner] {
            const Engine::World::Scope viewer(runner.GetWorld());
            return Engine::Time::FrameCount();
        };
        while (!writer.Done()) {
            const int before = framesPlayed();
            runner.Play(Zephron::ParseScript(writer.Next(1000)));
            minuteFrames += framesPlayed() - before;
            if (const Clock::time_point now = Clock::now(); now - minuteStart >= std::chrono::minutes(1)) {
                rate(now);
                minuteStart = now;
                minuteFrames = 0;
                ++minute;
            }
            std::istringstream in(out.str());
            for (std::string line; std::getline(in, line);) {
                ++lines;
                if (line.find("\"level\":\"error\"") != std::string::npos) ++errors;
                if (line.find("\"what\":\"counts\"") != std::string::npos) std::printf("%s\n", line.c_str());
            }
            out.str({});
            out.clear();
        }
    }
    const Clock::time_point end = Clock::now();
    if (minuteFrames > 0) rate(end);
    std::printf("{\"kind\":\"summary\",\"frames\":%lld,\"seed\":%u,\"seconds\":%.1f,\"transcriptLines\":%zu,"
                "\"errorLines\":%zu}\n",
                static_cast<long long>(options.frames), options.seed,
                std::chrono::duration<double>(end - start).count(), lines, errors);
    return 0;
}
