/*
 * Checks how colour text is turned into a Color, and what is logged when that fails. A table of
 * named cases feeds one parameterised test: each case runs the reader under a log capture, then
 * compares the colour and the captured lines. A failure must give white plus two records, first
 * the exception and then an error line that quotes the text; a success must log nothing. Two
 * separate tests check how failing text is quoted when it has multi-byte characters or is very
 * long.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/Util.h"
#include "engine/app/Log.h"

namespace {

using Engine::Color;

// One row of the table. The name becomes the test's suffix through the lambda at the end of the
// instantiation, so it must be unique and made of letters, digits or underscores.
struct HexCase {
    const char* name;
    // An empty optional stands for an absent text, which is a different input from "" though both
    // end in white.
    std::optional<std::string> text;
    Color colour;
    std::optional<std::string> failedText;  // the text of the error line, when it fails
};

class HexToColor : public ::testing::TestWithParam<HexCase> {};

// Runs one row. Whether failedText is set decides which log is expected, so a row that yields
// white without an error would still be caught.
TEST_P(HexToColor, ReadsOrFallsBackToWhite) {
    const HexCase& c = GetParam();
    Engine::LogCapture log;
    const Color colour = c.text ? KeltavoAR::Util::HexToColor(*c.text) : KeltavoAR::Util::HexToColor(std::nullopt);
    EXPECT_EQ(colour, c.colour);
    if (c.failedText) {
        // An ASSERT, because the lines below index both records and would read past the end if
        // fewer were logged.
        ASSERT_EQ(log.Records().size(), 2u);
        EXPECT_EQ(log.Records()[0].level, Engine::LogLevel::Exception);
        EXPECT_FALSE(log.Records()[0].text.empty());
        EXPECT_EQ(log.Records()[1].level, Engine::LogLevel::Error);
        // The quoted text is what remains after the markers are taken out, not the input:
        // "#0xFF00" is reported as "FF00".
        EXPECT_EQ(log.Records()[1].text, "Failed to parse colour hex: " + *c.failedText);
    } else {
        EXPECT_TRUE(log.Records().empty());
    }
}

const Color kRed{1, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

// "0x" goes first, then "#", wherever they stand: "120x3456" becomes "123456", while "0#xFF0000"
// turns into "0xFF0000" too late for the "0x" to be removed and fails. The rest is read in pairs,
// each divided by 255, so "7f" gives 127 / 255. A space beside a digit is tolerated: " F00FF0"
// splits into " F", "00" and "FF", and its seventh character is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, HexToColor,
    ::testing::Values(
        HexCase{"Plain", "FF0000", kRed, std::nullopt}, HexCase{"Hash", "#FF0000", kRed, std::nullopt},
        HexCase{"ZeroX", "0xFF0000", kRed, std::nullopt},
        HexCase{"Alpha", "#FF000080", Color(1, 0, 0, 128 / 255.0f), std::nullopt},
        HexCase{"SevenCharacters", "FF0000F", kRed, std::nullopt},
        HexCase{"TenCharacters", "FF0000FF00", kRed, std::nullopt},
        HexCase{"LowerCase", "00ff7f", Color(0, 1, 127 / 255.0f, 1), std::nullopt},
        HexCase{"Mixed", "123456", Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1), std::nullopt},
        HexCase{"HashesAnywhere", "#12#34#56", Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1), std::nullopt},
        HexCase{"ZeroXAnywhere", "120x3456", Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1), std::nullopt},
        HexCase{"SpaceInPair", " F00FF0", Color(0x0F / 255.0f, 0, 1, 1), std::nullopt},
        HexCase{"SpaceAfterDigit", "F 00FF", Color(0x0F / 255.0f, 0, 1, 1), std::nullopt},
        HexCase{"AlphaZero", "00000000", Color(0, 0, 0, 0), std::nullopt},
        HexCase{"ZeroXWithAlpha", "0xFF000080", Color(1, 0, 0, 128 / 255.0f), std::nullopt},
        HexCase{"TwoHashes", "##FF0000", kRed, std::nullopt},
        HexCase{"TwoZeroX", "0x0xFF0000", kRed, std::nullopt},
        HexCase{"HashThenZeroX", "#0xFF0000", kRed, std::nullopt},
        HexCase{"ZeroXMadeByRemovingHash", "0#xFF0000", kWhite, "0xFF0000"},
        HexCase{"NineCharacters", "FF0000FFF", kRed, std::nullopt},
        // Only exactly eight characters give alpha: longer text ignores a pair that would read 80.
        HexCase{"NineCharactersReadNoAlpha", "FF000080F", kRed, std::nullopt},
        HexCase{"TenCharactersReadNoAlpha", "#FF00008000", kRed, std::nullopt},
        HexCase{"TooShort", "FF00", kWhite, "FF00"},
        HexCase{"UpperCaseZeroX", "0XFF0000", kWhite, "0XFF0000"},
        HexCase{"NotHex", "GG0000", kWhite, "GG0000"},
        HexCase{"BadAlpha", "FF0000ZZ", kWhite, "FF0000ZZ"},
        HexCase{"Sign", "+F0000", kWhite, "+F0000"},
        HexCase{"PairOfSpaces", "  0000", kWhite, "  0000"},
        HexCase{"ShortAfterRemoval", "#0xFF00", kWhite, "FF00"},
        HexCase{"Empty", "", kWhite, ""},
        HexCase{"Absent", std::nullopt, kWhite, ""},
        // Characters are code points, as the host's text counts them, not bytes.
        HexCase{"SeventhCharacterNotAscii", "FF0000\u00e9", kRed, std::nullopt},
        HexCase{"SeventhCharacterOutsideTheBasicPlane", "FF0000\U0001F600", kRed, std::nullopt},
        HexCase{"EightCharactersTwoNotAscii", "FF0000\u00e9\u00e9", kWhite, "FF0000\u00e9\u00e9"},
        HexCase{"FiveCharactersOfSevenBytes", "FF00\u00e9", kWhite, "FF00\u00e9"},
        HexCase{"NotAsciiInAPair", "F\u00e90000", kWhite, "F\u00e90000"},
        HexCase{"NinthCharacterNotAscii", "FF000080\u00e9", kRed, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure quotes the pair whole, never half of a character.
TEST(HexToColorText, AFailureQuotesWholeCharacters) {
    // The text has six characters, so it passes the length check and fails on its first pair,
    // which is the two accented letters.
    Engine::LogCapture log;
    KeltavoAR::Util::HexToColor("\u00e9\u00e90000");
    ASSERT_EQ(log.Records().size(), 2u);
    EXPECT_EQ(log.Records()[0].text, "A colour channel is not a hexadecimal byte: \"\u00e9\u00e9\"");
}

// A long text is quoted in part: its first thousand characters, then its length.
TEST(HexToColorText, ALongTextIsQuotedInPart) {
    // The input is 2 + 3000 = 3002 characters. The first thousand are "GG" and 998 accented
    // letters, which is why the second loop stops at 998.
    Engine::LogCapture log;
    std::string text = "GG";
    for (int i = 0; i < 3000; ++i) text += "\u00e9";
    EXPECT_EQ(KeltavoAR::Util::HexToColor(text), kWhite);
    ASSERT_EQ(log.Records().size(), 2u);
    std::string expected = "Failed to parse colour hex: GG";
    for (int i = 0; i < 998; ++i) expected += "\u00e9";
    expected += "\u2026 (3002 characters)";
    EXPECT_EQ(log.Records()[1].text, expected);
}

}  // namespace
