#include "bridge/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// Floating-point from_chars where the library has it; otherwise a stream in the
// classic locale (libraries without it, such as older libc++).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(ZEPHRON_NUMBER_TEXT_STREAMS)
#define ZEPHRON_NUMBER_TEXT_FROM_CHARS 1
#else
#include <locale>
#include <sstream>
#endif

namespace {

std::string_view TrimWhiteSpace(std::string_view text) {
    while (!text.empty() && NumberText::IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && NumberText::IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Converts canonical text ("[-]digits[.digits]e[-]digits", "." as decimal point) to a
// float, rounding to nearest. Returns false when the value is beyond the float range.
bool ConvertCanonical(const std::string& canonical, bool negative, long decimalExponent, float& value) {
#if defined(ZEPHRON_NUMBER_TEXT_FROM_CHARS)
    float result = 0.0f;
    const char* first = canonical.data();
    const char* last = first + canonical.size();
    const std::from_chars_result r = std::from_chars(first, last, result, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Either too large (invalid) or too small (reads as a signed zero).
        if (decimalExponent > 0) return false;
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    if (r.ec != std::errc() || r.ptr != last) return false;
#else
    std::istringstream stream(canonical);
    stream.imbue(std::locale::classic());
    double wide = 0.0;
    stream >> wide;
    if (stream.fail()) {
        if (decimalExponent > 0) return false;
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        // Round to nearest: values up to half an ulp above the largest float still read as it.
        const double limit = 3.4028235677973366e38;  // midpoint between FLT_MAX and 2^128
        if (std::fabs(wide) >= limit) return false;
        wide = wide < 0 ? -static_cast<double>(std::numeric_limits<float>::max())
                        : static_cast<double>(std::numeric_limits<float>::max());
    }
    float result = static_cast<float>(wide);
#endif
    if (!std::isfinite(result)) return false;
    value = result;
    return true;
}

}  // namespace

bool NumberText::TryParseIntFull(std::string_view text, std::int32_t& value) {
    value = 0;
    text = TrimWhiteSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Accumulate as a negative number so that the lowest value fits.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t accumulated = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        accumulated = accumulated * 10 - (c - '0');
        if (accumulated < lowest) return false;
    }
    if (!negative) {
        if (-accumulated > std::numeric_limits<std::int32_t>::max()) return false;
        accumulated = -accumulated;
    }
    value = static_cast<std::int32_t>(accumulated);
    return true;
}

bool NumberText::TryParseFloat(std::string_view text, float& value) {
    value = 0.0f;
    text = TrimWhiteSpace(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Canonical form handed to the conversion: sign, digits, ".", digits, exponent.
    std::string canonical;
    canonical.reserve(n + 8);
    if (negative) canonical.push_back('-');

    // The position of the first significant digit relative to the decimal point,
    // to tell an overflow from an underflow when the conversion reports a range error.
    long leadingExponent = 0;
    bool seenSignificant = false;
    bool anyDigit = false;

    // Integer part: digits, with group separators once a digit has been seen.
    while (i < n) {
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            canonical.push_back(c);
            if (c != '0') seenSignificant = true;
            if (seenSignificant) ++leadingExponent;
            ++i;
        } else if (c == ',' && anyDigit) {
            ++i;
        } else {
            break;
        }
    }
    // Fraction.
    if (i < n && text[i] == '.') {
        ++i;
        bool fractionDigit = false;
        while (i < n && IsDigit(text[i])) {
            if (!fractionDigit) {
                canonical.push_back('.');
                fractionDigit = true;
            }
            const char c = text[i];
            canonical.push_back(c);
            anyDigit = true;
            if (!seenSignificant) {
                if (c != '0') seenSignificant = true;
                else --leadingExponent;
            }
            ++i;
        }
    }
    if (!anyDigit) return false;

    // Exponent: only when digits follow; saturate far beyond any float.
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        if (j >= n || !IsDigit(text[j])) return false;
        while (j < n && IsDigit(text[j])) {
            if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            ++j;
        }
        if (exponentNegative) exponent = -exponent;
        i = j;
    }
    if (i != n) return false;

    if (!seenSignificant) {
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    if (exponent != 0) {
        canonical.push_back('e');
        canonical += std::to_string(exponent);
    }
    return ConvertCanonical(canonical, negative, leadingExponent + exponent, value);
}
