#pragma once
#include <string>
#include <string_view>

#include "engine/math/Color.h"

// The colour text of the structure messages and the view state: "RRGGBB", six
// hexadecimal digits, 8 bits a channel, fully opaque.
namespace StructureText {

// False when the text is not exactly six hexadecimal digits.
bool ReadColour(std::string_view text, Engine::Color& colour);
// The channels rounded to 8 bits, upper case ("FF8000").
std::string FormatColour(const Engine::Color& colour);

}  // namespace StructureText
