// The host side of the viewer in a web page, without a browser: messages and log
// lines to the page, the start-up answer, host failures, fingers of the page's touches.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "../../support/EngineFixture.h"
#include "app/StartupMessage.h"
#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/touch/Input.h"
#include "host/HostCommands.h"
#include "host/MessageReference.h"
#include "platform/web/PageCatalogue.h"
#include "platform/web/WebHost.h"

using namespace Zephron;
using Web::WebHost;

namespace {

struct PageRecord {
    std::vector<std::pair<int, std::optional<std::string>>> messages;
    std::vector<HostMessage> sent;
    std::vector<std::string> errors;
    std::vector<std::string> info;
    std::vector<std::string> gestures;
    std::vector<std::string> journal;  // "kind | line" without the frame
    std::optional<int> failOn;  // the message sink throws for this ID

    // The callbacks hold a pointer to this record, so it has to stay in place and outlive the
    // host. The tests keep it as a fixture member and the host as a local, which is destroyed
    // first.
    Web::PageSinks Sinks() {
        Web::PageSinks s;
        s.message = [this](int id, const std::string* param) {
            // A null parameter is kept as nullopt, so a message without a parameter stays distinct
            // from one with an empty string.
            messages.emplace_back(id, param ? std::optional<std::string>(*param) : std::nullopt);
            // Thrown only after the message is recorded, so a failed call still counts in
            // messages.
            if (failOn == id) throw std::runtime_error("host is away");
        };
        // Anything that is not Info lands in errors, so an empty errors list rules out every other
        // level too.
        s.log = [this](Engine::LogLevel level, const std::string& text) {
            (level == Engine::LogLevel::Info ? info : errors).push_back(text);
        };
        s.sent = [this](const HostMessage& m) { sent.push_back(m); };
        // Coordinates are cut to whole pixels, which lets a test compare a gesture as plain text
        // such as "tap 120,80".
        s.gesture = [this](const std::string& kind, glm::vec2 p) {
            gestures.push_back(kind + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
        // Drops the text up to the first ']' and the one character after it: "[7] -> 110" is kept
        // as "-> 110". Expected lines then do not depend on the frame they were written in.
        s.journal = [this](const std::string& kind, const std::string& line) {
            journal.push_back(kind + " | " + line.substr(line.find(']') + 2));
        };
        return s;
    }
    // Matches a whole line, not a part of it, whatever its level.
    bool Logged(const std::string& text) const {
        return std::find(info.begin(), info.end(), text) != info.end() ||
               std::find(errors.begin(), errors.end(), text) != errors.end();
    }
};

class WebHostTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        // The flag is reached without any object and so is not tied to one test's host. Resetting
        // it lets each test see the announcement from the beginning.
        KeltavoAR::StartupMessage::ResetStartupFlag();
    }
    PageRecord m_Page;
};

TEST_F(WebHostTest, AnswersTheStartupAnnouncementAsATypicalHost) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.Start(400, 600);
    // The announcement, the answers to it and their handling are spread over frames, so one frame
    // is not relied on to finish the exchange.
    for (int i = 0; i < 4; ++i) host.Frame(1.0 / 60.0, 400, 600);
    ASSERT_FALSE(m_Page.messages.empty());
    EXPECT_EQ(m_Page.messages.front(), std::make_pair(int(ARAPI::ZEPHRON_STARTUP_COMPLETE), std::optional<std::string>()));
    // Compares the whole list, so a reply that is missing, extra or out of order fails.
    EXPECT_EQ(m_Page.sent, StartupReplies());
    // The log line shows that a reply was received and handled, not just handed to the sent
    // callback.
    EXPECT_TRUE(m_Page.Logged("Zephron received call with enum: 113"));
    EXPECT_TRUE(m_Page.Logged("Set organ visibility message received"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_Page.errors.empty()) << m_Page.errors.front();
    EXPECT_EQ(Engine::Screen::Width(), 400);
}

TEST_F(WebHostTest, WithoutTheTypicalHostTheStartupGoesUnanswered) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), false);
    host.Start(400, 600);
    for (int i = 0; i < 4; ++i) host.Frame(1.0 / 60.0, 400, 600);
    EXPECT_TRUE(std::any_of(m_Page.messages.begin(), m_Page.messages.end(),
                            [](const auto& m) { return m.first == ARAPI::ZEPHRON_STARTUP_COMPLETE; }));
    // The announcement still goes out; only the answer is absent, so neither a sent message nor
    // its handling may show up.
    EXPECT_TRUE(m_Page.sent.empty());
    EXPECT_FALSE(m_Page.Logged("Zephron received call with enum: 113"));

    // A failure of the page's callback is the phone's host-call failure; the next call goes through.
    m_Page.failOn = ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE;
    // The answer to this request is the message the sink now throws on, so the exception comes up
    // through the host during Frame and has to end there as a log line.
    host.PostMessage(ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, u"");
    host.Frame(1.0 / 60.0, 400, 600);
    EXPECT_TRUE(m_Page.Logged("Android communication exception: host is away"));
    m_Page.failOn.reset();
    host.PostMessage(ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, u"");
    host.Frame(1.0 / 60.0, 400, 600);
    // Two, because the sink records the message before it throws: one from the failed call and one
    // from the call that went through.
    EXPECT_EQ(std::count_if(m_Page.messages.begin(), m_Page.messages.end(),
                            [](const auto& m) { return m.first == ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE; }),
              2);
}

// The page's three-call path against a nearly full inbox: a message whose data the
// inbox refuses is refused to its end with one error line, however many chunks follow.
TEST_F(WebHostTest, AMessageThatLostACallCostsOneErrorLine) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), false);
    host.Start(400, 600);
    host.Frame(1.0 / 60.0, 400, 600);
    // Puts the inbox limit back when the test ends, also when an ASSERT returns early.
    struct Bound {
        Bound() { Engine::World::Current().Inbox().SetLimit(16 * 1024); }
        ~Bound() { Engine::World::Current().Inbox().SetLimit(Engine::HostInbox::DEFAULT_LIMIT_BYTES); }
    } bound;
    // From here the list holds only what this one message causes, which the count of 1 below
    // depends on.
    m_Page.errors.clear();
    const std::u16string_view bridge(u"ZephronBridge"), id(u"101"), chunk(u"0123456789abcdef0123456789abcdef");
    host.HostCall(bridge, u"StartReceiveNativeCall", &id);
    // 2000 chunks of 32 characters are 64000 characters, far above the limit of 16384 bytes even
    // at one byte each. The refusal therefore comes partway, with many chunks still to follow.
    for (int i = 0; i < 2000; ++i) host.HostCall(bridge, u"ReceiveNativeCallData", &chunk);
    host.HostCall(bridge, u"EndReceiveNativeCall", nullptr);
    host.Frame(1.0 / 60.0, 400, 600);
    ASSERT_EQ(m_Page.errors.size(), 1u) << m_Page.errors.front() << "\n" << m_Page.errors.back();
    EXPECT_NE(m_Page.errors[0].find("the call ReceiveNativeCallData on ZephronBridge is refused, and the rest of its "
                                    "message with it"),
              std::string::npos)
        << m_Page.errors[0];
    // The end call must not deliver the part that had been accepted before the refusal.
    EXPECT_FALSE(m_Page.Logged("Zephron received call with enum: 101"));
}

TEST_F(WebHostTest, FramesBeforeTheStartAndOddFrameStepsAreHarmless) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.Frame(1.0 / 60.0, 300, 300);  // not started: nothing runs
    EXPECT_EQ(Engine::Time::FrameCount(), 0);
    // Sizes below 1 are raised to 1, as the checks at the end show for both the zero and the
    // negative one.
    host.Start(0, -5);
    struct Case {
        double seconds;
        float step;
    };
    // A long pause of 5 s is cut to MAX_FRAME_STEP and an ordinary 0.02 s passes unchanged. A
    // negative, NaN or infinite step becomes 0; infinity is not treated as a very long pause.
    for (const Case c : {Case{5.0, WebHost::MAX_FRAME_STEP}, Case{-1.0, 0.0f}, Case{0.02, 0.02f},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0.0f},
                         Case{std::numeric_limits<double>::infinity(), 0.0f}}) {
        host.Frame(c.seconds, 0, 0);
        EXPECT_FLOAT_EQ(Engine::Time::RealFrameStep(), c.step) << c.seconds;
    }
    EXPECT_EQ(Engine::Screen::Width(), 1);
    EXPECT_EQ(Engine::Screen::Height(), 1);
}

TEST_F(WebHostTest, ThePagesTouchesBecomeFingersByIdentifier) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    // Each call advances the world by one frame and then lists the fingers still down, in the
    // order the input reports them. Calling it is therefore a step of the test and not just a
    // look.
    const auto fingers = [] {
        Engine::World::Current().Step(1.0f / 60.0f);
        std::vector<int> out;
        for (const Engine::Touch& t : Engine::Input::Touches())
            if (t.stage != Engine::TouchStage::Lifted && t.stage != Engine::TouchStage::Cancelled) out.push_back(t.finger);
        return out;
    };
    // Identifiers arrive as doubles and may be huge or negative, so they cannot serve as finger
    // numbers. They are matched to small numbers from 0: 1e12 gets 0 and -3 gets 1. The second
    // argument is 0 for down and 2 for up.
    host.Touch(1e12, 0, {10, 10});
    host.Touch(-3, 0, {20, 20});
    host.Touch(-3, 0, {20, 20});  // down again: ignored
    EXPECT_EQ(fingers(), (std::vector<int>{0, 1}));
    host.Touch(1e12, 2, {10, 10});
    host.Touch(77, 2, {10, 10});  // never down: ignored
    EXPECT_EQ(fingers(), (std::vector<int>{1}));
    host.Touch(5, 0, {30, 30});  // takes the free finger 0
    // The number 0 is used again, but the new touch is listed after the older one, so the order is
    // by arrival and not by number.
    EXPECT_EQ(fingers(), (std::vector<int>{1, 0}));
    // Fingers 0 and 1 are still held by 5 and -3, so only MAX_FINGERS - 2 of these touches can get
    // one. The rest are turned away and the count stops at the limit.
    for (int id = 100; id < 100 + 2 * WebHost::MAX_FINGERS; ++id) host.Touch(id, 0, {40, 40});
    EXPECT_EQ(host.TouchFingers(), std::size_t(WebHost::MAX_FINGERS));
    host.Touch(std::numeric_limits<double>::quiet_NaN(), 0, {1, 1});
    host.Touch(200, 0, {std::nanf(""), 1});
    EXPECT_EQ(host.TouchFingers(), std::size_t(WebHost::MAX_FINGERS));
    host.FocusChanged(false);  // the page lost the focus: every finger is cancelled
    fingers();                 // (fingers that went down in this frame's events lift in the next)
    EXPECT_TRUE(fingers().empty());
    // The identifiers are forgotten along with the fingers, so all numbers are free again.
    EXPECT_EQ(host.TouchFingers(), 0u);
}

// The mouse and the page's touches never mix their fingers: a mouse press while a
// touch is down adds none, and a touch that starts while the mouse holds a finger
// cancels that finger first (so it cannot end as a tap).
TEST_F(WebHostTest, TheMouseAndThePagesTouchesDoNotMixTheirFingers) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    std::vector<std::string> frame;
    // Advances one frame and returns its touches as "finger stage", for example finger 0 with the
    // name of its stage. Lifted and cancelled touches are included here, since their last stage is
    // what the test looks at.
    const auto step = [&] {
        Engine::World::Current().Step(1.0f / 60.0f);
        frame.clear();
        for (const Engine::Touch& t : Engine::Input::Touches())
            frame.push_back(fmt::format("{} {}", t.finger, Engine::TouchStageName(t.stage)));
        return frame;
    };
    host.Touch(9, 0, {100, 100});
    step();
    host.MouseButton(0, true, {300, 300});   // a touch is down: no finger for the mouse
    host.MouseButton(2, true, {300, 300});
    // The single entry is the touch, resting in its second frame. Either mouse button would have
    // added another entry.
    EXPECT_EQ(step(), (std::vector<std::string>{fmt::format("0 {}", Engine::TouchStageName(Engine::TouchStage::Resting))}));
    // Released while the touch is still down: the mouse owns no finger, so this must not lift the
    // touch's.
    host.MouseButton(0, false, {300, 300});
    host.Touch(9, 2, {100, 100});
    step();
    step();
    EXPECT_TRUE(step().empty());

    // 40 frames at 1/60 s are about 0.67 s, so the next tap is not paired with the first touch's.
    for (int i = 0; i < 40; ++i) step();  // past the double-tap interval
    // The first touch made gestures of its own; clearing them leaves only those of the second half
    // for the final comparison.
    m_Page.gestures.clear();
    host.MouseButton(0, true, {300, 300});
    step();
    host.Touch(4, 0, {120, 120});  // the mouse's finger 0 is cancelled before the touch takes a finger
    const std::vector<std::string> after = step();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], fmt::format("0 {}", Engine::TouchStageName(Engine::TouchStage::Cancelled)));
    host.MouseButton(0, false, {300, 300});  // the mouse's finger is gone: nothing to lift
    host.Touch(4, 2, {120, 120});
    for (int i = 0; i < 3; ++i) step();
    // The touch's own tap; the mouse's finger, cancelled, made none.
    EXPECT_EQ(m_Page.gestures, (std::vector<std::string>{"tap 120,120", "short-tap 120,120"}));
    EXPECT_EQ(host.TouchFingers(), 0u);
}

TEST_F(WebHostTest, AClickIsATapAtItsPixelAndKeysGoByTheirCodes) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.MouseButton(0, true, {120, 80});
    // The press gets a frame of its own, so the world sees the finger down before the release
    // arrives.
    Engine::World::Current().Step(1.0f / 60.0f);
    host.MouseButton(0, false, {120, 80});
    for (int i = 0; i < 3; ++i) Engine::World::Current().Step(1.0f / 60.0f);
    EXPECT_EQ(m_Page.gestures, (std::vector<std::string>{"tap 120,80", "short-tap 120,80"}));

    // The key a page's key code stands for, or nullopt when the code names none.
    struct Case {
        const char* code;
        std::optional<Engine::Key> key;
    };
    // The number pad shares the keys of the digit row, so "Numpad3" gives Digit3. "KeyQQ" begins
    // like "KeyQ" but must give nothing, which shows that the whole code is compared.
    for (const Case c : {Case{"KeyQ", Engine::Key::Q}, Case{"Digit7", Engine::Key::Digit7},
                         Case{"Numpad3", Engine::Key::Digit3}, Case{"Enter", Engine::Key::Return},
                         Case{"ArrowLeft", Engine::Key::Left}, Case{"Escape", Engine::Key::Escape},
                         Case{"ShiftLeft", std::nullopt}, Case{"", std::nullopt}, Case{"KeyQQ", std::nullopt}}) {
        host.KeyReleased(c.code);
        Engine::World::Current().Step(1.0f / 60.0f);
        // For codes without a key only Q is looked at. That works because the release of Q from
        // the first case is over after later steps, so a hit here could only come from the code at
        // hand.
        if (c.key) EXPECT_TRUE(Engine::Input::KeyReleased(*c.key)) << c.code;
        else EXPECT_FALSE(Engine::Input::KeyReleased(Engine::Key::Q)) << c.code;
    }
}

// The page's journal is the window's record: messages sent through the page's API,
// whole or call by call, the start-up answer and the replies, with their names and
// meanings, and every log record on one line.
TEST_F(WebHostTest, TheJournalShowsEveryMessageAsTheWindowsRecordDoes) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.Start(400, 600);
    host.Frame(1.0 / 60.0, 400, 600);
    host.Frame(1.0 / 60.0, 400, 600);
    // Drops the start-up lines recorded so far. Any that come later do no harm, since the checks
    // below search the whole list.
    m_Page.journal.clear();
    host.PostMessage(ARAPI::NATIVE_ZOOM_TO_OBJECT, u"2;0;0");
    const std::u16string_view data = u"2:FF0000";
    // A start call without a parameter carries no ID. The message begun by the next start call
    // must still come through whole, as the line for 115 shows.
    host.HostCall(u"ZephronBridge", u"StartReceiveNativeCall", nullptr);
    const std::u16string_view start = u"115";
    host.HostCall(u"ZephronBridge", u"StartReceiveNativeCall", &start);
    host.HostCall(u"ZephronBridge", u"ReceiveNativeCallData", &data);
    host.HostCall(u"ZephronBridge", u"EndReceiveNativeCall", nullptr);
    for (int i = 0; i < 3; ++i) host.Frame(1.0 / 60.0, 400, 600);
    const auto has = [&](const std::string& line) {
        return std::find(m_Page.journal.begin(), m_Page.journal.end(), line) != m_Page.journal.end();
    };
    // The word before the bar is the kind the sink received. In the last line the log text's line
    // break is written as a backslash and an n, so one record stays one line.
    for (const char* line : {"to | -> 110 NATIVE_ZOOM_TO_OBJECT \"2;0;0\" (heart, Snap, 0 s)",
                             "to | -> 115 NATIVE_SET_ORGAN_COLOURS \"2:FF0000\"",
                             "from | <- 10 ZEPHRON_ZOOM_RESPONSE \"0\" (Success)",
                             "info | info: Calling native function: 10\\n0"})
        EXPECT_TRUE(has(line)) << line << "\n" << fmt::format("{}", fmt::join(m_Page.journal, "\n"));
    // The journal still holds as many entries as were ever added, so none was pushed out by this
    // amount of traffic.
    EXPECT_EQ(host.Journal().Entries().size(), host.Journal().Added());
}

TEST(PageCatalogueTest, ListsTheCommandsWithTheirFieldsTheStructuresAndEveryName) {
    const nlohmann::json catalogue = nlohmann::json::parse(Web::PageCatalogueJson());
    const auto& commands = catalogue.at("commands");
    // These are the 20 + 13 inbound messages that the count of names further down includes. A new
    // command changes both numbers.
    ASSERT_EQ(commands.size(), 33u);
    EXPECT_EQ(commands[0].at("id"), 101);
    EXPECT_EQ(commands[19].at("name"), "NATIVE_REQUEST_ZOOM_TUTORIAL");
    EXPECT_EQ(commands[30].at("name"), "NATIVE_REQUEST_PICTURE");
    // Found by ID, so these checks do not depend on the command's place in the list.
    const auto& focus = *std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.at("id") == 133; });
    EXPECT_EQ(focus.at("fields")[0].at("kind"), "structure");
    const auto& camera = *std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.at("id") == 139; });
    EXPECT_EQ(camera.at("fields")[0].at("kind"), "camera-pose");
    const auto& structures = catalogue.at("structures");
    // Only a lower bound, so structures may be added; the ones checked by position below must keep
    // their places.
    ASSERT_GT(structures.size(), 200u);
    EXPECT_EQ(structures[0].at("name"), "Skin");
    EXPECT_EQ(structures[4].at("display"), "Left Lung");
    const auto& zoom = *std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.at("id") == 110; });
    // The three fields are the parts of a parameter such as "2;0;0", and the first offers one
    // choice for each body part.
    ASSERT_EQ(zoom.at("fields").size(), 3u);
    EXPECT_EQ(zoom.at("fields")[0].at("kind"), "organ");
    EXPECT_EQ(zoom.at("fields")[0].at("choices").size(), std::size_t(ARAPI::BODY_PARTS_COUNT));
    EXPECT_EQ(catalogue.at("names").at("1"), "ZEPHRON_STARTUP_COMPLETE");
    EXPECT_EQ(catalogue.at("names").at("125"), "NATIVE_REQUEST_ZOOM_TUTORIAL");
    EXPECT_EQ(catalogue.at("names").size(), 58u);  // 15 + 10 outbound, 20 + 13 inbound
    // The panels' editors read the message reference from it.
    EXPECT_EQ(catalogue.at("reference"),
              nlohmann::json::parse(Zephron::WriteMessageReference(Zephron::ReferenceFormat::Json)));
    EXPECT_EQ(Web::JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

}  // namespace
