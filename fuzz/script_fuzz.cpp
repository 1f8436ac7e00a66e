// Feeds random scripts to the parser of `zephron run`: every script is either parsed
// into lines that hold what their kind promises (shot names each once), or refused
// with the number of a line that exists and a message of bounded length. A script
// read from its text (Script::Parse, as `zephron run` reads a file) has the same lines,
// or the same error.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/Script.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool SameLine(const Zephron::ScriptLine& a, const Zephron::ScriptLine& b) {
    return a.kind == b.kind && a.lineNumber == b.lineNumber && a.text == b.text && a.words == b.words &&
           a.hasText == b.hasText && a.id == b.id && a.number == b.number && a.x == b.x && a.y == b.y;
}

// The error of Script::Parse, or "" when it parses; its lines into `lines`.
std::string ParseFromText(const std::string& source, std::vector<Zephron::ScriptLine>& lines) {
    try {
        Zephron::Script::Parse(source).ForEach([&](const Zephron::ScriptLine& line) { lines.push_back(line); });
    } catch (const Zephron::ScriptError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(bytes), size);
    std::size_t lineCount = 1;
    for (char c : source) lineCount += c == '\n' ? 1 : 0;
    std::vector<Zephron::ScriptLine> fromText;
    const std::string textError = ParseFromText(source, fromText);
    try {
        const std::vector<Zephron::ScriptLine> lines = Zephron::ParseScript(source);
        Check(textError.empty() && fromText.size() == lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) Check(SameLine(lines[i], fromText[i]));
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
        Check(message == textError);
    }
    return 0;
}
