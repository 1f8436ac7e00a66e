/*
 * Checks how NumberText reads 32-bit integers and floats from text, and which texts it refuses.
 * Each type has a table of rows, pairing a text with its expected result or with no value for a
 * refusal, and one test body that runs once per row. Integers allow surrounding whitespace, a sign
 * and digits; floats add a decimal point, an exponent and grouping commas. The last test repeats
 * two float readings under a different process-wide locale, which it must put back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>

#include "bridge/NumberText.h"

namespace {

// The text is a bare pointer, so rows need string literals or other storage that outlives the test
// run.
struct IntCase {
    const char* text;
    std::optional<std::int32_t> value;  // none: not an integer
};

class IntParsing : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntParsing, ReadsOrRefuses) {
    // No row expects this number, so a parser that leaves its output untouched fails, even when it
    // refuses correctly.
    std::int32_t value = 12345;
    const bool ok = NumberText::TryParseInt(GetParam().text, value);
    EXPECT_EQ(ok, GetParam().value.has_value()) << '"' << GetParam().text << '"';
    // A refusal must also write 0: "12a" gives false and 0, not the 12 read before the letter.
    EXPECT_EQ(value, GetParam().value.value_or(0));
}

// The limits come in pairs: 2147483647 is read and 2147483648 refused, likewise one step below the
// minimum. That minimum comes from numeric_limits because 2147483648 does not fit a 32-bit int
// before the minus applies. Length alone is no reason to refuse, as 21 leading zeros before a 1
// still give 1.
INSTANTIATE_TEST_SUITE_P(
    Table, IntParsing,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"-42", -42}, IntCase{"+42", 42},
                      IntCase{"  7  ", 7}, IntCase{"\t7\r\n", 7}, IntCase{"\v\f-3", -3}, IntCase{"007", 7},
                      IntCase{"-0", 0}, IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      IntCase{"0000000000000000000001", 1}, IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt},
                      IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt}, IntCase{"2147483648", std::nullopt},
                      IntCase{"-2147483649", std::nullopt}, IntCase{"99999999999999999999", std::nullopt},
                      IntCase{"1.0", std::nullopt}, IntCase{"1e3", std::nullopt}, IntCase{"1,000", std::nullopt},
                      IntCase{"0x10", std::nullopt}, IntCase{"12a", std::nullopt}, IntCase{"a12", std::nullopt},
                      IntCase{"1 2", std::nullopt}, IntCase{"--1", std::nullopt}, IntCase{"+-1", std::nullopt},
                      IntCase{"- 1", std::nullopt}, IntCase{"1-", std::nullopt}, IntCase{"\xef\xbc\x91", std::nullopt},
                      IntCase{"true", std::nullopt}));

struct FloatCase {
    const char* text;
    std::optional<float> value;  // none: not a float
};

class FloatParsing : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatParsing, ReadsOrRefuses) {
    float value = 12345.0f;
    const bool ok = NumberText::TryParseFloat(GetParam().text, value);
    EXPECT_EQ(ok, GetParam().value.has_value()) << '"' << GetParam().text << '"';
    // The comparison has no tolerance, so a result one rounding step away fails; 0.0f and -0.0f
    // compare equal.
    EXPECT_EQ(value, GetParam().value.value_or(0.0f)) << '"' << GetParam().text << '"';
    EXPECT_TRUE(std::isfinite(value));
}

// Commas are skipped before the decimal point, so "1,5" is 15, but a leading comma or one after
// the point is refused. Overflow is refused while underflow gives zero. Digits and exponent must
// be judged together: 1e-51 and 1e51 both lie outside the float range, yet the long row combining
// them is exactly 1. Likewise a huge exponent is fine on a zero, but not on a 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatParsing,
    ::testing::Values(
        FloatCase{"1.5", 1.5f}, FloatCase{"-1.5", -1.5f}, FloatCase{"+1.5", 1.5f}, FloatCase{" 1.5\t", 1.5f},
        FloatCase{"1", 1.0f}, FloatCase{".5", 0.5f}, FloatCase{"-.5", -0.5f}, FloatCase{"5.", 5.0f},
        FloatCase{"1e3", 1000.0f}, FloatCase{"1E-3", 0.001f}, FloatCase{"1.5e+2", 150.0f}, FloatCase{"2.e1", 20.0f},
        FloatCase{"1,000.5", 1000.5f}, FloatCase{"1,5", 15.0f}, FloatCase{"1,,000", 1000.0f}, FloatCase{"1,", 1.0f},
        FloatCase{"0", 0.0f}, FloatCase{"-0", -0.0f}, FloatCase{"0.1", 0.1f}, FloatCase{"00001.25", 1.25f},
        FloatCase{"3.4028235e38", FLT_MAX}, FloatCase{"-3.4028235e38", -FLT_MAX}, FloatCase{"1e-50", 0.0f},
        FloatCase{"-1e-50", -0.0f}, FloatCase{"1e-40", 1e-40f}, FloatCase{"0e99999999999", 0.0f},
        FloatCase{"0.000e-99999999999", 0.0f}, FloatCase{"1e0000000000000000002", 100.0f},
        FloatCase{"1e-99999999999", 0.0f}, FloatCase{"123456789012345678901234567890", 1.2345679e29f},
        FloatCase{"0.000000000000000000000000000000000000000000000000001e51", 1.0f},
        FloatCase{"", std::nullopt}, FloatCase{" ", std::nullopt}, FloatCase{".", std::nullopt},
        FloatCase{"-", std::nullopt}, FloatCase{"e5", std::nullopt}, FloatCase{".e5", std::nullopt},
        FloatCase{"1e", std::nullopt}, FloatCase{"1e+", std::nullopt}, FloatCase{"1e 5", std::nullopt},
        FloatCase{"abc", std::nullopt}, FloatCase{"1.5.2", std::nullopt}, FloatCase{"1.5,0", std::nullopt},
        FloatCase{",5", std::nullopt}, FloatCase{"1 5", std::nullopt}, FloatCase{"1.5f", std::nullopt},
        FloatCase{"0x1p3", std::nullopt}, FloatCase{"--1", std::nullopt}, FloatCase{"1e39", std::nullopt},
        FloatCase{"-1e39", std::nullopt}, FloatCase{"3.5e38", std::nullopt}, FloatCase{"1e99999999999", std::nullopt},
        FloatCase{"99999999999999999999999999999999999999999", std::nullopt},
        FloatCase{"Infinity", std::nullopt}, FloatCase{"-Infinity", std::nullopt}, FloatCase{"inf", std::nullopt},
        FloatCase{"NaN", std::nullopt}, FloatCase{"nan", std::nullopt}));

// A number format whose decimal separator is a comma, as in many locales.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    // With the full stop as group mark, both characters mean the opposite of what the parser
    // expects.
    char do_thousands_sep() const override { return '.'; }
};

TEST(NumberTextLocale, DecimalPointIsAlwaysAFullStop) {
    // The new locale owns the facet and deletes it, so nothing here frees it. Setting the global
    // locale returns the old one, kept for the end of the test.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    float value = 0.0f;
    EXPECT_TRUE(NumberText::TryParseFloat("1.5", value));
    EXPECT_EQ(value, 1.5f);
    // The comma must still be skipped as a group mark, giving 15; a parser that followed the
    // locale would read 1.5.
    EXPECT_TRUE(NumberText::TryParseFloat("1,5", value));
    EXPECT_EQ(value, 15.0f);
    // EXPECT checks carry on after a failure, so this line is still reached. An ASSERT would
    // return early and leave the comma locale in place for later tests.
    std::locale::global(previous);
}

}  // namespace
