#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Color.h"

namespace KeltavoAR {

namespace UtilTables {
// The value of each character as a hexadecimal digit, -1 when it is none.
constexpr std::array<std::int8_t, 256> MakeHexDigits() {
    std::array<std::int8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int value = -1;
        if (i >= '0' && i <= '9') value = i - '0';
        else if (i >= 'a' && i <= 'f') value = i - 'a' + 10;
        else if (i >= 'A' && i <= 'F') value = i - 'A' + 10;
        table[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(value);
    }
    return table;
}
inline constexpr std::array<std::int8_t, 256> HEX_DIGIT = MakeHexDigits();

// A channel byte as a colour channel: the byte divided by 255.
constexpr std::array<float, 256> MakeChannels() {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<float>(i) / 255.0f;
    return table;
}
inline constexpr std::array<float, 256> CHANNEL = MakeChannels();
}  // namespace UtilTables

// Small helpers shared across the viewer.
class Util {
public:
    Util() = delete;

    // Reads colour text such as "FF0000", "#FF000080" or "0xFF0000" into a colour.
    // Every "0x" and then every "#" is removed; the first six characters give red,
    // green and blue as hexadecimal pairs, and when exactly eight remain the last
    // pair gives alpha (otherwise alpha is 255). Characters are counted as code
    // points, so "FF0000é" has seven. Bad or absent text logs the failure
    // and an error line, and gives opaque white.
    static Engine::Color HexToColor(std::string_view hex) {
        Engine::Color colour;
        if (TryReadPlainHex(hex, colour)) return colour;
        return ReadHexWithRemovals(hex);
    }
    // Absent text.
    static Engine::Color HexToColor(std::nullopt_t);

private:
    // The common forms, read without any removal: six or eight hexadecimal digits
    // after at most one leading "#" or "0x". Gives the same colour as the full reading;
    // returns false for any other text.
    static bool TryReadPlainHex(std::string_view hex, Engine::Color& colour) {
        if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
        else if (hex.size() >= 2 && hex[0] == '0' && hex[1] == 'x') hex.remove_prefix(2);
        if (hex.size() != 6 && hex.size() != 8) return false;
        int bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = UtilTables::HEX_DIGIT[static_cast<unsigned char>(hex[i])];
            const int low = UtilTables::HEX_DIGIT[static_cast<unsigned char>(hex[i + 1])];
            if ((high | low) < 0) return false;
            bytes[i / 2] = high * 16 + low;
        }
        colour = Engine::Color(UtilTables::CHANNEL[static_cast<std::size_t>(bytes[0])],
                               UtilTables::CHANNEL[static_cast<std::size_t>(bytes[1])],
                               UtilTables::CHANNEL[static_cast<std::size_t>(bytes[2])],
                               UtilTables::CHANNEL[static_cast<std::size_t>(bytes[3])]);
        return true;
    }
    static Engine::Color ReadHexWithRemovals(std::string_view hex);
};

}  // namespace KeltavoAR
