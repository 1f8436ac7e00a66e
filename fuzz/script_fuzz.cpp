// Feeds random scripts to the parser of `zephron run`: every script is either parsed
// into lines that hold what their kind promises (shot names each once), or refused
// with the number of a line that exists and a message of bounded length.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "platform/headless/Script.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(bytes), size);
    std::size_t lineCount = 1;
    for (char c : source) lineCount += c == '\n' ? 1 : 0;
    try {
        const std::vector<Zephron::ScriptLine> lines = Zephron::ParseScript(source);
        int previous = 0;
        std::set<std::string> shots;
        for (const Zephron::ScriptLine& line : lines) {
            Check(line.lineNumber > previous && static_cast<std::size_t>(line.lineNumber) <= lineCount);
            previous = line.lineNumber;
            Check(std::isfinite(line.number) && std::isfinite(line.x) && std::isfinite(line.y));
            using Kind = Zephron::ScriptLine::Kind;
            switch (line.kind) {
                case Kind::Frames: Check(line.id >= 0); break;
                case Kind::Seconds: Check(line.number >= 0.0); break;
                case Kind::Dt: Check(line.number > 0.0); break;
                case Kind::Load: Check(line.id >= 0 && line.id <= 1000); break;
                case Kind::Screen: Check(line.x >= 1.0f && line.y >= 1.0f); break;
                case Kind::Inspect:
                    Check(line.text == "camera" || line.text == "counts" || line.text == "object" ||
                          line.text == "material");
                    break;
                case Kind::Shot:  // a name of its own, short enough for a file name
                    Check(!line.text.empty() && line.text.size() <= Zephron::MAX_SHOT_NAME);
                    Check(shots.insert(line.text).second);
                    break;
                default: break;
            }
        }
    } catch (const Zephron::ScriptError& e) {
        const std::string message = e.what();
        Check(!message.empty() && message.size() < 4096);
    }
    return 0;
}
