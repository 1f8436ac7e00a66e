#include "platform/headless/Script.h"

#include "engine/touch/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <unordered_map>

namespace Zephron {

// The base class is built before m_Line, so the message has to use the line parameter and not the
// member.
ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error(fmt::format("script line {}: {}", line, message)), m_Line(line) {}

// Reads numbers as a stream in the classic locale reads them, straight from the
// script's text: one reader serves a whole script.
class ScriptNumberReader {
public:
    ScriptNumberReader() : m_In(&m_Text) { m_In.imbue(std::locale::classic()); }

    // The whole of `s` as a finite number.
    bool Read(std::string_view s, double& out) {
        if (s.empty()) return false;
        m_Text.Show(s);
        m_In.clear();
        double v;
        m_In >> v;
        if (!m_In || !m_In.eof() || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    // A screen position in pixels: a number no larger than the screen could ever be (a
    // larger one would not fit the touch's single-precision position).
    bool ReadPixel(std::string_view s, double& out) { return Read(s, out) && std::fabs(out) <= 1e7; }

private:
    struct Text : std::streambuf {
        void Show(std::string_view s) {
            char* begin = const_cast<char*>(s.data());  // only ever read
            setg(begin, begin, begin + s.size());
        }
    };
    Text m_Text;
    std::istream m_In;
};

namespace {

using NumberReader = ScriptNumberReader;

// A whole number: an optional sign and decimal digits, from `min` to `max`.
bool ParseInt(std::string_view s, long long min, long long max, long long& out) {
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    if (s.empty()) return false;
    constexpr long long CAP = 1LL << 40;  // beyond any bound a script uses; longer numbers stay here
    long long magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        magnitude = std::min(CAP, magnitude * 10 + (c - '0'));
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v < min || v > max) return false;
    out = v;
    return true;
}

// A line of a script as an error message quotes it: at most EXCERPT_BYTES, with
// control bytes and bytes that are not UTF-8 written as \xNN.
std::string Excerpt(std::string_view raw) {
    constexpr std::size_t EXCERPT_BYTES = 60;
    std::string out;
    std::size_t i = 0;
    // The limit is tested before each step, so the last character or escape goes in whole and a
    // UTF-8 sequence is never cut in the middle.
    while (i < raw.size() && out.size() < EXCERPT_BYTES) {
        const auto c = static_cast<unsigned char>(raw[i]);
        // The top bits of the first byte give the length of a UTF-8 sequence: 110 means two bytes,
        // 1110 three and 11110 four. A byte that cannot start a sequence gets 0. For example, 0xE2
        // shifted right by four is 0xE, so three bytes are expected.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is checked against the end of the text first, so the loop below never reads
        // past it. Each following byte must have 10 as its top bits.
        bool whole = length > 0 && i + length <= raw.size();
        for (std::size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(raw[i + k]) >> 6) == 0x2;
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || !whole) {
            out += fmt::format("\\x{:02X}", c);
            // Only the bad byte is consumed, so the next one is judged afresh: 0xE2 followed by
            // "A" becomes \xE2A. It also moves past a byte whose length was 0, which would
            // otherwise keep the loop in place for ever.
            length = 1;
        } else {
            out.append(raw.substr(i, length));
        }
        i += length;
    }
    // The count is the length of the whole line, not of the part left out.
    if (i < raw.size()) out += fmt::format("... ({} bytes)", raw.size());
    return out;
}

// What separates the words of a line's arguments: the white space of the classic locale.
constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

// The first N words of a line's arguments and how many there are, counted up to N + 1
// (so `count > N` says "more than N" without reading a long line to its end).
template <std::size_t N>
struct Words {
    std::array<std::string_view, N> at{};
    std::size_t count = 0;

    explicit Words(std::string_view s) {
        for (std::size_t i = s.find_first_not_of(WHITE_SPACE); i != std::string_view::npos && count <= N;
             i = s.find_first_not_of(WHITE_SPACE, i)) {
            const std::size_t end = std::min(s.find_first_of(WHITE_SPACE, i), s.size());
            if (count < N) at[count] = s.substr(i, end - i);
            ++count;
            i = end;
        }
    }
};

// A script line as its kind's reader sees it.
struct Line {
    int number;
    std::string_view raw;   // the line as written, less its line end (errors quote it)
    bool separated;         // a space or tab follows the keyword
    std::string_view rest;  // everything after that one space or tab, exactly
    NumberReader& numbers;
    bool keepText;          // send, start, data and call keep their text (otherwise only checked)
    std::string_view* shotName;  // where a shot line shows its name, if anywhere
};

[[noreturn]] void Fail(const Line& line, std::string_view why) {
    throw ScriptError(line.number, fmt::format("{}: {}", why, Excerpt(line.raw)));
}

using K = ScriptLine::Kind;

void ReadScreen(const Line& line, ScriptLine& out) {
    const Words<2> w(line.rest);
    long long width = 0, height = 0;
    if (w.count != 2 || !ParseInt(w.at[0], 1, 16384, width) || !ParseInt(w.at[1], 1, 16384, height))
        Fail(line, "expected 'screen WIDTH HEIGHT' with sizes from 1 to 16384");
    out.x = static_cast<float>(width);
    out.y = static_cast<float>(height);
}

// The text of an escaped form: \n, \r and \\ stand for a line feed, a carriage return
// and a backslash. Written into `out` when there is one, otherwise only checked.
void Unescape(const Line& line, std::string_view text, std::string* out) {
    if (out) {
        out->clear();
        out->reserve(text.size());
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            if (out) *out += text[i];
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const char c = next == 'n' ? '\n' : next == 'r' ? '\r' : next == '\\' ? '\\' : '\0';
        if (c == '\0') Fail(line, "an escaped text knows only \\n, \\r and \\\\");
        if (out) *out += c;
        ++i;
    }
}

// A message's text, kept (unescaped for the escaped forms) when the line keeps its text.
void TakeText(const Line& line, std::string_view text, bool escaped, ScriptLine& out) {
    if (escaped) Unescape(line, text, line.keepText ? &out.text : nullptr);
    else if (line.keepText) out.text.assign(text);
}

void ReadSendForm(const Line& line, ScriptLine& out, bool escaped) {
    const std::size_t idEnd = line.rest.find_first_of(" \t");
    long long id = 0;
    if (!ParseInt(line.rest.substr(0, idEnd), -2147483648LL, 2147483647LL, id))
        Fail(line, "expected 'send ID [TEXT]' with a whole-number ID");
    out.id = static_cast<int>(id);
    if (idEnd != std::string_view::npos) TakeText(line, line.rest.substr(idEnd + 1), escaped, out);
}

void ReadTextForm(const Line& line, ScriptLine& out, bool escaped, std::string_view usage) {
    if (!line.separated) Fail(line, usage);
    TakeText(line, line.rest, escaped, out);
}

void ReadSend(const Line& line, ScriptLine& out) { ReadSendForm(line, out, false); }
void ReadSendEscaped(const Line& line, ScriptLine& out) { ReadSendForm(line, out, true); }
void ReadStart(const Line& line, ScriptLine& out) { ReadTextForm(line, out, false, "expected 'start TEXT'"); }
void ReadStartEscaped(const Line& line, ScriptLine& out) { ReadTextForm(line, out, true, "expected 'start TEXT'"); }
void ReadData(const Line& line, ScriptLine& out) { ReadTextForm(line, out, false, "expected 'data TEXT'"); }
void ReadDataEscaped(const Line& line, ScriptLine& out) { ReadTextForm(line, out, true, "expected 'data TEXT'"); }

void ReadEnd(const Line& line, ScriptLine&) {
    if (Words<0>(line.rest).count != 0) Fail(line, "'end' takes no arguments");
}

void ReadFrames(const Line& line, ScriptLine& out) {
    const Words<1> w(line.rest);
    long long n = 0;
    if (w.count != 1 || !ParseInt(w.at[0], 0, 10000000, n)) Fail(line, "expected 'frames N' with N from 0 to 10000000");
    out.id = static_cast<int>(n);
}

void ReadSeconds(const Line& line, ScriptLine& out) {
    const Words<1> w(line.rest);
    if (w.count != 1 || !line.numbers.Read(w.at[0], out.number) || out.number < 0 || out.number > 1e6)
        Fail(line, "expected 'seconds S' with S from 0 to 1000000");
}

void ReadDt(const Line& line, ScriptLine& out) {
    const Words<1> w(line.rest);
    if (w.count != 1 || !line.numbers.Read(w.at[0], out.number) || out.number <= 0 || out.number > 10)
        Fail(line, "expected 'dt S' with S above 0 and at most 10");
}

void ReadTouch(const Line& line, ScriptLine& out) {
    const Words<4> w(line.rest);
    const std::string_view action = w.at[0];
    long long finger = 0;
    double x = 0, y = 0;
    if (w.count != 4 || !(action == "down" || action == "move" || action == "up" || action == "cancel") ||
        !ParseInt(w.at[1], 0, 1000, finger) || !line.numbers.ReadPixel(w.at[2], x) ||
        !line.numbers.ReadPixel(w.at[3], y))
        Fail(line, "expected 'touch down|move|up|cancel FINGER X Y' with FINGER from 0 to 1000");
    out.words = {std::string(action)};
    out.id = static_cast<int>(finger);
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
}

void ReadTap(const Line& line, ScriptLine& out) {
    const Words<2> w(line.rest);
    double x = 0, y = 0;
    if (w.count != 2 || !line.numbers.ReadPixel(w.at[0], x) || !line.numbers.ReadPixel(w.at[1], y))
        Fail(line, "expected 'tap X Y'");
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
}

void ReadLoad(const Line& line, ScriptLine& out) {
    const Words<1> w(line.rest);
    long long index = 0;
    if (w.count != 1 || !ParseInt(w.at[0], 0, 1000, index))
        Fail(line, "expected 'load INDEX' with INDEX from 0 to 1000");
    out.id = static_cast<int>(index);
}

void ReadInspect(const Line& line, ScriptLine& out) {
    const Words<3> w(line.rest);
    if (w.count == 0) Fail(line, "expected 'inspect camera|counts|object PATH|material NAME PARAM'");
    const std::string_view what = w.at[0];
    const std::size_t arguments = w.count - 1;
    const bool ok = ((what == "camera" || what == "counts") && arguments == 0) ||
                    (what == "object" && arguments == 1) || (what == "material" && arguments == 2);
    if (!ok)
        Fail(line,
             "expected 'inspect camera', 'inspect counts', 'inspect object PATH' or 'inspect material NAME PARAM'");
    out.text = what;
    out.words.assign(w.at.begin() + 1, w.at.begin() + 1 + static_cast<std::ptrdiff_t>(arguments));
}

void ReadShot(const Line& line, ScriptLine& out) {
    const Words<1> w(line.rest);
    if (w.count != 1) Fail(line, "expected 'shot NAME'");
    for (char c : w.at[0])
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            Fail(line, "a shot name may hold only letters, digits, '-' and '_'");
    out.text = w.at[0];
    if (line.shotName) *line.shotName = w.at[0];
}

void ReadNothing(const Line& line, ScriptLine&) {
    if (Words<0>(line.rest).count != 0) Fail(line, "this line takes no arguments");
}

void ReadFocus(const Line& line, ScriptLine& out) {
    ReadNothing(line, out);
    out.id = 1;
}

void ReadUnfocus(const Line& line, ScriptLine& out) {
    ReadNothing(line, out);
    out.id = 0;
}

void ReadKey(const Line& line, ScriptLine& out) {
    const Words<1> w(line.rest);
    if (w.count != 1 || !Engine::KeyFromName(w.at[0])) Fail(line, "expected 'key NAME' with a key's name (Escape, A, Digit0, ...)");
    out.text = Engine::KeyName(*Engine::KeyFromName(w.at[0]));
}

void ReadPointer(const Line& line, ScriptLine& out) {
    const Words<2> w(line.rest);
    double x = 0, y = 0;
    if (w.count != 2 || !line.numbers.ReadPixel(w.at[0], x) || !line.numbers.ReadPixel(w.at[1], y))
        Fail(line, "expected 'pointer X Y'");
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
}

void ReadCallForm(const Line& line, ScriptLine& out, bool escaped) {
    const std::string_view rest = line.rest;
    const std::size_t objectEnd = rest.find_first_of(" \t");
    const std::size_t methodEnd = objectEnd == std::string_view::npos ? objectEnd : rest.find_first_of(" \t", objectEnd + 1);
    if (objectEnd == std::string_view::npos || objectEnd == 0 || methodEnd == objectEnd + 1)
        Fail(line, "expected 'call OBJECT METHOD [TEXT]'");
    out.words = {std::string(rest.substr(0, objectEnd)), std::string(rest.substr(objectEnd + 1, methodEnd - objectEnd - 1))};
    out.hasText = methodEnd != std::string_view::npos;
    if (out.hasText) TakeText(line, rest.substr(methodEnd + 1), escaped, out);
}

void ReadCall(const Line& line, ScriptLine& out) { ReadCallForm(line, out, false); }
void ReadCallEscaped(const Line& line, ScriptLine& out) { ReadCallForm(line, out, true); }

// One form of a script line: its keyword, how `zephron help` shows its arguments and
// what it does, and the reader that takes it. A line is read by the first form with its
// keyword; a kind with several forms (inspect) lists them one after the other.
struct LineForm {
    K kind;
    std::string_view keyword;
    std::string_view arguments;
    std::string_view description;  // a '\n' continues it on the next row of help
    void (*read)(const Line& line, ScriptLine& out);
};

constexpr LineForm FORMS[] = {
    {K::Screen, "screen", "W H", "screen size in pixels (default 1080 1920, a phone held upright)", ReadScreen},
    {K::Send, "send", "ID [TEXT]", "deliver a host message (start, data, end) before the next frame", ReadSend},
    {K::Send, "sendx", "ID [TEXT]", "send, TEXT escaped: \\n and \\r a line end, \\\\ a backslash", ReadSendEscaped},
    {K::Start, "start", "TEXT", "the transport's start call, with the ID text", ReadStart},
    {K::Start, "startx", "TEXT", "start, TEXT escaped as for sendx", ReadStartEscaped},
    {K::Data, "data", "TEXT", "its data call, with a chunk of the parameter string", ReadData},
    {K::Data, "datax", "TEXT", "data, TEXT escaped as for sendx", ReadDataEscaped},
    {K::End, "end", "", "its end call (start, data and end one by one make a message)", ReadEnd},
    {K::Frames, "frames", "N", "run N frames (0 to 10000000)", ReadFrames},
    {K::Seconds, "seconds", "S", "run frames until S seconds of frame time have passed", ReadSeconds},
    {K::Dt, "dt", "S", "the frame step in seconds (default 1/60)", ReadDt},
    {K::Touch, "touch", "down|move|up|cancel FINGER X Y", "a finger at pixel (X, Y) from the bottom left", ReadTouch},
    {K::Tap, "tap", "X Y", "a finger down and up again at one point", ReadTap},
    {K::Load, "load", "INDEX", "load a scene: 0 the 3D viewer, 1 the AR scene", ReadLoad},
    {K::Inspect, "inspect", "camera", "print the camera pose", ReadInspect},
    {K::Inspect, "inspect", "counts",
     "print what is alive: scene objects, components, routines, event\n"
     "subscriptions, library materials, per-renderer material copies\n"
     "(and GL objects with 'zephron shot' and 'zephron view')",
     ReadInspect},
    {K::Inspect, "inspect", "object PATH", "print a scene object's active flags and world pose", ReadInspect},
    {K::Inspect, "inspect", "material NAME PARAM", "print a material value", ReadInspect},
    {K::Shot, "shot", "NAME", "write NAME.png (zephron shot and view)", ReadShot},
    {K::Pause, "pause", "", "the application is paused (as a host pauses it)", ReadNothing},
    {K::Resume, "resume", "", "the application resumes", ReadNothing},
    {K::Key, "key", "NAME", "a key released (Escape, Space, A, Digit0, ...)", ReadKey},
    {K::Pointer, "pointer", "X Y", "the mouse pointer at pixel (X, Y)", ReadPointer},
    {K::Begin, "begin", "", "the lines above it are carried out before the first frame\n"
     "and the frames after it count the first frame (at most once, before\n"
     "any frames or seconds line; recordings open so)", ReadNothing},
    {K::Call, "call", "OBJECT METHOD [TEXT]", "a host call to any scene object and method, as a host may make one", ReadCall},
    {K::Call, "callx", "OBJECT METHOD [TEXT]", "call, TEXT escaped as for sendx", ReadCallEscaped},
    {K::Focus, "focus", "", "the application has the focus again (as a window gets it back)", ReadFocus},
    {K::Focus, "unfocus", "", "the application loses the focus (another window takes it)", ReadUnfocus},
};

// Every kind of line has a form, in the order of the kinds, and every form a reader.
constexpr bool EveryKindHasAForm() {
    int next = 0;
    for (const LineForm& f : FORMS) {
        const int kind = static_cast<int>(f.kind);
        if (kind == next) ++next;
        else if (kind != next - 1) return false;
        if (f.read == nullptr || f.keyword.empty()) return false;
    }
    return next == static_cast<int>(K::Focus) + 1;
}
static_assert(EveryKindHasAForm(), "every kind of script line needs a form, in the order of the kinds");

// A shot line's name and line number, for the check of the names.
struct ShotName {
    std::string_view name;
    int line;
};

// What only a whole script can break: `begin` at most once and before any frames,
// and (collected here for CheckShotNameList) the shot names.
struct WholeScriptChecks {
    bool framesSeen = false, begun = false;
    std::vector<ShotName> shots;
};

// Reads the next line of `text` from `at` on (passing blank lines and comments) into
// `out`, every field of it set, and moves `at` past it; false at the end of the text.
bool ReadNextLine(std::string_view text, std::size_t& at, int& number, NumberReader& numbers, bool keepText,
                  WholeScriptChecks* checks, ScriptLine& out) {
    while (at < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        std::string_view raw = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // A byte-order mark at the top of the file (editors on some systems write one).
        if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
        // Blank lines and comments.
        const std::size_t first = raw.find_first_not_of(" \t");
        if (first == std::string_view::npos || raw[first] == '#') continue;
        // The keyword is the first word at the start of the line; what follows the
        // single space or tab after it is kept exactly for send/start/data.
        const std::string_view line = raw.substr(first);
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view keyword = line.substr(0, space);
        const bool separated = space != std::string_view::npos;
        std::string_view shotName;
        const Line read{number,  raw,      separated, separated ? line.substr(space + 1) : std::string_view(),
                        numbers, keepText, checks ? &shotName : nullptr};
        const auto form = std::find_if(std::begin(FORMS), std::end(FORMS),
                                       [&](const LineForm& f) { return f.keyword == keyword; });
        if (form == std::end(FORMS)) Fail(read, "unknown command ('zephron help' lists the commands)");
        out.kind = form->kind;
        out.lineNumber = number;
        out.text.clear();
        out.words.clear();
        out.hasText = false;
        out.id = 0;
        out.number = 0.0;
        out.x = out.y = 0.0f;
        form->read(read, out);
        if (checks) {
            if (out.kind == K::Frames || out.kind == K::Seconds) checks->framesSeen = true;
            if (out.kind == K::Begin) {
                if (checks->framesSeen || checks->begun)
                    Fail(read, "'begin' comes at most once, before any frames or seconds line");
                checks->begun = true;
            }
            if (out.kind == K::Shot) checks->shots.push_back({shotName, number});
        }
        return true;
    }
    return false;
}

// Throws ScriptError at the first shot line (in `shots`, in line order) whose name is
// too long or taken by an earlier line. The names are sorted rather than put in a
// table, which would cost a script of short shot lines many times its text.
void CheckShotNameList(std::vector<ShotName> shots) {
    const auto tooLong = std::find_if(shots.begin(), shots.end(),
                                      [](const ShotName& s) { return s.name.size() > MAX_SHOT_NAME; });
    const int longLine = tooLong == shots.end() ? std::numeric_limits<int>::max() : tooLong->line;
    const std::string longName = tooLong == shots.end() ? std::string() : Excerpt(tooLong->name);
    const std::size_t longSize = tooLong == shots.end() ? 0 : tooLong->name.size();
    std::sort(shots.begin(), shots.end(),
              [](const ShotName& a, const ShotName& b) { return a.name != b.name ? a.name < b.name : a.line < b.line; });
    // A name's second line is where the script first reuses it.
    const ShotName* reused = nullptr;
    const ShotName* taker = nullptr;
    for (std::size_t i = 1; i < shots.size(); ++i) {
        if (shots[i].name != shots[i - 1].name || (i >= 2 && shots[i - 2].name == shots[i].name)) continue;
        if (!reused || shots[i].line < reused->line) {
            reused = &shots[i];
            taker = &shots[i - 1];
        }
    }
    if (longLine < std::numeric_limits<int>::max() && (!reused || longLine < reused->line))
        throw ScriptError(longLine, fmt::format("a shot name may have at most {} characters, not {} "
                                                "(NAME.png is a file name): shot {}",
                                                MAX_SHOT_NAME, longSize, longName));
    if (reused)
        throw ScriptError(reused->line, fmt::format("the shot name {} is taken by line {}: each picture needs "
                                                    "a name of its own",
                                                    Excerpt(reused->name), taker->line));
}

}  // namespace

std::vector<ScriptLine> ParseScript(const std::string& source) {
    std::vector<ScriptLine> lines;
    NumberReader numbers;
    WholeScriptChecks checks;
    std::size_t at = 0;
    int number = 0;
    ScriptLine line;
    while (ReadNextLine(source, at, number, numbers, true, &checks, line)) lines.push_back(std::move(line));
    CheckShotNames(lines);
    return lines;
}

void CheckShotNames(const std::vector<ScriptLine>& script) {
    std::vector<ShotName> shots;
    for (const ScriptLine& line : script)
        if (line.kind == ScriptLine::Kind::Shot) shots.push_back({line.text, line.lineNumber});
    CheckShotNameList(std::move(shots));
}

Script::Script(std::vector<ScriptLine> lines)
    : m_Lines(std::make_shared<const std::vector<ScriptLine>>(std::move(lines))) {}

Script Script::Parse(std::string source) {
    Script script;
    script.m_Source = std::make_shared<const std::string>(std::move(source));
    // Checked whole now, so that playing it meets no malformed line; the message texts
    // are only checked, never copied.
    NumberReader numbers;
    WholeScriptChecks checks;
    std::size_t at = 0;
    int number = 0;
    ScriptLine line;
    while (ReadNextLine(*script.m_Source, at, number, numbers, false, &checks, line)) {
    }
    CheckShotNameList(std::move(checks.shots));
    return script;
}

Script::Reader::Reader(const Script& script, bool messageTexts)
    : m_Source(script.m_Source), m_Lines(script.m_Lines), m_MessageTexts(messageTexts) {
    if (m_Source) m_Numbers = std::make_shared<ScriptNumberReader>();
}

bool Script::Reader::Next(ScriptLine& line) {
    if (m_Source) return ReadNextLine(*m_Source, m_At, m_Number, *m_Numbers, m_MessageTexts, nullptr, line);
    if (!m_Lines || m_At >= m_Lines->size()) return false;
    const ScriptLine& from = (*m_Lines)[m_At++];
    using K = ScriptLine::Kind;
    const bool message = from.kind == K::Send || from.kind == K::Start || from.kind == K::Data || from.kind == K::Call;
    if (m_MessageTexts || !message) {
        line = from;
        return true;
    }
    line.kind = from.kind;
    line.lineNumber = from.lineNumber;
    line.text.clear();
    line.words = from.words;
    line.hasText = from.hasText;
    line.id = from.id;
    line.number = from.number;
    line.x = from.x;
    line.y = from.y;
    return true;
}

void Script::ForEach(const std::function<void(const ScriptLine& line)>& visit, bool messageTexts) const {
    Reader reader(*this, messageTexts);
    ScriptLine line;
    while (reader.Next(line)) visit(line);
}

std::int64_t FramesForSeconds(double seconds, double dt) {
    // Written as negated comparisons so that NaN, which fails every comparison, also ends up here.
    if (!(seconds > 0.0) || !(dt > 0.0) || !std::isfinite(seconds) || !std::isfinite(dt)) return 0;
    const double steps = seconds / dt;
    // In single precision 0.01 is slightly too small, so 1 second comes to about 100.000002 steps.
    // Rounding up would run 101 frames; the tolerance makes it 100.
    const double whole = std::round(steps);
    // A step kept in single precision (the frame loop's) is off by a few parts in 10^8.
    if (std::abs(steps - whole) <= 1e-6 * std::max(1.0, whole)) return static_cast<std::int64_t>(whole);
    // A real fraction rounds up: 1 second at a step of 0.4 is 2.5 steps and runs 3 frames.
    return static_cast<std::int64_t>(std::ceil(steps));
}

std::string ScriptSyntax() {
    // Descriptions start in one column; a longer form pushes its own a little further.
    constexpr std::size_t DESCRIPTION_COLUMN = 23, LEAST_GAP = 3;
    std::string out;
    for (const LineForm& f : FORMS) {
        const std::string form =
            f.arguments.empty() ? std::string(f.keyword) : fmt::format("{} {}", f.keyword, f.arguments);
        const std::size_t column = std::max(DESCRIPTION_COLUMN, form.size() + LEAST_GAP);
        std::string_view description = f.description;
        for (bool firstRow = true;; firstRow = false) {
            const std::size_t rowEnd = description.find('\n');
            out += fmt::format("  {:<{}}{}\n", firstRow ? form : std::string(), column, description.substr(0, rowEnd));
            if (rowEnd == std::string_view::npos) break;
            description.remove_prefix(rowEnd + 1);
        }
    }
    out += "The text after 'send ID ', 'start ' and 'data ' is kept exactly as it stands.\n";
    return out;
}

}  // namespace Zephron
