/*
 * Plays the host for a viewer in the same process: it posts messages and transport calls into the
 * engine's inbox, answers the start-up announcement and journals the traffic and the log. A
 * message from the viewer passes through TypicalHostLink into the journal, and a start-up
 * announcement then triggers replies that go out through DesktopHost::Send. Outgoing traffic is
 * journaled only after the inbox has accepted it. DesktopHost installs its link and log sink on
 * construction and puts the previous ones back on destruction, and its recording and notification
 * methods run inside the world that was current when it was made.
 */
#include "host/DesktopHost.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/TransportCalls.h"
#include "engine/app/Application.h"
#include "engine/app/Time.h"
#include "engine/app/World.h"
#include "engine/app/Utf8.h"
#include "host/HostCommands.h"

namespace Zephron {

bool PostHostMessage(Engine::HostInbox& inbox, const HostMessage& message) {
    return PostWholeMessage(inbox, message.id, message.param);
}

std::vector<HostMessage> StartupReplies() {
    return {{ARAPI::NATIVE_SET_SCREEN_BOUNDS, "0;1"}, {ARAPI::NATIVE_SET_ORGAN_VISIBILITY, EveryOrganVisible()}};
}

// ---- TypicalHostLink ----

TypicalHostLink::TypicalHostLink(HostLink* inner, Sender send) : m_Inner(inner), m_Send(std::move(send)) {}

void TypicalHostLink::ArDataRequest(int id, const std::string& param) {
    // The inner link hears the message before React answers it, so the journal shows the
    // announcement ahead of its replies.
    if (m_Inner) m_Inner->ArDataRequest(id, param);
    React(id);
}

void TypicalHostLink::ArDataRequest(int id) {
    if (m_Inner) m_Inner->ArDataRequest(id);
    React(id);
}

void TypicalHostLink::React(int id) {
    // Calling an empty std::function would throw, so without a sender the announcement simply goes
    // unanswered.
    if (id != ARAPI::ZEPHRON_STARTUP_COMPLETE || !m_Send) return;
    for (const HostMessage& m : StartupReplies()) m_Send(m);
}

// ---- HostJournal ----

namespace {

// Bytes of a message's data kept while it is assembled: the excerpt's characters at
// their widest.
constexpr std::size_t KEPT_DATA_BYTES = 4 * Engine::Log::EXCERPT_CHARACTERS;

// Characters of a piece of UTF-8 that may begin or end inside a character: every byte
// that does not continue one.
std::size_t CharacterStarts(std::string_view text) {
    std::size_t n = 0;
    // Continuation bytes have the top bits 10. For the bytes C3 A9 only C3 counts, giving one
    // character, and the sum stays right when a chunk boundary falls between the two.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

int HostJournal::Frame() { return Engine::Time::FrameCount(); }

void HostJournal::Add(Entry entry) {
    m_Entries.push_back(std::move(entry));
    // Goes on counting when old entries are dropped or cleared, so it can exceed the number of
    // entries held.
    ++m_Added;
    while (m_Entries.size() > MAX_ENTRIES) m_Entries.pop_front();
    // The listener gets a reference to the stored entry, which is valid only until that entry is
    // dropped or cleared.
    if (m_Listener) m_Listener(m_Entries.back());
}

void HostJournal::AddMessage(Kind kind, int id, std::optional<std::string> param) {
    Entry e;
    e.kind = kind;
    e.frame = Frame();
    e.id = id;
    if (param) e.param = Engine::Log::Excerpt(*param);
    Add(std::move(e));
}

void HostJournal::LogLine(Engine::LogLevel level, const std::string& text) {
    Entry e;
    e.kind = Kind::Log;
    e.frame = Frame();
    e.level = level;
    e.text = Engine::Log::Excerpt(text);
    Add(std::move(e));
}

const char* HostJournal::KindName(const Entry& entry) {
    switch (entry.kind) {
        case Kind::FromViewer: return "from";
        case Kind::ToViewer: return "to";
        case Kind::Log: break;
    }
    return Engine::LogLevelName(entry.level);
}

// Works as a small state machine over the bridge's three calls: start resets the assembly, data
// extends it, and end turns it into one entry. Start and data calls return early without adding an
// entry, and calls to other objects leave the assembly untouched.
void HostJournal::SentCall(const Engine::HostCall& call) {
    const bool toBridge = call.object == CommunicationManager::OBJECT_NAME;
    if (toBridge && call.method == CommunicationManager::START_RECEIVE_NATIVE_CALL) {
        m_StartText = Engine::Log::Excerpt(call.argument.value_or(std::string()));
        // Drops data left from an earlier message, so that it cannot run into this one.
        m_Data.clear();
        m_DataCharacters = 0;
        return;
    }
    if (toBridge && call.method == CommunicationManager::RECEIVE_NATIVE_CALL_DATA) {
        const std::string_view chunk = call.argument ? std::string_view(*call.argument) : std::string_view();
        // Only the beginning is kept, up to exactly KEPT_DATA_BYTES; the size test also keeps the
        // subtraction from wrapping below zero.
        if (m_Data.size() < KEPT_DATA_BYTES) m_Data.append(chunk.substr(0, KEPT_DATA_BYTES - m_Data.size()));
        // Counts the whole chunk even when none of it is kept, because the end call compares the
        // total with the excerpt limit and prints it.
        m_DataCharacters += CharacterStarts(chunk);
        return;
    }
    Entry e;
    e.kind = Kind::ToViewer;
    e.frame = Frame();
    if (toBridge && call.method == CommunicationManager::END_RECEIVE_NATIVE_CALL) {
        // The message as the bridge assembled it (an excerpt of a long one).
        if (m_DataCharacters <= Engine::Log::EXCERPT_CHARACTERS)
            e.param = m_Data;
        else
            e.param = fmt::format("{}… ({} characters)", Engine::Utf8::Prefix(m_Data, Engine::Log::EXCERPT_CHARACTERS),
                                  m_DataCharacters);
        const char* first = m_StartText.data();
        const char* last = first + m_StartText.size();
        auto [end, ec] = std::from_chars(first, last, e.id);
        // The whole text must be a number. For "12a" from_chars stores 12 and stops at the letter,
        // so the id is set back to 0 and the text is kept for Describe to show instead.
        if (ec != std::errc() || end != last || m_StartText.empty()) {
            e.id = 0;
            e.text = m_StartText;
        }
    } else {
        // The negative id tells Describe that this is a plain call, to be shown by object and
        // method rather than by message ID.
        e.id = -1;
        if (call.argument) e.param = Engine::Log::Excerpt(*call.argument);
        e.text = Engine::Log::Excerpt(call.object + "." + call.method);
    }
    Add(std::move(e));
}

std::string HostJournal::Describe(const Entry& entry) {
    const std::string frame = fmt::format("[{}] ", entry.frame);
    // One entry, one line: line breaks in a record or a parameter string are written as \n.
    if (entry.kind == Kind::Log) return frame + Engine::LogLevelName(entry.level) + ": " + Engine::Log::OneLine(entry.text);
    const char* arrow = entry.kind == Kind::FromViewer ? "<-" : "->";
    std::string param = entry.param ? fmt::format("\"{}\"", Engine::Log::OneLine(*entry.param)) : "(no parameters)";
    // This test must come before the next one: a plain call also has a text, and would otherwise
    // be printed in quotes like a start call whose text is no ID.
    if (entry.kind == Kind::ToViewer && entry.id < 0) return fmt::format("{}{} {} {}", frame, arrow, entry.text, param);
    if (entry.kind == Kind::ToViewer && !entry.text.empty())
        return fmt::format("{}{} \"{}\" {}", frame, arrow, entry.text, param);
    const std::string name = MessageName(entry.id);
    std::string line = name.empty() ? fmt::format("{}{} {} {}", frame, arrow, entry.id, param)
                                    : fmt::format("{}{} {} {} {}", frame, arrow, entry.id, name, param);
    const std::string meaning = entry.param ? ParameterMeaning(entry.id, *entry.param) : std::string();
    if (!meaning.empty()) line += " (" + meaning + ")";
    return line;
}

std::string HostJournal::Text() const {
    std::string text;
    for (const Entry& e : m_Entries) {
        text += Describe(e);
        text += '\n';
    }
    return text;
}

bool HostJournal::WriteTo(const std::string& path, std::string& error) const {
    const auto failed = [&] {
        error = fmt::format("cannot write the host log to {}: {}", path, std::strerror(errno));
        return false;
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return failed();
    const std::string text = Text();
    // The flush pushes buffered bytes out here, so that a full disk, for example, counts as a
    // failed write with its own errno.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // fclose may overwrite errno, so the value from the write is saved and restored to report the
    // first failure. The file is closed in either case.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = writeErrno;
    if (!written || !closed) return failed();
    return true;
}

namespace {

// Text as a JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: C3 gives 2, E2 gives 3 and F0 gives 4. A stray
        // continuation byte gives 0 and is treated as invalid.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        if (!whole) {
            out += "\ufffd";
            // Skips one byte only, so that valid text right after a broken sequence survives: C3
            // 41 becomes U+FFFD followed by A.
            ++i;
            continue;
        }
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20) out += fmt::format("\\u{:04x}", c);
        else out.append(text.substr(i, length));
        i += length;
    }
    out += '"';
}

}  // namespace

std::string HostJournal::Transcript() const {
    std::string out;
    for (const Entry& e : m_Entries) {
        if (e.kind == Kind::FromViewer) {
            // Doubled braces are literal ones to fmt. A message with id 13 and parameter 2 in
            // frame 12 becomes {"frame":12,"kind":"host","id":13,"param":"2"}; an absent parameter
            // is written as null, which keeps it distinct from an empty string.
            out += fmt::format("{{\"frame\":{},\"kind\":\"host\",\"id\":{},\"param\":", e.frame, e.id);
            if (e.param) AppendJsonString(out, *e.param);
            else out += "null";
            out += "}\n";
        } else if (e.kind == Kind::Log) {
            out += fmt::format("{{\"frame\":{},\"kind\":\"log\",\"level\":\"{}\",\"text\":", e.frame,
                               Engine::LogLevelName(e.level));
            AppendJsonString(out, e.text);
            out += "}\n";
        }
    }
    return out;
}

bool HostJournal::WriteTranscriptTo(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary);
    if (out) out << Transcript();
    // One test covers both steps, since a stream that failed to open is already in a failed state.
    if (!out) {
        error = "cannot write the transcript to " + path;
        return false;
    }
    return true;
}

// ---- DesktopHost ----

DesktopHost::DesktopHost(bool echoLog)
    : m_World(&Engine::World::Current()), m_Link(&m_Journal, [this](const HostMessage& m) { Send(m); }) {
    m_PreviousLink = HostLink::Current();
    HostLink::SetCurrent(&m_Link);
    // The sink captures this, so the host must stay at its address and the destructor must replace
    // the sink. m_PreviousSink is read at each log line, not copied into the lambda.
    m_PreviousSink = Engine::Log::SetSink([this, echoLog](Engine::LogLevel level, const std::string& text) {
        m_Journal.LogLine(level, text);
        if (!echoLog) return;
        if (m_PreviousSink)
            m_PreviousSink(level, text);
        else
            std::fprintf(stderr, "[%s] %s\n", Engine::LogLevelName(level), Engine::Log::OneLine(text).c_str());
    });
}

bool DesktopHost::StartRecording(const std::string& path, std::string& error, std::string hostName) {
    std::unique_ptr<FileSink> sink = FileSink::Open(path, error);
    // The new file is opened before the running recording is touched, so a path that cannot be
    // opened leaves that recording going.
    if (!sink) return false;
    StartRecording(std::move(sink), std::move(hostName));
    return true;
}

void DesktopHost::StartRecording(std::unique_ptr<RecordingSink> sink, std::string hostName, std::size_t limitBytes) {
    Engine::World::Scope scope(*m_World);
    // Ends the old recorder first; the assignment alone would construct the new one while the old
    // one still existed.
    m_Recorder.reset();
    m_Recorder = std::make_unique<SessionRecorder>(*m_World, std::move(sink),
                                                   SessionRecorder::Options{std::move(hostName), limitBytes});
}

void DesktopHost::StopRecording() {
    Engine::World::Scope scope(*m_World);
    m_Recorder.reset();
}

void DesktopHost::PauseChanged(bool paused) {
    Engine::World::Scope scope(*m_World);
    // Recorded before the notification is raised, so the pause precedes anything its handlers
    // cause to be recorded.
    if (m_Recorder) m_Recorder->Pause(paused);
    Engine::Application::PauseChanged.RaiseLogged(paused);
}

void DesktopHost::FocusChanged(bool focused) {
    Engine::World::Scope scope(*m_World);
    if (m_Recorder) m_Recorder->Focus(focused);
    Engine::Application::FocusChanged.RaiseLogged(focused);  // a failure is logged, not passed on
}

DesktopHost::~DesktopHost() {
    // The recording ends while this host's link and sink are still installed. Both are then
    // replaced before the members they point to are destroyed.
    StopRecording();
    HostLink::SetCurrent(m_PreviousLink);
    Engine::Log::SetSink(std::move(m_PreviousSink));
}

// The journal shows what the viewer receives: a call or message the inbox refuses
// is not shown (its error line is).
void DesktopHost::Call(const Engine::HostCall& call) {
    // Posts to the world current at the call, whereas the recording methods switch to m_World.
    if (PostHostCall(Engine::World::Current().Inbox(), call)) m_Journal.SentCall(call);
}

void DesktopHost::Send(const HostMessage& message) {
    if (PostHostMessage(Engine::World::Current().Inbox(), message)) m_Journal.Sent(message);
}

}  // namespace Zephron
