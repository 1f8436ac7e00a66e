#pragma once
#include <cstdint>
#include <string_view>

// Reads the numbers that arrive from the host as text. The rules are the same for
// the transport and every command handler, and do not depend on the process's
// locale: the decimal separator is always "." and the group separator ",".
class NumberText {
public:
    NumberText() = delete;

    // A 32-bit signed integer: optional white space around it, an optional leading
    // "+" or "-", then decimal digits only. Out of range, empty, or anything else
    // (such as "1.0") is not an integer; `value` is then 0.
    static bool TryParseInt(std::string_view text, std::int32_t& value) {
        // Most numbers from the host are a few plain digits.
        if (!text.empty() && text.size() <= 9) {
            std::int32_t result = 0;
            for (char c : text) {
                const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned char>('0');
                if (digit > 9) return TryParseIntFull(text, value);
                result = result * 10 + static_cast<std::int32_t>(digit);
            }
            value = result;
            return true;
        }
        return TryParseIntFull(text, value);
    }

    // A single-precision float: optional white space around it, an optional leading
    // sign, digits with "," group separators in the integer part, an optional "."
    // with more digits, an optional exponent ("e" or "E", optional sign, digits).
    // At least one digit is needed before the exponent. A value beyond the float
    // range is not a float, so neither infinity nor NaN can be produced; a value too
    // small for a float reads as zero. `value` is 0 when the text is not a float.
    static bool TryParseFloat(std::string_view text, float& value);

    // The white space accepted around a number: space, tab, line feed, vertical tab,
    // form feed and carriage return.
    static bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

private:
    static bool TryParseIntFull(std::string_view text, std::int32_t& value);
};
