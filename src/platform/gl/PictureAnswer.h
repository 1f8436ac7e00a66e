#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gl/Image.h"

namespace Zephron {

// The screen's picture fitted to width x height: the middle of the screen in that
// shape, scaled so that every pixel is the average of the screen it covers. The
// screen's picture itself when the size is the screen's.
RgbaImage FitPicture(const RgbaImage& screen, int width, int height);

// Bytes as base64 text (the standard alphabet, '=' padded).
std::string Base64(const std::vector<std::uint8_t>& bytes);

// Takes a picture of the screen as it stands; false with the reason when it cannot.
using TakeScreenPicture = std::function<bool(RgbaImage& picture, std::string& error)>;

// The answer to the host's picture request (ZEPHRON_PICTURE): the PNG of the screen's
// picture fitted to width x height, in base64; an error line and empty text when no
// picture can be taken.
std::string PictureAnswer(const TakeScreenPicture& take, int width, int height);

}  // namespace Zephron
