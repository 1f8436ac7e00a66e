/*
 * Writes a running session as a text script for replay. A watcher set on the world hands over each
 * frame's intake, which becomes script lines closed by a 'frames' line holding a count. A frame
 * that brings nothing new only raises that count in place, so counts have a fixed width and sinks
 * can patch as well as append. The text goes to memory or to a mapped file that grows in steps and
 * is cut to its true length on closing. Recording ends on request, at the byte limit or at a
 * failed write, and does not resume.
 */
#include "host/SessionRecorder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "bridge/CommunicationManager.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/app/World.h"
#include "engine/touch/Input.h"

#ifndef ZEPHRON_VERSION
#define ZEPHRON_VERSION "unknown"
#endif

namespace Zephron {

namespace {

// The widest count a frames line takes (`frames N` runs at most 10000000 frames).
constexpr std::int64_t MOST_FRAMES_PER_LINE = 10000000;
// 10000000 has eight digits, so the largest count just fills the field. Raising the frame limit
// needs a wider field too, or WriteCount would drop the last digits.
constexpr int COUNT_WIDTH = 8;
// Room kept below the bound for the comment that closes a full recording.
constexpr std::size_t CLOSING_ROOM = 160;

// A number as the script reads it back to the same single-precision value: the
// shortest text of its exact double, which the script reads as a double.
void AddNumber(std::string& out, float v) {
    // The cast matters: 0.1f is written as 0.10000000149011612, while formatting the float itself
    // would give 0.1, which is a different double.
    fmt::format_to(std::back_inserter(out), FMT_COMPILE("{}"), static_cast<double>(v));
}

std::string Number(float v) {
    std::string s;
    AddNumber(s, v);
    return s;
}

void AddInt(std::string& out, std::int64_t v) { fmt::format_to(std::back_inserter(out), FMT_COMPILE("{}"), v); }

// A count as a frames line holds it: left-aligned in COUNT_WIDTH characters.
void WriteCount(char (&to)[COUNT_WIDTH], std::int64_t n) {
    std::fill(std::begin(to), std::end(to), ' ');
    char digits[20];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && d < 20);
    // The digits were gathered from the last to the first, so they are copied in reverse: 120 is
    // held as '0', '2', '1' and becomes '120' followed by five spaces.
    for (int i = 0; i < d && i < COUNT_WIDTH; ++i) to[i] = digits[d - 1 - i];
}

bool IsBridge(const Engine::HostCall& call) { return call.object == CommunicationManager::OBJECT_NAME; }

bool Is(const Engine::HostCall& call, std::string_view method) { return IsBridge(call) && call.method == method; }

// The ID of a start call whose text is an ID exactly as a whole message writes it.
bool CanonicalId(const Engine::HostCall& start, int& id) {
    // Eleven characters hold the longest ID, -2147483648, and also keep the sum below far from
    // overflowing.
    if (!start.argument || start.argument->empty() || start.argument->size() > 11) return false;
    const std::string& t = *start.argument;
    long long v = 0;
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    if (t[0] == '-') v = -v;
    if (v < -2147483648LL || v > 2147483647LL) return false;
    // Comparing with the number's own text refuses forms such as '007' or '-0', which would come
    // back from a script as a different string.
    if (std::to_string(v) != t) return false;
    id = static_cast<int>(v);
    return true;
}

const char* ActionWord(Engine::FingerAction a) {
    switch (a) {
        case Engine::FingerAction::Down: return "down";
        case Engine::FingerAction::Move: return "move";
        case Engine::FingerAction::Up: return "up";
        case Engine::FingerAction::Cancel: return "cancel";
    }
    return "cancel";
}

// A name a `call` line carries as one word.
bool Word(std::string_view s) {
    return !s.empty() && s.find_first_of(" \t\n\r\v\f\\") == std::string_view::npos;
}

bool Pixel(float v) { return std::isfinite(v) && std::fabs(v) <= 1e7f; }

}  // namespace

bool TextSink::Append(std::string_view text) {
    m_Text.append(text);
    return true;
}

bool TextSink::Patch(std::size_t offset, std::string_view text) {
    // A patch only overwrites text already there; one reaching past the end is refused and changes
    // nothing.
    if (offset + text.size() > m_Text.size()) return false;
    m_Text.replace(offset, text.size(), text);
    return true;
}

std::unique_ptr<FileSink> FileSink::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file named";
        return nullptr;
    }
    // There is no O_TRUNC, so an existing file keeps its content until the checks below have
    // passed. Reading is asked for as well because a shared writable mapping needs a descriptor
    // open for both.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // is written later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "it is no regular file";
        return nullptr;
    }
    if (::ftruncate(fd, 0) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the FileSink owns the descriptor, and its destructor closes it; the failing paths
    // above close it themselves.
    return std::unique_ptr<FileSink>(new FileSink(fd));
}

void FileSink::Close() {
    // Stop, Halt and the destructor can each lead here, so a second call must do nothing. Zeroing
    // the capacity makes a later Append go past the early return in Reserve and fail on m_Closed.
    if (m_Closed) return;
    m_Closed = true;
    if (m_Map) ::munmap(m_Map, m_Capacity);
    m_Map = nullptr;
    m_Capacity = 0;
    if (::ftruncate(m_Fd, static_cast<off_t>(m_Size)) != 0) {
        // The blank lines of the room taken ahead stay; the script reads the same.
    }
}

FileSink::~FileSink() {
    Close();
    ::close(m_Fd);
}

bool FileSink::Reserve(std::size_t bytes) {
    if (bytes <= m_Capacity) return true;
    constexpr std::size_t LEAST_STEP = std::size_t{1} << 16, MOST_STEP = std::size_t{16} << 20;
    // The room doubles, but by at least 64 KiB and at most 16 MiB: 64 KiB, 128 KiB, 256 KiB and so
    // on up to 32 MiB, then 48 MiB. A set bound trims the room taken ahead, though never below the
    // bytes asked for.
    std::size_t capacity = m_Capacity + std::clamp(m_Capacity, LEAST_STEP, MOST_STEP);
    if (capacity < bytes) capacity = bytes + LEAST_STEP;
    if (m_Bound > 0) capacity = std::max(bytes, std::min(capacity, m_Bound));
    if (m_Closed) return false;
    // Disk blocks are taken before the pages are written (a mapped page without one would
    // end the process when the disk is full).
    if (::posix_fallocate(m_Fd, 0, static_cast<off_t>(capacity)) != 0) return false;
    // The new mapping is made before the old one is dropped, so a failure here leaves the earlier
    // text mapped and still open to patches. Both show the same file, so nothing has to be copied
    // across.
    void* map = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, m_Fd, 0);
    if (map == MAP_FAILED) return false;
    if (m_Map) ::munmap(m_Map, m_Capacity);
    m_Map = static_cast<char*>(map);
    // Fresh blocks read as zero bytes. Filling them with newlines means a process that ends
    // without Close leaves blank lines behind the text, not binary zeros.
    std::memset(m_Map + m_Capacity, '\n', capacity - m_Capacity);
    m_Capacity = capacity;
    return true;
}

bool FileSink::Append(std::string_view text) {
    if (!Reserve(m_Size + text.size())) return false;
    std::memcpy(m_Map + m_Size, text.data(), text.size());
    m_Size += text.size();
    return true;
}

bool FileSink::Patch(std::size_t offset, std::string_view text) {
    // The limit is m_Size and not the capacity, so a patch cannot write into the blank room ahead.
    if (offset + text.size() > m_Size) return false;
    std::memcpy(m_Map + offset, text.data(), text.size());
    return true;
}

// A backslash alone needs no escaping, since the plain keyword carries the text as it stands;
// backslashes are doubled only once a line break forces the escaped form.
bool NeedsEscape(std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; }

std::string EscapeLineText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

std::string_view ViewerVersion() { return ZEPHRON_VERSION; }

SessionRecorder::SessionRecorder(Engine::World& world, std::unique_ptr<RecordingSink> sink, Options options)
    : m_World(world), m_Sink(std::move(sink)), m_Options(std::move(options)) {
    // The bound has to be set before the header is written, because that first Append already
    // takes room.
    m_Sink->Bound(m_Options.limitBytes);
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    std::string header = fmt::format(
        "# A Zephron session recorded on the {} host, viewer {}, from {:%Y-%m-%dT%H:%M:%SZ}.\n"
        "# Replay it with 'zephron run FILE'.\n",
        m_Options.host, ViewerVersion(), now);
    Write(header);
    // The watcher holds a bare pointer to this recorder, so Stop must clear it before the recorder
    // goes away, and the world must outlive the recorder.
    m_World.SetIntakeWatcher([this](const Engine::FrameIntake& intake) { Frame(intake); });
}

SessionRecorder::~SessionRecorder() { Stop(); }

void SessionRecorder::Load(int index) {
    // The line waits in m_Between until the next frame, which writes it after its step and screen
    // lines and before its host calls. Pause and Focus work the same way, so the order among the
    // three is kept.
    if (m_Recording) m_Between += fmt::format("load {}\n", index);
}

void SessionRecorder::Pause(bool paused) {
    if (m_Recording) m_Between += paused ? "pause\n" : "resume\n";
}

void SessionRecorder::Focus(bool focused) {
    if (m_Recording) m_Between += focused ? "focus\n" : "unfocus\n";
}

void SessionRecorder::Stop() {
    // This comes before the test because Halt, which runs inside the watcher's own call, leaves
    // the watcher set.
    m_World.SetIntakeWatcher(nullptr);
    if (!m_Recording) return;
    m_Recording = false;
    Write(fmt::format("# The recording ends after {} frames.\n", m_Frames));
    m_Sink->Close();
}

bool SessionRecorder::Write(std::string_view text) {
    if (!m_Sink->Append(text)) return false;
    // Only text the sink took is counted, so m_Bytes is also the offset of the next text; Frame
    // relies on that to find its count again.
    m_Bytes += text.size();
    return true;
}

void SessionRecorder::Halt(std::string why) {
    m_Recording = false;
    // Even with two 20-digit numbers the line for a reached limit takes 111 characters, within
    // CLOSING_ROOM. After a failed write this one may fail as well, and its result is ignored.
    Write(fmt::format("# The recording stopped after {} frames: {}.\n", m_Frames, why));
    m_Sink->Close();
    Engine::Log::Info(fmt::format("Recording stopped after {} frames: {}", m_Frames, why));
}

void SessionRecorder::AddText(std::string_view keyword, std::string_view escapedKeyword, std::string_view text) {
    if (NeedsEscape(text)) fmt::format_to(std::back_inserter(m_Lines), "{} {}\n", escapedKeyword, EscapeLineText(text));
    else fmt::format_to(std::back_inserter(m_Lines), "{} {}\n", keyword, text);
}

void SessionRecorder::AddCalls(const std::vector<Engine::HostCall>& calls) {
    using CM = CommunicationManager;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Engine::HostCall& c = calls[i];
        int id = 0;
        // A start with an ID, a data call with text (or none) and an end: one whole message.
        if (Is(c, CM::START_RECEIVE_NATIVE_CALL) && CanonicalId(c, id)) {
            // A start followed at once by its end had no data call and becomes a bare 'send ID'. A
            // data call with empty text is therefore not folded below but written out call by
            // call, which keeps the two cases apart.
            if (i + 1 < calls.size() && Is(calls[i + 1], CM::END_RECEIVE_NATIVE_CALL)) {
                m_Lines += "send ";
                AddInt(m_Lines, id);
                m_Lines += '\n';
                i += 1;
                continue;
            }
            if (i + 2 < calls.size() && Is(calls[i + 1], CM::RECEIVE_NATIVE_CALL_DATA) && calls[i + 1].argument &&
                !calls[i + 1].argument->empty() && Is(calls[i + 2], CM::END_RECEIVE_NATIVE_CALL)) {
                AddText("send", "sendx", fmt::format("{} {}", id, *calls[i + 1].argument));
                i += 2;
                continue;
            }
        }
        const std::string_view text = c.argument ? std::string_view(*c.argument) : std::string_view();
        if (Is(c, CM::START_RECEIVE_NATIVE_CALL)) AddText("start", "startx", text);
        else if (Is(c, CM::RECEIVE_NATIVE_CALL_DATA)) AddText("data", "datax", text);
        else if (Is(c, CM::END_RECEIVE_NATIVE_CALL)) m_Lines += "end\n";
        else if (Word(c.object) && Word(c.method)) {
            // A missing argument ends the line after the method, while an empty one leaves a
            // trailing space, so the two stay distinct.
            if (!c.argument) fmt::format_to(std::back_inserter(m_Lines), "call {} {}\n", c.object, c.method);
            else AddText("call", "callx", fmt::format("{} {} {}", c.object, c.method, *c.argument));
        } else {
            // The names are escaped so that a line break in one cannot end the comment and start a
            // script line.
            fmt::format_to(std::back_inserter(m_Lines), "# a host call a script cannot carry: {} on {}\n",
                           EscapeLineText(Engine::Log::Excerpt(c.method)), EscapeLineText(Engine::Log::Excerpt(c.object)));
        }
    }
}

void SessionRecorder::Frame(const Engine::FrameIntake& intake) {
    if (!m_Recording) return;
    const bool first = m_Frames == 0;
    m_Lines.clear();
    // m_Dt holds the last step written, not the last one seen. A step out of range leaves it
    // alone, so its comment is repeated for each such frame.
    if (intake.dt != m_Dt) {
        if (intake.dt > 0.0f && intake.dt <= 10.0f) {
            m_Lines += "dt ";
            AddNumber(m_Lines, intake.dt);
            m_Lines += '\n';
            m_Dt = intake.dt;
        } else {
            fmt::format_to(std::back_inserter(m_Lines), "# a frame step a script cannot carry: {}\n", Number(intake.dt));
        }
    }
    const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
    if (width != m_Width || height != m_Height) {
        fmt::format_to(std::back_inserter(m_Lines), "screen {} {}\n", width, height);
        m_Width = width;
        m_Height = height;
    }
    m_Lines += m_Between;
    m_Between.clear();
    AddCalls(intake.calls);
    for (const Engine::QueuedInput::FingerEvent& e : intake.input.fingers) {
        glm::vec2 p = e.position;
        if (!Pixel(p.x) || !Pixel(p.y)) {
            // A down or move with no place changes nothing; an end keeps the touch's place.
            if (e.action == Engine::FingerAction::Down || e.action == Engine::FingerAction::Move) continue;
            const Engine::Touch* t = Engine::Input::FindTouch(e.finger);
            // An up or cancel for a finger with no known touch is placed at the origin, so the end
            // is still recorded.
            p = t ? t->position : glm::vec2(0.0f);
        }
        if (e.finger < 0 || e.finger > 1000) {
            fmt::format_to(std::back_inserter(m_Lines), "# a finger a script cannot carry: {}\n", e.finger);
            continue;
        }
        m_Lines += "touch ";
        m_Lines += ActionWord(e.action);
        m_Lines += ' ';
        AddInt(m_Lines, e.finger);
        m_Lines += ' ';
        AddNumber(m_Lines, p.x);
        m_Lines += ' ';
        AddNumber(m_Lines, p.y);
        m_Lines += '\n';
    }
    for (Engine::Key k : intake.input.keys) fmt::format_to(std::back_inserter(m_Lines), "key {}\n", Engine::KeyName(k));
    if (const auto& p = intake.input.pointer; p && Pixel(p->x) && Pixel(p->y)) {
        m_Lines += "pointer ";
        AddNumber(m_Lines, p->x);
        m_Lines += ' ';
        AddNumber(m_Lines, p->y);
        m_Lines += '\n';
    }
    if (first) m_Lines += "begin\n";

    // A frame with a touch writes its line and 'frames 1'; four quiet frames after it turn that
    // into 'frames 5'. A run that is full starts a new line even when nothing happened.
    const bool newRun = !m_Lines.empty() || m_Run == 0 || m_Run >= MOST_FRAMES_PER_LINE;
    if (newRun) {
        m_Lines += "frames ";
        // Taken before the digits are added: with 200 bytes written and 'touch up 0 5 5', a line
        // break and 'frames ' pending, the count sits at 222.
        const std::size_t countAt = m_Bytes + m_Lines.size();
        char count[COUNT_WIDTH];
        WriteCount(count, 1);
        m_Lines.append(count, COUNT_WIDTH);
        m_Lines += '\n';
        // The check comes before writing, so a frame that does not fit is left out whole and the
        // closing comment still has its room. A limit of 0 means none.
        if (m_Options.limitBytes > 0 && m_Bytes + m_Lines.size() + CLOSING_ROOM > m_Options.limitBytes) {
            Halt(fmt::format("it reached its limit of {} bytes", m_Options.limitBytes));
            return;
        }
        if (!Write(m_Lines)) {
            Halt("the recording could not be written");
            return;
        }
        m_RunOffset = countAt;
        m_Run = 1;
    } else {
        ++m_Run;
        char count[COUNT_WIDTH];
        WriteCount(count, m_Run);
        // Patching on every quiet frame keeps the count right at all times and adds no bytes, so
        // the limit needs no check here.
        if (!m_Sink->Patch(m_RunOffset, std::string_view(count, COUNT_WIDTH))) {
            Halt("the recording could not be written");
            return;
        }
    }
    // Reached only once the frame is in the recording, so the closing comments count no frame that
    // was dropped.
    ++m_Frames;
}

}  // namespace Zephron
