#include "common/Util.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/app/Log.h"

namespace KeltavoAR {

namespace {

// Walks colour text as it stands after removing every "0x" (in one pass from the
// start) and then every "#", calling f with each remaining character.
template <class F>
void ForEachCleanedChar(std::string_view text, F&& f) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
            ++i;
            continue;
        }
        if (c != '#') f(c);
    }
}

std::string Cleaned(std::string_view text) {
    std::string out;
    ForEachCleanedChar(text, [&](char c) { out.push_back(c); });
    return out;
}

int HexDigit(char c) { return UtilTables::HEX_DIGIT[static_cast<unsigned char>(c)]; }

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One hexadecimal byte from a two-character pair; white space around the digits is
// allowed. Returns -1 when the pair is not a hexadecimal byte.
int ReadHexByte(char first, char second) {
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
        std::array<char, 8> head{};
        std::size_t length = 0;
        ForEachCleanedChar(hex, [&](char c) {
            if (length < head.size()) head[length] = c;
            ++length;
        });
        if (length < 6)
            throw std::invalid_argument(fmt::format("Colour text is shorter than six characters: \"{}\"", Cleaned(hex)));
        int channels[4] = {0, 0, 0, 255};
        const int count = length == 8 ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            channels[i] = ReadHexByte(head[static_cast<std::size_t>(2 * i)], head[static_cast<std::size_t>(2 * i + 1)]);
            if (channels[i] < 0)
                throw std::invalid_argument(fmt::format("A colour channel is not a hexadecimal byte: \"{}{}\"",
                                                        head[static_cast<std::size_t>(2 * i)],
                                                        head[static_cast<std::size_t>(2 * i + 1)]));
        }
        return Engine::Color(UtilTables::CHANNEL[static_cast<std::size_t>(channels[0])], UtilTables::CHANNEL[static_cast<std::size_t>(channels[1])],
                             UtilTables::CHANNEL[static_cast<std::size_t>(channels[2])], UtilTables::CHANNEL[static_cast<std::size_t>(channels[3])]);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e.what());
        Engine::Log::Error("Failed to parse colour hex: " + Cleaned(hex));
        return Engine::Color::White();
    }
}

Engine::Color Util::HexToColor(std::nullopt_t) {
    Engine::Log::Exception("No colour text was given");
    Engine::Log::Error("Failed to parse colour hex: ");
    return Engine::Color::White();
}

}  // namespace KeltavoAR
