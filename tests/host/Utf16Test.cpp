#include <gtest/gtest.h>

#include <string>

#include "host/Utf16.h"

using Zephron::Jni::Utf16ToUtf8;
using Zephron::Jni::Utf8ToUtf16;

namespace {

struct WellFormed {
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text converts both ways unchanged.
TEST(Utf16Test, WellFormedTextConvertsBothWays) {
    const WellFormed cases[] = {
        {"", u""},
        {"abc;1.5", u"abc;1.5"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"x\xF0\x9D\x84\x9E\xC3\xA9y", u"x\U0001D11E\u00E9y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

// Unpaired surrogates from Java become U+FFFD, one each.
TEST(Utf16Test, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::pair<std::u16string, std::string> cases[] = {
        {std::u16string{u'a', 0xD83D}, "a" + fffd},
        {std::u16string{0xDE00, u'a'}, fffd + "a"},
        {std::u16string{0xD83D, 0xD83D, 0xDE00}, fffd + "\xF0\x9F\x98\x80"},
        {std::u16string{0xDE00, 0xD83D}, fffd + fffd},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Utf16ToUtf8(in), out);
}

// Bytes that are not UTF-8 become U+FFFD, one per maximal ill-formed part.
TEST(Utf16Test, IllFormedUtf8BecomesReplacementCharacters) {
    const char16_t r = 0xFFFD;
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xFF", {r}},
        {"\xC0\xAF", {r, r}},                 // overlong
        {"\xE0\x80\x80", {r, r, r}},          // overlong
        {"\xED\xA0\x80", {r, r, r}},          // an encoded surrogate
        {"\xF4\x90\x80\x80", {r, r, r, r}},   // above U+10FFFF
        {"\xF0\x9F\x98", {r}},                // cut short at the end
        {"\xE2\x82" "A", {r, u'A'}},          // cut short before an ASCII byte
        {"\x80" "b", {r, u'b'}},              // a lone continuation byte
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Utf8ToUtf16(in), out) << "bytes of length " << in.size();
}

}  // namespace
