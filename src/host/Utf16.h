#pragma once
#include <string>
#include <string_view>

namespace Zephron::Jni {

// Text crosses the Java boundary as UTF-16 (Java's own form), inside the viewer it is
// UTF-8. Any character survives both ways, including U+0000 and characters outside
// the basic plane. Text that is not well formed becomes U+FFFD: an unpaired
// surrogate on the way in, a byte sequence that is not UTF-8 on the way out.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace Zephron::Jni
