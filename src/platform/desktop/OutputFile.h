#pragma once
#include <string>
#include <string_view>

namespace Zephron {

// A file that a command writes when it ends (the window's log), opened when the
// command starts, so that a path that cannot be written is refused before any work
// and the file is written through the same descriptor at the end. Opening creates
// the file or empties it; a named pipe without a reader is refused, not waited for.
// Every failure says why, in the system's words.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with the reason in `error` ("cannot write the host log to PATH: ...",
    // `what` naming the contents).
    bool Open(const std::string& path, const std::string& what, std::string& error);
    bool IsOpen() const { return m_Fd >= 0; }
    // Writes all of the text and closes the file; false with the reason.
    bool WriteAndClose(std::string_view text, std::string& error);

private:
    std::string Failure(const std::string& reason) const;

    std::string m_Path;
    std::string m_What;
    int m_Fd = -1;
};

}  // namespace Zephron
