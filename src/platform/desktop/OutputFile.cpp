/*
 * Open takes the descriptor and WriteAndClose gives it up, m_Fd being -1 whenever no file is held.
 * The path and the contents' name are kept from Open because Failure builds the messages from
 * them, up to the last write.
 */
#include "platform/desktop/OutputFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Zephron {

OutputFile::~OutputFile() {
    if (m_Fd >= 0) ::close(m_Fd);
}

std::string OutputFile::Failure(const std::string& reason) const {
    return fmt::format("cannot write {} to {}: {}", m_What, m_Path, reason);
}

bool OutputFile::Open(const std::string& path, const std::string& what, std::string& error) {
    if (m_Fd >= 0) ::close(m_Fd);
    m_Path = path;
    m_What = what;
    // Without O_NONBLOCK, opening a named pipe would wait for a reader, for ever if none comes.
    m_Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (m_Fd < 0) {
        error = Failure(errno == ENXIO ? "a named pipe that nobody reads" : std::strerror(errno));
        return false;
    }
    // The writes at the end wait as writes do.
    const int flags = ::fcntl(m_Fd, F_GETFL);
    if (flags >= 0) ::fcntl(m_Fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

bool OutputFile::WriteAndClose(std::string_view text, std::string& error) {
    if (m_Fd < 0) {
        error = Failure("it is not open");
        return false;
    }
    bool ok = true;
    while (!text.empty()) {
        // One write may take only part of the text: if 4096 of 10000 bytes go out, the next turn
        // offers the remaining 5904.
        const ssize_t n = ::write(m_Fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Failure(n < 0 ? std::strerror(errno) : "nothing could be written");
            ok = false;
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    // Cleared before closing, so that the destructor cannot close the same number again. A failing
    // close is reported only if no write failed first, which keeps the earlier reason.
    const int fd = m_Fd;
    m_Fd = -1;
    if (::close(fd) != 0 && ok) {
        error = Failure(std::strerror(errno));
        ok = false;
    }
    return ok;
}

}  // namespace Zephron
