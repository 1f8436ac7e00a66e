/*
 * Steps through UTF-8 text one character at a time. CharacterSize decides the length of each step,
 * and both CharacterCount and Prefix advance by it, so they agree on where characters end even in
 * malformed text.
 */
#include "engine/app/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Engine::Utf8 {

namespace {
bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }
}  // namespace

// `at` must be below the text's size, as the lead byte is read unchecked.
std::size_t CharacterSize(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    if (lead >= 0xC2u && lead <= 0xDFu) size = 2;
    else if (lead >= 0xE0u && lead <= 0xEFu) size = 3;
    else if (lead >= 0xF0u && lead <= 0xF4u) size = 4;
    // A sequence cut off by the end of the text falls apart into single bytes, each counted as a
    // character.
    if (size == 1 || at + size > text.size()) return 1;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if ((lead == 0xE0u && second < 0xA0u) || (lead == 0xEDu && second > 0x9Fu) || (lead == 0xF0u && second < 0x90u) ||
        (lead == 0xF4u && second > 0x8Fu))
        return 1;
    for (std::size_t k = 1; k < size; ++k)
        if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) return 1;
    return size;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0, at = 0;
    while (at < text.size()) {
        // A run of ASCII bytes, eight at a time: each is a character of its own.
        constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;
        // A word with any high bit set is left uncounted for the single step below. For
        // "abcdefghé" the first word adds 8, then CharacterSize steps over the 2 bytes of é,
        // giving 9.
        for (std::uint64_t word; at + sizeof word <= text.size(); at += sizeof word, count += sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if (word & HIGH_BITS) break;
        }
        if (at == text.size()) break;
        at += CharacterSize(text, at);
        ++count;
    }
    return count;
}

std::string_view Prefix(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) at += CharacterSize(text, at);
    return text.substr(0, at);
}

}  // namespace Engine::Utf8
