#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scenes/avatar/AvatarTypes.h"

namespace Zephron {

// A GLB as the two files of a .gltf: its JSON (the same document, its buffer named
// `binName`, a file beside it) and that buffer's bytes. False, with the reason, for bytes
// that are not a GLB with one buffer inside it.
bool GlbToGltf(std::span<const std::uint8_t> glb, const std::string& binName, std::string& json,
               std::vector<std::uint8_t>& bin, std::string& error);

// Writes the built-in avatar of that gender to `path`: a GLB for a name ending in ".glb",
// a .gltf with its buffer beside it (the name with ".bin" for ".gltf") for one ending in
// ".gltf". Each file is written beside its place and then moved there, so none is ever
// seen half written. Sets `written` to the files written; false with the reason.
bool ExportAvatar(AvatarGender gender, const std::string& path, std::vector<std::string>& written, std::string& error);

}  // namespace Zephron
