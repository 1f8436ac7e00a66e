/*
 * Reads a user-named file into memory within a size limit, and judges by their text whether
 * references found in such a file stay in its folder. The reader opens first and inspects the open
 * descriptor afterwards, so the checks concern the very file that is read. The output is replaced
 * only on success.
 */
#include "scenes/avatar/AvatarFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Zephron {

bool ReadAvatarFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    if (path.empty()) return (error = "no file named"), false;
    // c_str() would end at the NUL, and a shorter name than the one given would be opened.
    if (path.find('\0') != std::string::npos) return (error = "the file name holds a NUL"), false;
    // Not blocking on a pipe or a device: only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return (error = std::strerror(errno)), false;
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return (error = std::strerror(errno)), false;
    if (S_ISDIR(info.st_mode)) return (error = "it is a folder"), false;
    if (!S_ISREG(info.st_mode)) return (error = "it is not a regular file"), false;
    if (static_cast<std::uint64_t>(info.st_size) > MAX_AVATAR_FILE_BYTES)
        return (error = "it is larger than " + std::to_string(MAX_AVATAR_FILE_BYTES >> 20) + " MB"), false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may deliver fewer bytes than asked for, and a signal may interrupt it, so it
    // repeats until the size taken above is reached.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return (error = std::strerror(errno)), false;
        if (n == 0) break;  // it shrank while being read
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    out = std::move(bytes);
    return true;
}

std::string FolderOfFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsInsideFolder(const std::string& reference, std::string& error) {
    if (reference.empty()) return (error = "it is empty"), false;
    if (reference.find('\0') != std::string::npos) return (error = "it holds a NUL"), false;
    if (reference.front() == '/') return (error = "it is an absolute path"), false;
    if (reference.find('\\') != std::string::npos) return (error = "it holds a backslash"), false;
    const std::size_t colon = reference.find(':');
    // With no '/' find gives npos, so "data:x" is refused, while "a/b:c" passes.
    if (colon != std::string::npos && colon < reference.find('/'))
        return (error = "it names a URI scheme"), false;
    std::size_t start = 0;
    while (start <= reference.size()) {
        std::size_t end = reference.find('/', start);
        if (end == std::string::npos) end = reference.size();
        // Compares whole parts: "a/../b" and "a/.." are refused, "..a" is not.
        if (reference.compare(start, end - start, "..") == 0 && end - start == 2)
            return (error = "it leaves the folder (..)"), false;
        start = end + 1;
    }
    return true;
}

}  // namespace Zephron
