/*
 * Converts text between UTF-16 and UTF-8, each way in one forward pass. A character is decoded to
 * its code point and handed to an append helper that writes it in the other form. Ill-formed input
 * never stops a conversion: a replacement character goes out and decoding resumes at the next
 * unread unit or byte.
 */
#include "host/Utf16.h"

#include <cstdint>

namespace Zephron::Jni {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Does not check cp, so callers must pass no surrogate: Utf16ToUtf8 replaces unpaired ones first.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The 20 bits left after the subtraction are split ten and ten: U+1F600 leaves 0xF600,
        // which gives D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // A starting guess of one and a half bytes per unit; text mostly from U+0800 up needs three
    // and makes the string grow.
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (IsHighSurrogate(unit)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                    (static_cast<char32_t>(text[i + 1]) - 0xDC00);
                AppendUtf8(out, cp);
                ++i;
            } else {
                // Only the high surrogate is consumed here, so the unit after it is still
                // converted in its own turn.
                AppendUtf8(out, REPLACEMENT);
            }
        } else if (IsLowSurrogate(unit)) {
            AppendUtf8(out, REPLACEMENT);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// Decodes well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above
// U+10FFFF). Each maximal ill-formed subpart becomes one U+FFFD, as Unicode advises.
std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes, and four bytes give
    // two.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // Narrowed below for four lead bytes, which keeps out overlong forms, surrogates and
        // values above U+10FFFF before cp is built. E0 80 80 fails at its second byte and ends as
        // three replacements.
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no encoded surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out += static_cast<char16_t>(REPLACEMENT);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= size) {
                ok = false;
                break;
            }
            const unsigned char b = bytes[j];
            const bool inRange = k == 1 ? (b >= low && b <= high) : IsContinuation(b);
            // The byte that does not fit stays unread, as j still points at it, and is decoded
            // next as a lead: E2 82 41 gives one replacement and then A.
            if (!inRange) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out += static_cast<char16_t>(REPLACEMENT);
            i = j;  // the bytes read so far form the ill-formed subpart
            continue;
        }
        AppendUtf16(out, cp);
        i = j;
    }
    return out;
}

}  // namespace Zephron::Jni
