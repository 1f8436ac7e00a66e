#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Zephron {

// One line of a runner script, parsed. The forms of each kind, with their arguments,
// are the table in Script.cpp that `zephron help` prints.
struct ScriptLine {
    enum class Kind { Screen, Send, Start, Data, End, Frames, Seconds, Dt, Touch, Tap, Load, Inspect, Shot, Pause, Resume, Key, Pointer, Begin, Call, Focus };
    Kind kind;
    int lineNumber = 0;
    std::string text;               // send/start/data text, kept exactly; inspect target; shot name
    std::vector<std::string> words; // the remaining words (inspect arguments, touch action; call object and method)
    bool hasText = false;           // call: a text follows the method
    int id = 0;                     // send ID; frames N; load index; touch finger; focus 1, unfocus 0
    double number = 0.0;            // seconds, dt
    float x = 0.0f, y = 0.0f;       // touch and tap position; screen size
};

// A malformed script line: says which line and why.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message);
    int Line() const { return m_Line; }

private:
    int m_Line;
};

// Parses a whole script; throws ScriptError at the first malformed line, whose
// message quotes a short excerpt of it. A byte-order mark at the top, tabs between
// words and CRLF line ends are accepted. The shot names are checked as below.
std::vector<ScriptLine> ParseScript(const std::string& source);

class ScriptNumberReader;

// A script ready to play. Made from a script's text, it is parsed and checked whole
// at once, as ParseScript does, and keeps nothing but the text: its lines are read
// from it again as they are played, each message's text taken straight from the
// script's own. So a script costs its text once, however many lines it has. Copies
// share the text (or the lines).
class Script {
public:
    Script() = default;
    // Lines parsed already (tests and built-in sessions).
    Script(std::vector<ScriptLine> lines);  // NOLINT: a list of lines is a script
    // Parses the text whole; throws ScriptError as ParseScript does.
    static Script Parse(std::string source);

    // Reads the lines one after the other. Without message texts, send, start, data
    // and call lines come without their text (for passes that need none).
    class Reader {
    public:
        explicit Reader(const Script& script, bool messageTexts = true);
        // The next line into `line` (every field set); false after the last.
        bool Next(ScriptLine& line);

    private:
        std::shared_ptr<const std::string> m_Source;
        std::shared_ptr<const std::vector<ScriptLine>> m_Lines;
        std::shared_ptr<ScriptNumberReader> m_Numbers;
        bool m_MessageTexts;
        std::size_t m_At = 0;
        int m_Number = 0;
    };

    // Calls `visit` with every line, in order (see Reader for messageTexts).
    void ForEach(const std::function<void(const ScriptLine& line)>& visit, bool messageTexts = true) const;

private:
    std::shared_ptr<const std::string> m_Source;             // a script read from text
    std::shared_ptr<const std::vector<ScriptLine>> m_Lines;  // or one of lines
};

// The longest shot name: NAME.png is a file name, and a file name has at most 255 bytes.
inline constexpr std::size_t MAX_SHOT_NAME = 251;
// Throws ScriptError at the first `shot NAME` line whose name is longer than
// MAX_SHOT_NAME or taken by an earlier line (its picture would overwrite the first).
void CheckShotNames(const std::vector<ScriptLine>& script);

// The frames a `seconds S` line runs at a step of dt: the fewest whole steps that
// reach S, where a quotient S / dt within a small tolerance of a whole number counts
// as that number (so `seconds 2` at 1/60 s is `frames 120`). None for S or dt not above 0.
std::int64_t FramesForSeconds(double seconds, double dt);

// The script's lines, explained, one form per row, from the table the parser reads
// them by (for `zephron help`).
std::string ScriptSyntax();

}  // namespace Zephron
