#include "common/Util.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/app/Log.h"
#include "engine/app/Utf8.h"

namespace KeltavoAR {

namespace {

// Walks colour text as it stands after removing every "0x" (in one pass from the
// start) and then every "#", calling f with each remaining character: a code point,
// as the host's text counts them (a multi-byte character is never cut).
template <class F>
void ForEachCleanedChar(std::string_view text, F&& f) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
            i += 2;
            continue;
        }
        if (c == '#') {
            ++i;
            continue;
        }
        const std::size_t size = Engine::Utf8::CharacterSize(text, i);
        f(text.substr(i, size));
        i += size;
    }
}

std::string Cleaned(std::string_view text) {
    std::string out;
    ForEachCleanedChar(text, [&](std::string_view c) { out += c; });
    return out;
}

// The value of a one-byte character as a hexadecimal digit; -1 for anything else.
int HexDigit(std::string_view c) { return c.size() == 1 ? UtilTables::HEX_DIGIT[static_cast<unsigned char>(c[0])] : -1; }

bool IsWhiteSpace(std::string_view c) { return c.size() == 1 && (c[0] == ' ' || (c[0] >= '\t' && c[0] <= '\r')); }

// One hexadecimal byte from a two-character pair; white space around the digits is
// allowed. Returns -1 when the pair is not a hexadecimal byte.
int ReadHexByte(std::string_view first, std::string_view second) {
    const int high = HexDigit(first);
    const int low = HexDigit(second);
    if (high >= 0 && low >= 0) return high * 16 + low;
    if (high >= 0 && IsWhiteSpace(second)) return high;
    if (low >= 0 && IsWhiteSpace(first)) return low;
    return -1;
}

}  // namespace

Engine::Color Util::ReadHexWithRemovals(std::string_view hex) {
    try {
        // The first eight characters after the removal, and how many there are in all.
        std::array<std::string_view, 8> head{};
        std::size_t length = 0;
        ForEachCleanedChar(hex, [&](std::string_view c) {
            if (length < head.size()) head[length] = c;
            ++length;
        });
        if (length < 6)
            throw std::invalid_argument(fmt::format("Colour text is shorter than six characters: \"{}\"",
                                                    Engine::Log::Excerpt(Cleaned(hex))));
        int channels[4] = {0, 0, 0, 255};
        const int count = length == 8 ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            const std::string_view first = head[static_cast<std::size_t>(2 * i)];
            const std::string_view second = head[static_cast<std::size_t>(2 * i + 1)];
            channels[i] = ReadHexByte(first, second);
            if (channels[i] < 0)
                throw std::invalid_argument(
                    fmt::format("A colour channel is not a hexadecimal byte: \"{}{}\"", first, second));
        }
        return Engine::Color(UtilTables::CHANNEL[static_cast<std::size_t>(channels[0])], UtilTables::CHANNEL[static_cast<std::size_t>(channels[1])],
                             UtilTables::CHANNEL[static_cast<std::size_t>(channels[2])], UtilTables::CHANNEL[static_cast<std::size_t>(channels[3])]);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e.what());
        Engine::Log::Error("Failed to parse colour hex: " + Engine::Log::Excerpt(Cleaned(hex)));
        return Engine::Color::White();
    }
}

Engine::Color Util::HexToColor(std::nullopt_t) {
    Engine::Log::Exception("No colour text was given");
    Engine::Log::Error("Failed to parse colour hex: ");
    return Engine::Color::White();
}

}  // namespace KeltavoAR
