#include "platform/headless/Script.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace Zephron {

ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error(fmt::format("script line {}: {}", line, message)), m_Line(line) {}

namespace {

bool ParseInt(const std::string& s, long long min, long long max, long long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double v;
    in >> v;
    if (!in || !in.eof() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A screen position in pixels: a number no larger than the screen could ever be (a
// larger one would not fit the touch's single-precision position).
bool ParsePixel(const std::string& s, double& out) { return ParseNumber(s, out) && std::fabs(out) <= 1e7; }

// A line of a script as an error message quotes it: at most EXCERPT_BYTES, with
// control bytes and bytes that are not UTF-8 written as \xNN.
std::string Excerpt(std::string_view raw) {
    constexpr std::size_t EXCERPT_BYTES = 60;
    std::string out;
    std::size_t i = 0;
    while (i < raw.size() && out.size() < EXCERPT_BYTES) {
        const auto c = static_cast<unsigned char>(raw[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool whole = length > 0 && i + length <= raw.size();
        for (std::size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(raw[i + k]) >> 6) == 0x2;
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || !whole) {
            out += fmt::format("\\x{:02X}", c);
            length = 1;
        } else {
            out.append(raw.substr(i, length));
        }
        i += length;
    }
    if (i < raw.size()) out += fmt::format("... ({} bytes)", raw.size());
    return out;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

std::vector<ScriptLine> ParseScript(const std::string& source) {
    std::vector<ScriptLine> lines;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A byte-order mark at the top of the file (editors on some systems write one).
        if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        // Blank lines and comments.
        std::size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        // The command is the first word at the start of the line; what follows the
        // single space or tab after it is kept exactly for send/start/data.
        std::string line = raw.substr(first);
        std::size_t space = line.find_first_of(" \t");
        std::string command = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::vector<std::string> words = Words(rest);
        ScriptLine out{};
        out.lineNumber = number;
        auto fail = [&](const std::string& why) { throw ScriptError(number, fmt::format("{}: {}", why, Excerpt(raw))); };
        long long iv = 0;
        if (command == "screen") {
            long long w = 0, h = 0;
            if (words.size() != 2 || !ParseInt(words[0], 1, 16384, w) || !ParseInt(words[1], 1, 16384, h))
                fail("expected 'screen WIDTH HEIGHT' with sizes from 1 to 16384");
            out.kind = ScriptLine::Kind::Screen;
            out.x = static_cast<float>(w);
            out.y = static_cast<float>(h);
        } else if (command == "send") {
            std::size_t idEnd = rest.find_first_of(" \t");
            std::string id = rest.substr(0, idEnd);
            if (!ParseInt(id, -2147483648LL, 2147483647LL, iv)) fail("expected 'send ID [TEXT]' with a whole-number ID");
            out.kind = ScriptLine::Kind::Send;
            out.id = static_cast<int>(iv);
            out.text = idEnd == std::string::npos ? std::string() : rest.substr(idEnd + 1);
        } else if (command == "start") {
            if (space == std::string::npos) fail("expected 'start TEXT'");
            out.kind = ScriptLine::Kind::Start;
            out.text = rest;
        } else if (command == "data") {
            if (space == std::string::npos) fail("expected 'data TEXT'");
            out.kind = ScriptLine::Kind::Data;
            out.text = rest;
        } else if (command == "end") {
            if (!words.empty()) fail("'end' takes no arguments");
            out.kind = ScriptLine::Kind::End;
        } else if (command == "frames") {
            if (words.size() != 1 || !ParseInt(words[0], 0, 10000000, iv)) fail("expected 'frames N' with N from 0 to 10000000");
            out.kind = ScriptLine::Kind::Frames;
            out.id = static_cast<int>(iv);
        } else if (command == "seconds") {
            if (words.size() != 1 || !ParseNumber(words[0], out.number) || out.number < 0 || out.number > 1e6)
                fail("expected 'seconds S' with S from 0 to 1000000");
            out.kind = ScriptLine::Kind::Seconds;
        } else if (command == "dt") {
            if (words.size() != 1 || !ParseNumber(words[0], out.number) || out.number <= 0 || out.number > 10)
                fail("expected 'dt S' with S above 0 and at most 10");
            out.kind = ScriptLine::Kind::Dt;
        } else if (command == "touch") {
            double x = 0, y = 0;
            if (words.size() != 4 || !(words[0] == "down" || words[0] == "move" || words[0] == "up" || words[0] == "cancel") ||
                !ParseInt(words[1], 0, 1000, iv) || !ParsePixel(words[2], x) || !ParsePixel(words[3], y))
                fail("expected 'touch down|move|up|cancel FINGER X Y' with FINGER from 0 to 1000");
            out.kind = ScriptLine::Kind::Touch;
            out.words = {words[0]};
            out.id = static_cast<int>(iv);
            out.x = static_cast<float>(x);
            out.y = static_cast<float>(y);
        } else if (command == "tap") {
            double x = 0, y = 0;
            if (words.size() != 2 || !ParsePixel(words[0], x) || !ParsePixel(words[1], y)) fail("expected 'tap X Y'");
            out.kind = ScriptLine::Kind::Tap;
            out.x = static_cast<float>(x);
            out.y = static_cast<float>(y);
        } else if (command == "load") {
            if (words.size() != 1 || !ParseInt(words[0], 0, 1000, iv)) fail("expected 'load INDEX' with INDEX from 0 to 1000");
            out.kind = ScriptLine::Kind::Load;
            out.id = static_cast<int>(iv);
        } else if (command == "inspect") {
            if (words.empty()) fail("expected 'inspect camera|counts|object PATH|material NAME PARAM'");
            out.kind = ScriptLine::Kind::Inspect;
            out.text = words[0];
            out.words.assign(words.begin() + 1, words.end());
            bool ok = ((out.text == "camera" || out.text == "counts") && out.words.empty()) ||
                      (out.text == "object" && out.words.size() == 1) || (out.text == "material" && out.words.size() == 2);
            if (!ok)
                fail("expected 'inspect camera', 'inspect counts', 'inspect object PATH' or 'inspect material NAME PARAM'");
        } else if (command == "shot") {
            if (words.size() != 1) fail("expected 'shot NAME'");
            for (char c : words[0])
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
                    fail("a shot name may hold only letters, digits, '-' and '_'");
            out.kind = ScriptLine::Kind::Shot;
            out.text = words[0];
        } else {
            fail("unknown command ('zephron help' lists the commands)");
        }
        lines.push_back(std::move(out));
    }
    CheckShotNames(lines);
    return lines;
}

void CheckShotNames(const std::vector<ScriptLine>& script) {
    std::unordered_map<std::string_view, int> taken;  // name -> its line
    for (const ScriptLine& line : script) {
        if (line.kind != ScriptLine::Kind::Shot) continue;
        if (line.text.size() > MAX_SHOT_NAME)
            throw ScriptError(line.lineNumber, fmt::format("a shot name may have at most {} characters, not {} "
                                                           "(NAME.png is a file name): shot {}",
                                                           MAX_SHOT_NAME, line.text.size(), Excerpt(line.text)));
        const auto [at, fresh] = taken.emplace(line.text, line.lineNumber);
        if (!fresh)
            throw ScriptError(line.lineNumber, fmt::format("the shot name {} is taken by line {}: each picture needs "
                                                           "a name of its own",
                                                           Excerpt(line.text), at->second));
    }
}

std::int64_t FramesForSeconds(double seconds, double dt) {
    if (!(seconds > 0.0) || !(dt > 0.0) || !std::isfinite(seconds) || !std::isfinite(dt)) return 0;
    const double steps = seconds / dt;
    const double whole = std::round(steps);
    // A step kept in single precision (the frame loop's) is off by a few parts in 10^8.
    if (std::abs(steps - whole) <= 1e-6 * std::max(1.0, whole)) return static_cast<std::int64_t>(whole);
    return static_cast<std::int64_t>(std::ceil(steps));
}

const char* ScriptSyntax() {
    return "  screen W H             screen size in pixels (default 1080 1920, a phone held upright)\n"
           "  send ID [TEXT]         deliver a host message (start, data, end) before the next frame\n"
           "  start TEXT             the three transport calls one by one: start with the ID text,\n"
           "  data TEXT              data with a chunk of the parameter string,\n"
           "  end                    and end\n"
           "  frames N               run N frames (0 to 10000000)\n"
           "  seconds S              run frames until S seconds of frame time have passed\n"
           "  dt S                   the frame step in seconds (default 1/60)\n"
           "  touch down|move|up|cancel FINGER X Y   a finger at pixel (X, Y) from the bottom left\n"
           "  tap X Y                a finger down and up again at one point\n"
           "  load INDEX             load a scene: 0 the 3D viewer, 1 the AR scene\n"
           "  inspect camera         print the camera pose\n"
           "  inspect counts         print what is alive: scene objects, components, routines, event\n"
           "                         subscriptions, library materials, per-renderer material copies\n"
           "                         (and GL objects with 'zephron shot' and 'zephron view')\n"
           "  inspect object PATH    print a scene object's active flags and world pose\n"
           "  inspect material NAME PARAM   print a material value\n"
           "  shot NAME              write NAME.png (zephron shot and view)\n"
           "The text after 'send ID ', 'start ' and 'data ' is kept exactly as it stands.\n";
}

}  // namespace Zephron
