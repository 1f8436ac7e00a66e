/*
 * Rounds with std::round before printing, because fmt alone would take an exact half to the even
 * neighbour, 2.5 to "2".
 */
#include "app/NumberFormat.h"

#include <fmt/format.h>

#include <cmath>

namespace KeltavoAR {

namespace {
// Fills text and returns true only for a value that is not finite, so callers can return the text
// at once.
bool NotFinite(double value, std::string& text) {
    if (std::isnan(value)) text = "NaN";
    else if (std::isinf(value)) text = value > 0 ? "Infinity" : "-Infinity";
    else return false;
    return true;
}
}  // namespace

std::string NumberFormat::Whole(double value) {
    std::string text;
    if (NotFinite(value, text)) return text;
    double rounded = std::round(value);  // halves away from zero
    // A value of -0.4 rounds to -0.0, which compares equal to 0.0 and is replaced by it.
    if (rounded == 0.0) rounded = 0.0;   // no "-0"
    return fmt::format("{:.0f}", rounded);
}

std::string NumberFormat::OneDecimal(double value) {
    std::string text;
    if (NotFinite(value, text)) return text;
    // 0.25 is scaled to 2.5, rounded to 3 and written as "0.3".
    double rounded = std::round(value * 10.0) / 10.0;
    if (!std::isfinite(rounded)) rounded = value;  // too large to scale: already whole
    if (rounded == 0.0) rounded = 0.0;
    return fmt::format("{:.1f}", rounded);
}

}  // namespace KeltavoAR
