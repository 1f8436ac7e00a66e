// Writes a long host session for `zephron run` to standard output (see
// platform/headless/SoakSession.h).
//
//   soak_session [FRAMES] [SEED] [COUNTS_EVERY]
#include <cstdio>
#include <cstdlib>

#include "platform/headless/SoakSession.h"

int main(int argc, char** argv) {
    Zephron::SoakOptions options;
    if (argc > 1) options.frames = std::strtoll(argv[1], nullptr, 10);
    if (argc > 2) options.seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (argc > 3) options.countsEvery = std::strtoll(argv[3], nullptr, 10);
    if (options.frames <= 0) {
        std::fprintf(stderr, "usage: soak_session [FRAMES] [SEED] [COUNTS_EVERY]\n");
        return 2;
    }
    const std::string script = Zephron::MakeSoakSession(options);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
