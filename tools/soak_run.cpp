// Plays a generated soak session (see platform/headless/SoakSession.h) with the
// headless runner, a piece at a time so that the session's length costs no memory of
// its own, and prints only its `inspect counts` lines and a summary.
//
//   soak_run [FRAMES] [SEED] [COUNTS_EVERY]
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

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
    {
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        while (!writer.Done()) {
            runner.Play(Zephron::ParseScript(writer.Next(1000)));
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
    std::printf("{\"kind\":\"summary\",\"frames\":%lld,\"seed\":%u,\"transcriptLines\":%zu,\"errorLines\":%zu}\n",
                static_cast<long long>(options.frames), options.seed, lines, errors);
    return 0;
}
