#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/FrameIntake.h"

namespace Engine {
class World;
}

namespace Zephron {

// Where a recording goes: text appended as the session goes, and the count of the
// frames line being run patched in place.
class RecordingSink {
public:
    virtual ~RecordingSink() = default;
    // False when the text could not be written.
    virtual bool Append(std::string_view text) = 0;
    virtual bool Patch(std::size_t offset, std::string_view text) = 0;
    // The most bytes it will be asked to hold (0: no bound); room taken ahead stays within it.
    virtual void Bound(std::size_t) {}
    // No more is written: what was taken ahead is given back.
    virtual void Close() {}
};

// A recording kept as text (the web page hands it over when it stops).
class TextSink : public RecordingSink {
public:
    bool Append(std::string_view text) override;
    bool Patch(std::size_t offset, std::string_view text) override;
    const std::string& Text() const { return m_Text; }
    std::string Take() { return std::move(m_Text); }

private:
    std::string m_Text;
};

// A recording written to a file as the session goes. The file is mapped into memory,
// so a frame's lines cost a copy and no system call, and they are in the file (the
// system's cache of it) as soon as they are copied: a crash of the viewer loses at
// most the frame that was running. Room is taken ahead in steps, filled with blank
// lines (a script ignores them) and given back when the sink closes.
class FileSink : public RecordingSink {
public:
    // Opens exactly the file the path names (made or emptied; never through a
    // symbolic link, never a device or a pipe); none with a reason when it cannot.
    static std::unique_ptr<FileSink> Open(const std::string& path, std::string& error);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    // False when no more room can be taken (the disk is full).
    bool Append(std::string_view text) override;
    bool Patch(std::size_t offset, std::string_view text) override;
    void Bound(std::size_t bytes) override { m_Bound = bytes; }
    void Close() override;

private:
    explicit FileSink(int fd) : m_Fd(fd) {}
    bool Reserve(std::size_t bytes);

    int m_Fd;
    char* m_Map = nullptr;
    std::size_t m_Size = 0;      // bytes written
    std::size_t m_Capacity = 0;  // bytes mapped (and taken on disk)
    std::size_t m_Bound = 0;
    bool m_Closed = false;
};

// Text that needs the escaped script forms (`sendx`, `startx`, `datax`): it holds a
// line end. The escaped form writes a line end as \n or \r and a backslash as \\.
bool NeedsEscape(std::string_view text);
std::string EscapeLineText(std::string_view text);

// The version of the viewer a recording names in its header.
std::string_view ViewerVersion();

// Records a viewer's session as a runner script that `zephron run` replays frame for
// frame: each frame's step (when it changes), the screen size (when it changes), the
// host calls the frame delivers (as whole `send` messages where the calls are exactly
// one, otherwise as the `start`/`data`/`end` calls they came as), the touches, keys
// and pointer it applies, and the scene loads, pauses and focus changes the host made before it.
// It hears the frames through the world's intake, so what it writes is what the
// viewer received. A header comment names the host, the viewer version and the time.
//
// What the first frame receives stands above a `begin` line, so a replay gives it to
// its first frame too. A recording bounded in bytes stops when the next frame's lines
// would pass the bound, with a log line.
class SessionRecorder {
public:
    struct Options {
        std::string host;            // "runner", "window", "web page", "JNI"
        std::size_t limitBytes = 0;  // 0: none
    };

    // Starts recording the world's frames from its next frame on.
    SessionRecorder(Engine::World& world, std::unique_ptr<RecordingSink> sink, Options options);
    // Stops (as Stop).
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A scene load the host asked for, carried out at the next frame.
    void Load(int index);
    // The host paused (true) or resumed (false) the application.
    void Pause(bool paused);
    // The application got (true) or lost (false) the focus.
    void Focus(bool focused);
    // Stops listening to the world's frames and closes the recording with a comment.
    void Stop();

    bool Recording() const { return m_Recording; }
    // Frames recorded, and bytes written.
    std::int64_t Frames() const { return m_Frames; }
    std::size_t Bytes() const { return m_Bytes; }
    RecordingSink& Sink() { return *m_Sink; }

    // Writes the lines of one frame's intake (the world's intake watcher calls it).
    void Frame(const Engine::FrameIntake& intake);

private:
    void AddCalls(const std::vector<Engine::HostCall>& calls);
    void AddText(std::string_view keyword, std::string_view escapedKeyword, std::string_view text);
    bool Write(std::string_view text);
    void Halt(std::string why);

    Engine::World& m_World;
    std::unique_ptr<RecordingSink> m_Sink;
    Options m_Options;
    bool m_Recording = true;
    std::string m_Lines;     // the lines of the frame being written
    std::string m_Between;   // loads, pauses and focus changes noted since the last frame
    std::int64_t m_Frames = 0;
    std::size_t m_Bytes = 0;
    std::size_t m_RunOffset = 0;  // where the count of the current frames line stands
    std::int64_t m_Run = 0;       // frames counted on that line (0: none open)
    float m_Dt = 1.0f / 60.0f;
    int m_Width = 0, m_Height = 0;
};

}  // namespace Zephron
