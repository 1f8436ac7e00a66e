#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;

enum class LogLevel { Info, Error, Exception };

const char* LogLevelName(LogLevel level);

struct LogRecord {
    LogLevel level;
    std::string text;
};

// The engine's log: every record goes to the current world's sink (standard error by
// default, and where no world is current).
namespace Log {
using Sink = std::function<void(LogLevel, std::string)>;  // takes the line, so a keeping sink can move it in
void Write(LogLevel level, std::string text);
inline void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
inline void Info(std::string_view text) { Write(LogLevel::Info, std::string(text)); }
inline void Info(const char* text) { Write(LogLevel::Info, std::string(text)); }
inline void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
inline void Error(std::string_view text) { Write(LogLevel::Error, std::string(text)); }
inline void Error(const char* text) { Write(LogLevel::Error, std::string(text)); }
inline void Exception(std::string text) { Write(LogLevel::Exception, std::move(text)); }
inline void Exception(std::string_view text) { Write(LogLevel::Exception, std::string(text)); }
inline void Exception(const char* text) { Write(LogLevel::Exception, std::string(text)); }
// Replaces the current world's sink; returns the previous one. An empty sink restores
// standard error.
Sink SetSink(Sink sink);
// The same for a given world.
Sink SetSink(World& world, Sink sink);

// The most characters of a host's text that one log line quotes.
inline constexpr std::size_t EXCERPT_CHARACTERS = 1000;
// Host text as a log line quotes it: whole when it has at most `limit` characters,
// otherwise its first `limit` characters (never half of one), then "…" and its length,
// as in "abc… (123456 characters)". The work is linear in the text.
std::string Excerpt(std::string_view text, std::size_t limit = EXCERPT_CHARACTERS);
// A record (or a host's text) as one line for people: line breaks and the other
// control characters written as \n, \r and \xNN (a tab stays), a final line break
// dropped. Every display of records shows each record on one line this way.
std::string OneLine(std::string_view text);
}  // namespace Log

// Collects every log record of the current world while it lives (for tests); restores
// the world's previous sink after. It must not outlive that world.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return m_Records; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear() { m_Records.clear(); }

private:
    std::vector<LogRecord> m_Records;
    World& m_World;
    Log::Sink m_Previous;
};

}  // namespace Engine
