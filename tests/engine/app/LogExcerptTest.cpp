/*
 * Checks how long log text is shortened and how UTF-8 text is counted and cut. Excerpt returns
 * text within the limit unchanged; beyond it, it keeps that many characters and appends an
 * ellipsis with the total. Limits and totals are in characters, not bytes, and the Utf8 tests pin
 * down the same way of counting.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Log.h"
#include "engine/app/Utf8.h"

namespace {

// The limit is in characters; excerpt is the full expected result, including the suffix when the
// text is cut.
struct ExcerptCase {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string excerpt;
};

class LogExcerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(LogExcerpt, QuotesAtMostTheLimitInWholeCharacters) {
    EXPECT_EQ(Engine::Log::Excerpt(GetParam().text, GetParam().limit), GetParam().excerpt);
}

// "CutBetweenCharacters" keeps characters of 2, 3 and 4 bytes, so a limit of 3 keeps 9 bytes. In
// "BrokenBytes" the lone C3, 80 and FF count as one each, which makes six with a, z and q.
INSTANTIATE_TEST_SUITE_P(
    Table, LogExcerpt,
    ::testing::Values(ExcerptCase{"Empty", "", 3, ""}, ExcerptCase{"Short", "abc", 3, "abc"},
                      ExcerptCase{"Long", "abcdef", 3, "abc\u2026 (6 characters)"},
                      // More bytes than the limit, but no more characters: whole.
                      ExcerptCase{"FewWideCharacters", "\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9"},
                      ExcerptCase{"CutBetweenCharacters", "\u00e9\u20ac\U0001F600\u00e9", 3,
                                  "\u00e9\u20ac\U0001F600\u2026 (4 characters)"},
                      // A byte that begins no well-formed character is one of its own.
                      ExcerptCase{"BrokenBytes", "a\xC3z\x80\xFFq", 4, "a\xC3z\x80\u2026 (6 characters)"},
                      ExcerptCase{"CharacterCutShortByTheEnd", "ab\xE2\x82", 3, "ab\xE2\u2026 (4 characters)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly 1000 characters is still within the limit and gets no suffix.
TEST(LogExcerpt, TheDefaultLimitIsAThousandCharacters) {
    const std::string text(1500, 'x');
    EXPECT_EQ(Engine::Log::Excerpt(text), std::string(1000, 'x') + "\u2026 (1500 characters)");
    EXPECT_EQ(Engine::Log::Excerpt(std::string(1000, 'x')), std::string(1000, 'x'));
}

// The text holds characters of one to four bytes. A prefix longer than the text returns all of it.
TEST(Utf8, CountsAndCutsWholeCharacters) {
    const std::string text = "a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(Engine::Utf8::CharacterCount(text), 4u);
    EXPECT_EQ(Engine::Utf8::Prefix(text, 2), "a\u00e9");
    EXPECT_EQ(Engine::Utf8::Prefix(text, 3), "a\u00e9\u20ac");
    EXPECT_EQ(Engine::Utf8::Prefix(text, 9), text);
    // Overlong and surrogate forms are not characters: each byte stands alone.
    EXPECT_EQ(Engine::Utf8::CharacterCount("\xC0\x80"), 2u);
    // ED begins no valid character here, and the two bytes after it cannot begin one, so the three
    // bytes count as three.
    EXPECT_EQ(Engine::Utf8::CharacterCount("\xED\xA0\x80"), 1u + 0u + 2u);
}

}  // namespace
