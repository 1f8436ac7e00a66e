/*
 * Sends each log line to the sink held as a part of the current world, or to standard error when
 * no world is current or its sink is empty. A sink gets the text as written, and only the standard
 * error path flattens it with OneLine. LogCapture builds on SetSink: it swaps in a sink that
 * stores records and hands the previous one back at the end, so captures nested in one world must
 * end in reverse order.
 */
#include "engine/app/Log.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/app/Utf8.h"
#include "engine/app/World.h"

namespace Engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

namespace {
struct SinkOfWorld {
    Log::Sink sink;
};
// The current world's sink; a line logged where no world is current goes to standard error.
Log::Sink* CurrentSink() {
    World* world = World::CurrentOrNone();
    return world ? &world->Part<SinkOfWorld>().sink : nullptr;
}
}  // namespace

namespace Log {

void Write(LogLevel level, std::string text) {
    if (Sink* sink = CurrentSink(); sink && *sink) {
        (*sink)(level, std::move(text));
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), OneLine(text).c_str());
}

std::string OneLine(std::string_view text) {
    // Only one final newline is dropped: of two, the first stays and is written as \n.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, because with a signed char the bytes of UTF-8 sequences would be negative and
        // be escaped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if ((c < 0x20 && c != '\t') || c == 0x7F) out += fmt::format("\\x{:02X}", c);
        else out += ch;
    }
    return out;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    // Fewer bytes than the limit means fewer characters: the usual case costs nothing.
    if (text.size() <= limit) return std::string(text);
    const std::string_view head = Utf8::Prefix(text, limit);
    // More bytes than the limit need not mean more characters: "ééé" has 6 bytes, so with a limit
    // of 3 it gets here, yet it is returned whole.
    if (head.size() == text.size()) return std::string(text);
    const std::size_t total = Utf8::CharacterCount(text);
    return fmt::format("{}… ({} characters)", head, total);
}

Sink SetSink(Sink sink) { return SetSink(World::Current(), std::move(sink)); }

Sink SetSink(World& world, Sink sink) {
    Sink& current = world.Part<SinkOfWorld>().sink;
    Sink previous = std::move(current);
    current = std::move(sink);
    return previous;
}

}  // namespace Log

LogCapture::LogCapture() : m_World(World::Current()) {
    // The sink holds this object's address, so it must be taken out before the object goes.
    m_Previous = Log::SetSink(m_World, [this](LogLevel level, std::string text) { m_Records.push_back({level, std::move(text)}); });
}

LogCapture::~LogCapture() { Log::SetSink(m_World, std::move(m_Previous)); }

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const auto& r : m_Records) out.push_back(r.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& r : m_Records)
        if (r.level == level) out.push_back(r.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& r : m_Records)
        if (r.text == text) return true;
    return false;
}

}  // namespace Engine
