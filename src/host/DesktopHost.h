#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/HostLink.h"
#include "engine/app/HostInbox.h"
#include "engine/app/Log.h"
#include "host/SessionRecorder.h"

namespace Zephron {

// One host message: its ID and its parameter string.
struct HostMessage {
    int id = 0;
    std::string param;

    friend bool operator==(const HostMessage& a, const HostMessage& b) { return a.id == b.id && a.param == b.param; }
};

// Posts a host message to the viewer's bridge object as the host delivers it: a
// start call with the ID, a data call with the parameter string (none when it is
// empty) and an end call, all of them or (when the inbox is full) none. They are
// delivered at the start of the next frame.
bool PostHostMessage(Engine::HostInbox& inbox, const HostMessage& message);

// What a typical host sends once the viewer has announced its start-up: the screen
// band (the whole screen) and a visibility map that shows every organ.
std::vector<HostMessage> StartupReplies();

// A host link that behaves like a typical host: every message passes on to the
// inner link (when there is one), and each start-up announcement is answered with
// StartupReplies, through the sender.
class TypicalHostLink : public HostLink {
public:
    using Sender = std::function<void(const HostMessage&)>;

    TypicalHostLink(HostLink* inner, Sender send);
    void ArDataRequest(int id, const std::string& param) override;
    void ArDataRequest(int id) override;

private:
    void React(int id);

    HostLink* m_Inner;
    Sender m_Send;
};

// What passed between the host and the viewer, for the host panels (the desktop
// window's and the web page's): messages from the viewer, messages sent to it and the
// viewer's log lines. Keeps the latest MAX_ENTRIES; of a long text (a parameter string,
// a log record) it keeps an excerpt (Log::Excerpt), so it never holds more than a few
// kilobytes per entry.
class HostJournal : public HostLink {
public:
    enum class Kind { FromViewer, ToViewer, Log };
    struct Entry {
        Kind kind = Kind::Log;
        int frame = 0;
        int id = 0;                        // messages
        std::optional<std::string> param;  // messages; absent for the one-argument form
        Engine::LogLevel level = Engine::LogLevel::Info;  // log lines
        std::string text;  // log lines; a sent call's target or a start call's text that is no ID
    };

    static constexpr std::size_t MAX_ENTRIES = 5000;
    // Hears every entry as it is added.
    using Listener = std::function<void(const Entry&)>;

    void ArDataRequest(int id, const std::string& param) override { AddMessage(Kind::FromViewer, id, param); }
    void ArDataRequest(int id) override { AddMessage(Kind::FromViewer, id, std::nullopt); }
    void Sent(const HostMessage& message) { AddMessage(Kind::ToViewer, message.id, message.param); }
    // One transport call sent to the viewer: calls to the bridge object are assembled
    // as the bridge does, and the message shows once its end call is sent; a start
    // call whose text is no ID shows with that text. Calls to other objects show as they are.
    void SentCall(const Engine::HostCall& call);
    void LogLine(Engine::LogLevel level, const std::string& text);

    const std::deque<Entry>& Entries() const { return m_Entries; }
    // Counts every entry ever added (tells the panel that something new arrived).
    std::uint64_t Added() const { return m_Added; }
    void Clear() { m_Entries.clear(); }
    void SetListener(Listener listener) { m_Listener = std::move(listener); }

    // One line for people: "[12] <- 13 ZEPHRON_SELECT_ORGAN \"2\" (heart)"; line
    // breaks in a log record or a parameter string are written as \n (Log::OneLine).
    static std::string Describe(const Entry& entry);
    // The entry's kind as the web page's journal names it: "from", "to", or the log
    // level ("info", "error", "exception").
    static const char* KindName(const Entry& entry);
    // Every entry kept, one Describe per line.
    std::string Text() const;
    // The same into a file; false with the reason (the system's) when it cannot be written.
    bool WriteTo(const std::string& path, std::string& error) const;
    // The messages from the viewer and the log lines kept, as the JSON lines `zephron
    // run` prints them (for `zephron run --expect`), into a file.
    std::string Transcript() const;
    bool WriteTranscriptTo(const std::string& path, std::string& error) const;

private:
    static int Frame();
    void Add(Entry entry);
    void AddMessage(Kind kind, int id, std::optional<std::string> param);

    std::deque<Entry> m_Entries;
    std::uint64_t m_Added = 0;
    Listener m_Listener;
    // The message being assembled from transport calls: the start of its data (enough
    // for an excerpt) and the characters of all of it.
    std::string m_StartText;
    std::string m_Data;
    std::size_t m_DataCharacters = 0;
};

// The host of the desktop viewer: sends messages to the viewer through the engine's
// inbox, hears every message the viewer sends back and every log line, keeps them
// in its journal and answers the start-up announcement as a typical host does.
// While it lives it is the current host link and the log's sink; log lines also go
// on to the previous sink (standard error) when echoLog is set.
class DesktopHost {
public:
    explicit DesktopHost(bool echoLog = true);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // A whole message (start, data and end calls).
    void Send(const HostMessage& message);
    // One call, a transport call or any other; the inbox refuses the rest of a
    // message once one of its calls was refused.
    void Call(const Engine::HostCall& call);
    HostJournal& Journal() { return m_Journal; }

    // Records the session of the viewer that was current when the host was made, as a
    // script that replays it (see SessionRecorder), into the file the path names;
    // false with a reason when it cannot be opened. A recording already running stops first.
    bool StartRecording(const std::string& path, std::string& error, std::string hostName);
    void StartRecording(std::unique_ptr<RecordingSink> sink, std::string hostName, std::size_t limitBytes = 0);
    void StopRecording();
    // The recording running (or stopped when full), or none.
    SessionRecorder* Recorder() { return m_Recorder.get(); }
    // The application paused (true) or resumed: the notification, and a line of the recording.
    void PauseChanged(bool paused);
    // The application got (true) or lost the focus: the notification, and a line of the recording.
    void FocusChanged(bool focused);

private:
    HostJournal m_Journal;
    Engine::World* m_World;
    std::unique_ptr<SessionRecorder> m_Recorder;
    TypicalHostLink m_Link;
    HostLink* m_PreviousLink = nullptr;
    Engine::Log::Sink m_PreviousSink;
};

}  // namespace Zephron
