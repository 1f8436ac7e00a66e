/*
 * Converts between a colour and its six-digit hexadecimal text, one pair of digits for each of
 * red, green and blue.
 */
#include "bridge/StructureText.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace StructureText {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A channel beyond 0 to 1 is clamped first, so that it still prints as two digits; 0.5 gives
// 127.5, which rounds to 128 ("80").
int Byte(float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

bool ReadColour(std::string_view text, Engine::Color& colour) {
    if (text.size() != 6) return false;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = Hex(text[2 * i]), low = Hex(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // Written only once all six digits have passed, so a refused text leaves `colour` as it was.
    colour = Engine::Color(channels[0], channels[1], channels[2], 1.0f);
    return true;
}

std::string FormatColour(const Engine::Color& colour) {
    return fmt::format("{:02X}{:02X}{:02X}", Byte(colour.r), Byte(colour.g), Byte(colour.b));
}

}  // namespace StructureText
