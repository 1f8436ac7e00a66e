#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zephron {

// The largest avatar file (or external buffer) the viewer reads.
inline constexpr std::size_t MAX_AVATAR_FILE_BYTES = std::size_t(1) << 30;

// Reads the whole file that `path` names, opened as that path and nothing else (no
// shell, no expansion of '~' or variables; the operating system resolves the path as
// it does for any program). Only a regular file of at most MAX_AVATAR_FILE_BYTES is
// read; false with the reason otherwise.
bool ReadAvatarFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);

// The folder of a file's path: what comes before its last '/', or "." when nothing does.
std::string FolderOfFile(const std::string& path);

// Whether a relative reference (a buffer's URI, percent-decoded) stays inside the folder
// it is resolved in: not empty, not absolute, no URI scheme (no ':' before the first
// '/'), no backslash, no NUL and no ".." part. False with the reason otherwise.
bool IsInsideFolder(const std::string& reference, std::string& error);

}  // namespace Zephron
