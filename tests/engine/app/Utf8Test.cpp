#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/app/Utf8.h"

namespace {

// The count as the definition gives it: one character after another.
std::size_t PlainCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += Engine::Utf8::CharacterSize(text, at)) ++count;
    return count;
}

}  // namespace

// The count reads runs of ASCII a word at a time; it agrees with the plain count on
// edge texts and on random texts of ASCII runs, whole and broken sequences.
TEST(Utf8Test, CharacterCountAgreesWithOneCharacterAtATime) {
    const std::vector<std::string> edges = {
        "", "a", "abcdefg", "abcdefgh", "abcdefghi", "\xC3\xA9", "abcdefg\xC3\xA9", "abcdefgh\xC3", "\xE2\x82\xAC" "abcdefgh",
        "\xF0\x9F\x98\x80\xF0\x9F\x98", "\x80\x80\x80\x80\x80\x80\x80\x80\x80", std::string(64, 'x') + "\xED\xA0\x80",
        std::string("a\0b\0c\0d\0e", 9)};
    for (const std::string& text : edges) EXPECT_EQ(Engine::Utf8::CharacterCount(text), PlainCount(text)) << text;
    std::mt19937 random(29);
    const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE0\x80\x80", "\xC3", "\x80", "\xFF",
                                  "\xF4\x90\x80\x80"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int parts = std::uniform_int_distribution<int>(0, 12)(random);
        for (int p = 0; p < parts; ++p) {
            if (random() % 2) text.append(std::uniform_int_distribution<std::size_t>(0, 20)(random), 'a' + random() % 26);
            else text += pieces[random() % std::size(pieces)];
        }
        ASSERT_EQ(Engine::Utf8::CharacterCount(text), PlainCount(text)) << round;
    }
}
