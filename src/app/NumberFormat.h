#pragma once
#include <string>

namespace KeltavoAR {

// Numbers as the viewer writes them into texts and replies: "." as the decimal
// separator whatever the process locale, halves rounded away from zero. A value
// that is not finite is written "NaN", "Infinity" or "-Infinity" rather than
// anything undefined; a zero result carries no minus sign.
class NumberFormat {
public:
    NumberFormat() = delete;

    // The value rounded to a whole number, without a decimal point ("0." and "F0").
    static std::string Whole(double value);
    // The value rounded to one decimal place ("0.0").
    static std::string OneDecimal(double value);
};

}  // namespace KeltavoAR
