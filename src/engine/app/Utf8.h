#pragma once
#include <cstddef>
#include <string_view>

namespace Engine::Utf8 {

// Characters of UTF-8 text are code points. A byte that does not begin a well-formed
// sequence counts as one character of its own, so every text has a length and can be
// cut between characters.

// The byte length of the character that begins at `at` (at least 1, within the text).
std::size_t CharacterSize(std::string_view text, std::size_t at);

// How many characters the text holds.
std::size_t CharacterCount(std::string_view text);

// The first `count` characters (all of the text when it has fewer); never half of one.
std::string_view Prefix(std::string_view text, std::size_t count);

}  // namespace Engine::Utf8
