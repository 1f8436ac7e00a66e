/*
 * Drives the desktop end of the host bridge at two levels. The plain tests feed the reply link,
 * the transport helper and the journal directly, and compare whole call lists or journal lines.
 * The session tests put a DesktopHost over a running engine and load a scene with the bridge
 * object and the start-up component. Calls to the viewer then wait in the engine's inbox until a
 * frame delivers them, while announcements and answers come back through the current host link
 * into the same journal. So a session test creates the host before the scene, and steps frames
 * before it looks for effects.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/EngineFixture.h"
#include "app/StartupMessage.h"
#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "bridge/SendFunctionManager.h"
#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "host/DesktopHost.h"
#include "host/HostCommands.h"
#include "scenes/AddBridge.h"

using namespace Zephron;

namespace {

using Kind = HostJournal::Kind;

TEST(DesktopHostTest, StartupRepliesAreTheWholeScreenAndEveryOrgan) {
    // The comparison covers the order too: the screen bounds come before the organ visibility, and
    // the session test below relies on that order.
    EXPECT_EQ(StartupReplies(), (std::vector<HostMessage>{{113, "0;1"}, {122, EveryOrganVisible()}}));
}

TEST(DesktopHostTest, TypicalHostAnswersTheStartupAnnouncementOnly) {
    RecordingHostLink inner;
    std::vector<HostMessage> sent;
    // The link passes each request on to the inner host and, for the start-up announcement alone,
    // also hands the replies to the sender. The lambda stands in for the transport, so nothing
    // here needs an inbox.
    TypicalHostLink host(&inner, [&](const HostMessage& m) { sent.push_back(m); });
    host.ArDataRequest(ARAPI::ZEPHRON_SELECT_ORGAN, "2");
    host.ArDataRequest(ARAPI::ZEPHRON_LEAVE_AR_MODE);
    EXPECT_TRUE(sent.empty());
    host.ArDataRequest(ARAPI::ZEPHRON_STARTUP_COMPLETE);
    EXPECT_EQ(sent, StartupReplies());
    // The reply depends on the id and not on the parameter: an empty string triggers it just as a
    // missing one does. No "already answered" state is kept, so the second announcement doubles
    // the count.
    host.ArDataRequest(ARAPI::ZEPHRON_STARTUP_COMPLETE, "");  // after a reset it comes again
    EXPECT_EQ(sent.size(), 2 * StartupReplies().size());
    // Everything reached the inner host in order, in its own form.
    EXPECT_EQ(inner.Calls(), (std::vector<RecordingHostLink::Call>{
                                 {13, "2"}, {12, std::nullopt}, {1, std::nullopt}, {1, ""}}));
    // Both collaborators are optional. The link has to test each one before use, since calling an
    // empty std::function throws.
    TypicalHostLink alone(nullptr, {});
    alone.ArDataRequest(ARAPI::ZEPHRON_STARTUP_COMPLETE);  // no inner host, no sender: nothing happens
}

TEST(DesktopHostTest, PostedMessagesAreTheThreeTransportCalls) {
    Engine::HostInbox inbox;
    // Pending counts calls, not messages. A message with parameters is a start call with the id, a
    // data call and an end call, so 3 are waiting; the message without parameters adds only start
    // and end, which makes 5.
    PostHostMessage(inbox, {110, "2;2;1.5"});
    EXPECT_EQ(inbox.Pending(), 3u);
    PostHostMessage(inbox, {117, ""});  // no data call for an empty parameter string
    EXPECT_EQ(inbox.Pending(), 5u);
}

TEST(DesktopHostTest, JournalKeepsTheLatestEntries) {
    HostJournal journal;
    // Ten more lines than the journal holds: the size stops at the limit while Added goes on
    // counting, so the difference of the two, here 10, is the number of entries dropped.
    for (std::size_t i = 0; i < HostJournal::MAX_ENTRIES + 10; ++i) journal.LogLine(Engine::LogLevel::Info, "x");
    EXPECT_EQ(journal.Entries().size(), HostJournal::MAX_ENTRIES);
    EXPECT_EQ(journal.Added(), HostJournal::MAX_ENTRIES + 10);
    journal.Clear();
    EXPECT_TRUE(journal.Entries().empty());
}

TEST(DesktopHostTest, JournalLinesForPeople) {
    HostJournal journal;
    // ArDataRequest records what the viewer tells the host and is drawn as "<-"; Sent is the other
    // direction, "->". A missing parameter reads "(no parameters)" and so stays distinct from an
    // empty one, and an id without a name, such as 99, shows as its bare number.
    journal.ArDataRequest(13, "2");
    journal.ArDataRequest(1);
    journal.Sent({113, "0;1"});
    journal.ArDataRequest(99, "x");
    journal.LogLine(Engine::LogLevel::Error, "oops");
    std::vector<std::string> lines;
    for (const auto& e : journal.Entries()) lines.push_back(HostJournal::Describe(e));
    EXPECT_EQ(lines, (std::vector<std::string>{"[0] <- 13 ZEPHRON_SELECT_ORGAN \"2\" (heart)",
                                               "[0] <- 1 ZEPHRON_STARTUP_COMPLETE (no parameters)",
                                               "[0] -> 113 NATIVE_SET_SCREEN_BOUNDS \"0;1\"",
                                               "[0] <- 99 \"x\"", "[0] error: oops"}));
}

// Replies show what their numbers stand for; each entry is one line.
TEST(DesktopHostTest, JournalNamesReplyCodesAndShowsEachEntryOnOneLine) {
    HostJournal journal;
    journal.ArDataRequest(ARAPI::ZEPHRON_ZOOM_RESPONSE, "2");
    // 99 is not an organ index, so the line ends after the raw parameter. With "2" it would add
    // "(heart)", as in the test above.
    journal.ArDataRequest(ARAPI::ZEPHRON_SELECT_ORGAN, "99");
    journal.Sent({ARAPI::NATIVE_ZOOM_TO_OBJECT, "2;2;1.5"});
    // A line break inside a record is written as a backslash and an n, which keeps one entry to
    // one line; the trailing break of the next record is simply dropped.
    journal.LogLine(Engine::LogLevel::Info, "Calling native function: 19\n60;0;0");
    journal.LogLine(Engine::LogLevel::Info, "Calling native function: 1\n");
    std::vector<std::string> lines;
    for (const auto& e : journal.Entries()) lines.push_back(HostJournal::Describe(e));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[0] <- 10 ZEPHRON_ZOOM_RESPONSE \"2\" (ZephronError)",
                         "[0] <- 13 ZEPHRON_SELECT_ORGAN \"99\"",
                         "[0] -> 110 NATIVE_ZOOM_TO_OBJECT \"2;2;1.5\" (heart, SmoothTransition, 1.5 s)",
                         "[0] info: Calling native function: 19\\n60;0;0",
                         "[0] info: Calling native function: 1",
                     }));
    // Text joins the described entries, each closed by a line break. Comparing the length of the
    // first line plus one checks that break as well.
    EXPECT_EQ(journal.Text().substr(0, lines[0].size() + 1), lines[0] + "\n");
}

// A huge message or log record is kept as an excerpt: the journal holds a few
// kilobytes per entry, however much a host sends.
TEST(DesktopHostTest, JournalKeepsExcerptsOfHugeTexts) {
    HostJournal journal;
    const std::string bridge = CommunicationManager::OBJECT_NAME;
    journal.SentCall({bridge, std::string(CommunicationManager::START_RECEIVE_NATIVE_CALL), "101"});
    const std::string chunk(5000, 'y');
    // The thousand chunks of 5000 characters form one message of 5,000,000. Its entry holds only
    // the opening excerpt but must still count everything that passed, because the full length
    // appears in the text expected below.
    for (int i = 0; i < 1000; ++i)
        journal.SentCall({bridge, std::string(CommunicationManager::RECEIVE_NATIVE_CALL_DATA), chunk});
    journal.SentCall({bridge, std::string(CommunicationManager::END_RECEIVE_NATIVE_CALL), std::nullopt});
    journal.Sent({101, std::string(2'000'000, 'x')});
    journal.LogLine(Engine::LogLevel::Info, std::string(3'000'000, 'z'));
    // The 1002 transport calls collapse into one entry, and the direct message and the log record
    // add one each. The check is an ASSERT because the lines after it index all three.
    ASSERT_EQ(journal.Entries().size(), 3u);
    EXPECT_EQ(*journal.Entries()[0].param,
              std::string(Engine::Log::EXCERPT_CHARACTERS, 'y') + "\u2026 (5000000 characters)");
    EXPECT_EQ(*journal.Entries()[1].param, Engine::Log::Excerpt(std::string(2'000'000, 'x')));
    // The excerpt ends in a mark and a character count, so it is somewhat longer than
    // EXCERPT_CHARACTERS; twice that is a loose upper bound. A log record keeps its words in text,
    // a message in param.
    EXPECT_LT(journal.Entries()[2].text.size(), 2 * Engine::Log::EXCERPT_CHARACTERS);
}

// Messages sent call by call (a script's start, data and end lines) show as the
// bridge assembles them, whoever sent them.
TEST(DesktopHostTest, JournalAssemblesTransportCalls) {
    HostJournal journal;
    const std::string bridge = CommunicationManager::OBJECT_NAME;
    const std::string start(CommunicationManager::START_RECEIVE_NATIVE_CALL);
    const std::string data(CommunicationManager::RECEIVE_NATIVE_CALL_DATA);
    const std::string end(CommunicationManager::END_RECEIVE_NATIVE_CALL);
    // Nine calls give four entries. Data pieces are joined as they come, with nothing between
    // them: "2;2" and ";1.5" become "2;2;1.5". A message without a data call has an empty
    // parameter, a start argument that is no number is shown in quotes in place of an id, and a
    // call to another object is noted by itself as Object.Method.
    for (const Engine::HostCall& call : std::vector<Engine::HostCall>{
             {bridge, start, "110"}, {bridge, data, "2;2"}, {bridge, data, ";1.5"}, {bridge, end, std::nullopt},
             {bridge, start, "117"}, {bridge, end, std::nullopt},
             {bridge, start, "abc"}, {bridge, end, std::nullopt},
             {"Elsewhere", "Poke", "1"}})
        journal.SentCall(call);
    std::vector<std::string> lines;
    for (const auto& e : journal.Entries()) lines.push_back(HostJournal::Describe(e));
    EXPECT_EQ(lines, (std::vector<std::string>{"[0] -> 110 NATIVE_ZOOM_TO_OBJECT \"2;2;1.5\" (heart, SmoothTransition, 1.5 s)",
                                               "[0] -> 117 NATIVE_REQUEST_SELECTED_ORGAN \"\"",
                                               "[0] -> \"abc\" \"\"",
                                               "[0] -> Elsewhere.Poke \"1\""}));
}

// Engine fixture for tests with a live DesktopHost. The start-up flag is reached through a static
// call and so is shared by the whole process; it is reset before and after each test so that one
// test's announcement cannot silence the next one's.
class DesktopHostSession : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        KeltavoAR::StartupMessage::ResetStartupFlag();
    }
    void TearDown() override {
        TestSupport::EngineFixture::TearDown();
        KeltavoAR::StartupMessage::ResetStartupFlag();
    }
    // A scene with the bridge object and the start-up announcement.
    void LoadHostScene() {
        // Both objects are needed: the component makes the announcement, and the bridge object is
        // the one the replies are addressed to.
        Load([](Engine::Scene& scene) {
            Zephron::AddBridge(scene);
            scene.CreateObject("Startup")->Attach<KeltavoAR::StartupMessage>();
        });
    }
};

TEST_F(DesktopHostSession, TakesOverTheHostLinkAndTheLogWhileItLives) {
    // Kept to compare with after the inner scope, whose end destroys the host and must put this
    // same link back.
    HostLink* before = HostLink::Current();
    {
        DesktopHost host(false);
        EXPECT_NE(HostLink::Current(), before);
        Engine::Log::Info("hello");
        // Exactly one entry also shows that creating the host writes nothing into its own journal.
        ASSERT_EQ(host.Journal().Entries().size(), 1u);
        EXPECT_EQ(host.Journal().Entries()[0].text, "hello");
    }
    EXPECT_EQ(HostLink::Current(), before);
    // With the host gone, the log must reach an ordinary capture again. The capture is opened only
    // now, so that it does not compete with the host for the records.
    Engine::LogCapture log;
    Engine::Log::Info("after");
    EXPECT_TRUE(log.Contains("after"));
}

// The desktop host hears the start-up, answers it with the screen band and the
// visibility map, and the viewer takes both.
TEST_F(DesktopHostSession, AnswersTheStartupAndHearsTheReplies) {
    DesktopHost host(false);
    LoadHostScene();
    Frames(3);
    // A reference to the journal's own list and not a copy: the checks after the later Send read
    // the new entries through it.
    const auto& entries = host.Journal().Entries();
    // Gives the position of the first matching entry, or -1 for none, so that comparing positions
    // compares order in time.
    auto find = [&](Kind kind, int id) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == kind && entries[i].id == id) return static_cast<int>(i);
        return -1;
    };
    auto findLog = [&](const std::string& text) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == Kind::Log && entries[i].text == text) return static_cast<int>(i);
        return -1;
    };
    const int startup = find(Kind::FromViewer, ARAPI::ZEPHRON_STARTUP_COMPLETE);
    const int bounds = find(Kind::ToViewer, ARAPI::NATIVE_SET_SCREEN_BOUNDS);
    const int visibility = find(Kind::ToViewer, ARAPI::NATIVE_SET_ORGAN_VISIBILITY);
    // This must stop the test when it fails: with startup at -1, the comparison that follows would
    // hold for bounds at any position, even the first. Once startup is known to be 0 or more, a
    // missing bounds or visibility entry, being -1, fails its own check.
    ASSERT_GE(startup, 0);
    EXPECT_GT(bounds, startup);
    EXPECT_GT(visibility, bounds);
    // The "->" entry only tells that the host sent the message. The viewer's own log line, later
    // in the journal, tells that it was received.
    EXPECT_GT(findLog("New avatar bounds message received"), bounds);
    EXPECT_GT(findLog("Set organ visibility message received"), visibility);
    for (const auto& e : entries)
        EXPECT_FALSE(e.kind == Kind::Log && e.level != Engine::LogLevel::Info) << e.text;

    // A message sent by hand arrives at the next frame; its answer comes back.
    host.Send({ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, ""});
    // One frame is enough for the round trip: it delivers the request, and the answer is already
    // the last entry when it ends.
    Frames(1);
    EXPECT_EQ(entries.back().kind, Kind::FromViewer);
    EXPECT_EQ(entries.back().id, ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE);
}

// The pauses and focus changes the host passes on reach the viewer and stand in its
// recording before the frame that follows them.
TEST_F(DesktopHostSession, PausesAndFocusChangesAreNotifiedAndRecorded) {
    DesktopHost host(false);
    LoadHostScene();
    auto sink = std::make_unique<Zephron::TextSink>();
    // Ownership of the sink moves into the host, so this plain pointer is the only way left to
    // read the text. It is used only while the host is alive.
    Zephron::TextSink* text = sink.get();
    host.StartRecording(std::move(sink), "test");
    std::vector<std::string> heard;
    // The subscriptions last as long as these two objects. They are declared after heard, which
    // their lambdas capture by reference, and so are destroyed before it.
    const Engine::Subscription focus = Engine::Application::FocusChanged.SubscribeScoped(
        [&](bool focused) { heard.push_back(focused ? "focus" : "unfocus"); });
    const Engine::Subscription pause = Engine::Application::PauseChanged.SubscribeScoped(
        [&](bool paused) { heard.push_back(paused ? "pause" : "resume"); });
    Frames(2);
    host.FocusChanged(false);
    host.PauseChanged(true);
    Frames(1);
    host.PauseChanged(false);
    host.FocusChanged(true);
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));
    // The leading line break ties the match to the start of a line, and "frames 1 " directly
    // behind the two notes shows that they were written before the frame that followed, not after
    // it or in among the earlier frames.
    EXPECT_NE(text->Text().find("\nunfocus\npause\nframes 1 "), std::string::npos) << text->Text();
    EXPECT_NE(text->Text().find("\nresume\nfocus\nframes 1 "), std::string::npos) << text->Text();
}

// The desktop host's three-call path against a nearly full inbox: a data call that
// does not fit is refused and so is the rest of its message, with one error line;
// the journal shows only what the viewer received; the next message arrives whole.
TEST_F(DesktopHostSession, AMessageThatLostACallIsRefusedToItsEnd) {
    DesktopHost host(false);
    LoadHostScene();
    Frames(3);
    // Lowers the inbox limit for this test and restores the default in the destructor, so that a
    // failing ASSERT, which returns early, cannot leave the small limit in place for later tests.
    struct Bound {
        Bound() { Engine::World::Current().Inbox().SetLimit(4096); }
        ~Bound() { Engine::World::Current().Inbox().SetLimit(Engine::HostInbox::DEFAULT_LIMIT_BYTES); }
    } bound;
    // The start-up traffic is over after the three frames above; clearing it here leaves only the
    // lines this test causes.
    host.Journal().Clear();
    const std::string start(CommunicationManager::START_RECEIVE_NATIVE_CALL);
    const std::string data(CommunicationManager::RECEIVE_NATIVE_CALL_DATA);
    const std::string end(CommunicationManager::END_RECEIVE_NATIVE_CALL);
    const std::string bridge = CommunicationManager::OBJECT_NAME;
    host.Call({bridge, start, "122"});
    host.Call({bridge, data, "2:"});
    // The argument alone is as large as the whole limit, and two calls are already waiting, so
    // this one cannot fit.
    host.Call({bridge, data, std::string(4096, 'J')});
    // Each of these would fit, yet all must be refused. Otherwise the viewer would put "2:" and
    // the zeros together and take a message with its middle missing for a complete one.
    for (int i = 0; i < 50; ++i) host.Call({bridge, data, "0"});
    host.Call({bridge, end, std::nullopt});
    host.Send({ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, ""});
    Frames(2);
    std::vector<std::string> lines;
    // Leaves out the info lines. Three remain: the single error for all the refused calls, the
    // request that got through and its answer. No line for message 122 may appear, since it never
    // arrived whole.
    for (const auto& e : host.Journal().Entries())
        if (e.kind != Kind::Log || e.level != Engine::LogLevel::Info) lines.push_back(HostJournal::Describe(e));
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("[3] error: The host call inbox is full (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the call ReceiveNativeCallData on ZephronBridge is refused, and the rest of its message with it"),
              std::string::npos);
    EXPECT_EQ(lines[1], "[3] -> 117 NATIVE_REQUEST_SELECTED_ORGAN \"\"");
    EXPECT_EQ(lines[2].rfind("[3] <- 16 ZEPHRON_SELECTED_ORGAN_RESPONSE", 0), 0u) << lines[2];
    // Searches the unfiltered journal, because this line is logged at info level and the filter
    // above would have hidden it.
    for (const auto& e : host.Journal().Entries())
        EXPECT_NE(e.text, "Set organ visibility message received");
}

}  // namespace
