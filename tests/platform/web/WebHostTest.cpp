// The host side of the viewer in a web page, without a browser: messages and log
// lines to the page, the start-up answer, host failures, fingers of the page's touches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "../../support/EngineFixture.h"
#include "app/StartupMessage.h"
#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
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
    std::optional<int> failOn;  // the message sink throws for this ID

    Web::PageSinks Sinks() {
        Web::PageSinks s;
        s.message = [this](int id, const std::string* param) {
            messages.emplace_back(id, param ? std::optional<std::string>(*param) : std::nullopt);
            if (failOn == id) throw std::runtime_error("host is away");
        };
        s.log = [this](Engine::LogLevel level, const std::string& text) {
            (level == Engine::LogLevel::Info ? info : errors).push_back(text);
        };
        s.sent = [this](const HostMessage& m) { sent.push_back(m); };
        s.gesture = [this](const std::string& kind, glm::vec2 p) {
            gestures.push_back(kind + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
        return s;
    }
    bool Logged(const std::string& text) const {
        return std::find(info.begin(), info.end(), text) != info.end() ||
               std::find(errors.begin(), errors.end(), text) != errors.end();
    }
};

class WebHostTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        KeltavoAR::StartupMessage::ResetStartupFlag();
    }
    PageRecord m_Page;
};

TEST_F(WebHostTest, AnswersTheStartupAnnouncementAsATypicalHost) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.Start(400, 600);
    for (int i = 0; i < 4; ++i) host.Frame(1.0 / 60.0, 400, 600);
    ASSERT_FALSE(m_Page.messages.empty());
    EXPECT_EQ(m_Page.messages.front(), std::make_pair(int(ARAPI::ZEPHRON_STARTUP_COMPLETE), std::optional<std::string>()));
    EXPECT_EQ(m_Page.sent, StartupReplies());
    EXPECT_TRUE(m_Page.Logged("Zephron received call with enum: 113"));
    EXPECT_TRUE(m_Page.Logged("Set organ visibility message received"));
    EXPECT_TRUE(m_Page.errors.empty()) << m_Page.errors.front();
    EXPECT_EQ(Engine::Screen::Width(), 400);
}

TEST_F(WebHostTest, WithoutTheTypicalHostTheStartupGoesUnanswered) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), false);
    host.Start(400, 600);
    for (int i = 0; i < 4; ++i) host.Frame(1.0 / 60.0, 400, 600);
    EXPECT_TRUE(std::any_of(m_Page.messages.begin(), m_Page.messages.end(),
                            [](const auto& m) { return m.first == ARAPI::ZEPHRON_STARTUP_COMPLETE; }));
    EXPECT_TRUE(m_Page.sent.empty());
    EXPECT_FALSE(m_Page.Logged("Zephron received call with enum: 113"));

    // A failure of the page's callback is the phone's host-call failure; the next call goes through.
    m_Page.failOn = ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE;
    host.PostMessage(ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, u"");
    host.Frame(1.0 / 60.0, 400, 600);
    EXPECT_TRUE(m_Page.Logged("Android communication exception: host is away"));
    m_Page.failOn.reset();
    host.PostMessage(ARAPI::NATIVE_REQUEST_SELECTED_ORGAN, u"");
    host.Frame(1.0 / 60.0, 400, 600);
    EXPECT_EQ(std::count_if(m_Page.messages.begin(), m_Page.messages.end(),
                            [](const auto& m) { return m.first == ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE; }),
              2);
}

TEST_F(WebHostTest, FramesBeforeTheStartAndOddFrameStepsAreHarmless) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.Frame(1.0 / 60.0, 300, 300);  // not started: nothing runs
    EXPECT_EQ(Engine::Time::FrameCount(), 0);
    host.Start(0, -5);
    struct Case {
        double seconds;
        float step;
    };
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
    const auto fingers = [] {
        Engine::World::Current().Step(1.0f / 60.0f);
        std::vector<int> out;
        for (const Engine::Touch& t : Engine::Input::Touches())
            if (t.stage != Engine::TouchStage::Lifted && t.stage != Engine::TouchStage::Cancelled) out.push_back(t.finger);
        return out;
    };
    host.Touch(1e12, 0, {10, 10});
    host.Touch(-3, 0, {20, 20});
    host.Touch(-3, 0, {20, 20});  // down again: ignored
    EXPECT_EQ(fingers(), (std::vector<int>{0, 1}));
    host.Touch(1e12, 2, {10, 10});
    host.Touch(77, 2, {10, 10});  // never down: ignored
    EXPECT_EQ(fingers(), (std::vector<int>{1}));
    host.Touch(5, 0, {30, 30});  // takes the free finger 0
    EXPECT_EQ(fingers(), (std::vector<int>{1, 0}));
    for (int id = 100; id < 100 + 2 * WebHost::MAX_FINGERS; ++id) host.Touch(id, 0, {40, 40});
    EXPECT_EQ(host.TouchFingers(), std::size_t(WebHost::MAX_FINGERS));
    host.Touch(std::numeric_limits<double>::quiet_NaN(), 0, {1, 1});
    host.Touch(200, 0, {std::nanf(""), 1});
    EXPECT_EQ(host.TouchFingers(), std::size_t(WebHost::MAX_FINGERS));
    host.FocusChanged(false);  // the page lost the focus: every finger is cancelled
    fingers();                 // (fingers that went down in this frame's events lift in the next)
    EXPECT_TRUE(fingers().empty());
    EXPECT_EQ(host.TouchFingers(), 0u);
}

TEST_F(WebHostTest, AClickIsATapAtItsPixelAndKeysGoByTheirCodes) {
    WebHost host(Engine::World::Current(), m_Page.Sinks(), true);
    host.MouseButton(0, true, {120, 80});
    Engine::World::Current().Step(1.0f / 60.0f);
    host.MouseButton(0, false, {120, 80});
    for (int i = 0; i < 3; ++i) Engine::World::Current().Step(1.0f / 60.0f);
    EXPECT_EQ(m_Page.gestures, (std::vector<std::string>{"tap 120,80", "short-tap 120,80"}));

    struct Case {
        const char* code;
        std::optional<Engine::Key> key;
    };
    for (const Case c : {Case{"KeyQ", Engine::Key::Q}, Case{"Digit7", Engine::Key::Digit7},
                         Case{"Numpad3", Engine::Key::Digit3}, Case{"Enter", Engine::Key::Return},
                         Case{"ArrowLeft", Engine::Key::Left}, Case{"Escape", Engine::Key::Escape},
                         Case{"ShiftLeft", std::nullopt}, Case{"", std::nullopt}, Case{"KeyQQ", std::nullopt}}) {
        host.KeyReleased(c.code);
        Engine::World::Current().Step(1.0f / 60.0f);
        if (c.key) EXPECT_TRUE(Engine::Input::KeyReleased(*c.key)) << c.code;
        else EXPECT_FALSE(Engine::Input::KeyReleased(Engine::Key::Q)) << c.code;
    }
}

TEST(PageCatalogueTest, ListsTheTwentyCommandsWithTheirFieldsAndEveryName) {
    const nlohmann::json catalogue = nlohmann::json::parse(Web::PageCatalogueJson());
    const auto& commands = catalogue.at("commands");
    ASSERT_EQ(commands.size(), 20u);
    EXPECT_EQ(commands[0].at("id"), 101);
    EXPECT_EQ(commands[19].at("name"), "NATIVE_REQUEST_ZOOM_TUTORIAL");
    const auto& zoom = *std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.at("id") == 110; });
    ASSERT_EQ(zoom.at("fields").size(), 3u);
    EXPECT_EQ(zoom.at("fields")[0].at("kind"), "organ");
    EXPECT_EQ(zoom.at("fields")[0].at("choices").size(), std::size_t(ARAPI::BODY_PARTS_COUNT));
    EXPECT_EQ(catalogue.at("names").at("1"), "ZEPHRON_STARTUP_COMPLETE");
    EXPECT_EQ(catalogue.at("names").at("125"), "NATIVE_REQUEST_ZOOM_TUTORIAL");
    EXPECT_EQ(catalogue.at("names").size(), 35u);  // 15 outbound, 20 inbound
    // The panels' editors read the message reference from it.
    EXPECT_EQ(catalogue.at("reference"),
              nlohmann::json::parse(Zephron::WriteMessageReference(Zephron::ReferenceFormat::Json)));
    EXPECT_EQ(Web::JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

}  // namespace
