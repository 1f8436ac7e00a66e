// Start-up announcement, scene changes, the viewer reset and the avatar cover,
// driven as host message sequences through the engine's host-call delivery.
#include "AppShellFixture.h"

#include "app/AppParam.h"
#include "app/LoadScene.h"
#include "app/OnLevelLoadNotifier.h"
#include "app/StartupMessage.h"
#include "engine/ui/UIButton.h"

namespace AppShellTest {
namespace {

using Zephron::AppShellObjects::ARButton;
using Zephron::AppShellObjects::ResetImage;

// Short names for the host message ids, so that an expected sequence reads as one line.
constexpr int STARTUP = ARAPI::ZEPHRON_STARTUP_COMPLETE;
// Follows every start-up announcement at the end of its frame.
constexpr int FIRST = ARAPI::ZEPHRON_FIRST_FRAME;
// Reported when the AR scene is loaded. LEAVE is reported when the viewer scene is loaded, except
// for the first load of the process.
constexpr int ENTER = ARAPI::ZEPHRON_ENTER_AR_MODE;
constexpr int LEAVE = ARAPI::ZEPHRON_LEAVE_AR_MODE;

// Adds nothing to the fixture; it names the suite and is the base of the parameterised suites
// below.
class StartupTest : public AppShellFixture {};

TEST_F(StartupTest, ProcessStartAnnouncesOnceAndReportsNoScene) {
    StartProcess();
    Frames(30);
    // Compares whole calls, so both messages must come without a parameter, which is not the same
    // as an empty one. The 30 frames leave room for a repeated announcement to show up.
    ASSERT_EQ(m_Host.Calls(), (std::vector<Call>{{STARTUP, std::nullopt}, {FIRST, std::nullopt}}));
    const auto info = m_Log.Texts(Engine::LogLevel::Info);
    EXPECT_NE(std::find(info.begin(), info.end(), "Zephron startup complete, notifying native"), info.end());
    // Both flags are static and cleared by the first start. FIRST_START decides whether a scene
    // announces itself, and FIRST_LOAD keeps the first scene load from being reported.
    EXPECT_FALSE(KeltavoAR::StartupMessage::FIRST_START);
    EXPECT_FALSE(KeltavoAR::OnLevelLoadNotifier::FIRST_LOAD);
}

TEST_F(StartupTest, LoadingTheARSceneAndBackEntersAndLeavesWithoutAnotherAnnouncement) {
    StartProcess();
    // LoadScene only asks for the load, which happens in a later frame, so frames must run before
    // the current scene is checked.
    Engine::SceneManager::LoadScene(KeltavoAR::AR_SCENE);
    Frames(3);
    EXPECT_EQ(Engine::SceneManager::Current()->BuildIndex(), 1);
    Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
    Frames(3);
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST, ENTER, LEAVE}));
}

TEST_F(StartupTest, ReloadingTheViewerSceneReportsLeavingAR) {
    StartProcess();
    // No AR scene was open, yet LEAVE is sent: the message follows from the index of the scene
    // that was loaded, not from the one that was left.
    Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
    Frames(2);
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST, LEAVE}));
}

TEST_F(StartupTest, AnUnknownSceneIsAnErrorAndNothingForTheHost) {
    StartProcess();
    // The scene has a bridge and a notifier but no app shell, so anything sent to the host after
    // the load could only come from these two.
    Engine::SceneManager::Register(2, "Other", [](Engine::Scene& s) {
        Zephron::AddBridge(s);
        s.CreateObject("Notifier")->Attach<KeltavoAR::OnLevelLoadNotifier>();
    });
    Engine::SceneManager::LoadScene(2);
    Frames(2);
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST}));
    EXPECT_TRUE(m_Log.Contains("Unrecognised level: 2"));
    const auto errors = m_Log.Texts(Engine::LogLevel::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Unrecognised level: 2"), errors.end());
}

TEST_F(StartupTest, LoadSceneIDLoadsByBuildIndex) {
    StartProcess();
    auto* loader = Find(Zephron::AppShellObjects::ARButton)->FindComponent<KeltavoAR::LoadScene>();
    ASSERT_NE(loader, nullptr);
    // The loader belongs to the viewer scene and goes with it when the next frame loads scene 1,
    // so it is not used after that.
    loader->LoadSceneID(1);
    Frame();
    EXPECT_EQ(Engine::SceneManager::Current()->BuildIndex(), 1);
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST, ENTER}));
}

TEST_F(StartupTest, ResetCoversTheFrameThenReloadsTheViewerSceneInTheNext) {
    StartProcess();
    Frames(5);
    // Kept only to compare addresses. After the reload this scene is gone and the pointer must not
    // be followed.
    Engine::Scene* before = Engine::SceneManager::Current();
    Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
    // The reset's frame is drawn with the cover; the load waits for the next frame.
    EXPECT_EQ(Engine::SceneManager::Current(), before);
    // The cover is already on in the frame that handles the request, so the old scene is hidden
    // before the load replaces it.
    EXPECT_TRUE(Find(ResetImage)->ActiveFlag());
    EXPECT_TRUE(Engine::SceneManager::HasPendingLoad());
    // The reset sets the flag again, which is what makes the reloaded scene announce a start-up. A
    // plain LoadScene leaves it cleared and gives only LEAVE.
    EXPECT_TRUE(KeltavoAR::StartupMessage::FIRST_START);
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST}));

    Frame();
    EXPECT_EQ(Engine::SceneManager::Current()->BuildIndex(), 0);
    EXPECT_FALSE(Find(ResetImage)->ActiveFlag()) << "the new scene's cover is as the scene made it";
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST, LEAVE, STARTUP, FIRST}));
    EXPECT_EQ(KeltavoAR::AppParam::ResetsWaiting(), 0);
}

// Two resets in a row, as the host may send them: in separate frames, in one
// frame, and from the AR scene. Each reset gives one reload, with its leave and
// start-up messages.
struct ResetCase {
    const char* name;
    bool sameFrame;
    bool fromAR;
    // Everything the host receives from process start, not only what the resets add.
    std::vector<int> expected;
};

class ResetSequence : public StartupTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetSequence, EveryResetReloadsAndAnnouncesAgain) {
    const ResetCase& c = GetParam();
    StartProcess();
    if (c.fromAR) {
        Engine::SceneManager::LoadScene(KeltavoAR::AR_SCENE);
        Frames(2);
    }
    int loads = 0;
    // Subscribed after the start and after any AR load, so only the reloads caused by resets are
    // counted. The handler refers to a local, so it has to be removed before the test ends.
    Engine::SceneManager::SceneLoaded.Subscribe(&loads, [&loads](int index) {
        EXPECT_EQ(index, 0);
        ++loads;
    });
    if (c.sameFrame) {
        // Both requests are delivered in the same frame, before either reload has run. The second
        // has to wait its turn and must not be merged into the first, so two loads are still
        // expected.
        Post(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
        Post(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
        Frames(6);
    } else {
        Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
        // Gives the first reload time to finish, so the second request reaches the new scene.
        Frames(3);
        Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
        Frames(3);
    }
    Engine::SceneManager::SceneLoaded.Unsubscribe(&loads);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(HostIds(), c.expected);
    EXPECT_EQ(KeltavoAR::AppParam::ResetsWaiting(), 0);
    Frames(10);
    EXPECT_EQ(HostIds(), c.expected) << "nothing more after the resets";
}

// Each reset adds LEAVE, STARTUP, FIRST, so two of them after the first two messages make eight.
// From the AR scene there is an ENTER as well, making nine. The case name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ResetSequence,
    ::testing::Values(
        ResetCase{"SeparateFrames", false, false, {STARTUP, FIRST, LEAVE, STARTUP, FIRST, LEAVE, STARTUP, FIRST}},
        ResetCase{"OneFrame", true, false, {STARTUP, FIRST, LEAVE, STARTUP, FIRST, LEAVE, STARTUP, FIRST}},
        ResetCase{"FromTheARScene", false, true, {STARTUP, FIRST, ENTER, LEAVE, STARTUP, FIRST, LEAVE, STARTUP, FIRST}}),
    [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AvatarVisibilityCoversTheViewAndAnswersAtTheEndOfTheFrame) {
    // Records, in the late update, how many host calls had been made by then.
    struct LateProbe : Engine::Component {
        const RecordingHostLink* host = nullptr;
        std::size_t seenInLateUpdate = 0;
        void OnLateUpdate() override { seenInLateUpdate = host->Calls().size(); }
    };
    LateProbe* probe = nullptr;
    // The builder runs again on every load of either scene and captures locals by reference, so it
    // depends on this test's variables still being alive. It sets host as soon as the probe is
    // attached, because OnLateUpdate follows that pointer unchecked.
    StartProcess([&](Engine::Scene& s, int) {
        probe = s.CreateObject("Probe")->Attach<LateProbe>();
        probe->host = &m_Host;
    });
    Frame();
    Engine::SceneObject* cover = Find(ResetImage);
    ASSERT_FALSE(cover->ActiveFlag());

    Send(ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, "0");
    EXPECT_TRUE(cover->ActiveFlag());
    // The two calls are STARTUP and FIRST. The reply is missing in the late update but present
    // once Send returns, so it was sent between those points.
    EXPECT_EQ(probe->seenInLateUpdate, 2u) << "the reply waits for the end of the frame";
    EXPECT_EQ(m_Host.Calls().back(), (Call{ARAPI::ZEPHRON_AVATAR_VISIBILITY_RESPONSE, "0"}));

    Send(ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, "1");
    EXPECT_FALSE(cover->ActiveFlag());
    EXPECT_EQ(m_Host.Calls().back(), (Call{ARAPI::ZEPHRON_AVATAR_VISIBILITY_RESPONSE, "1"}));
    EXPECT_EQ(m_Host.Calls().size(), 4u);
}

TEST_F(StartupTest, ResetUncoversAHiddenAvatar) {
    StartProcess();
    Send(ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, "0");
    // Looked up again after the reset, because the reload replaces the cover object. The new scene
    // starts with it off, so a hidden avatar does not stay hidden.
    ASSERT_TRUE(Find(ResetImage)->ActiveFlag());
    Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
    Frame();
    EXPECT_FALSE(Find(ResetImage)->ActiveFlag());
}

TEST_F(StartupTest, AppParamTurnsFullScreenOffAndAsksForSixtyFramesPerSecond) {
    StartProcess();
    EXPECT_FALSE(Engine::Application::FullScreen());
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);
}

// The AR button is hidden after start-up whatever the processor; x86 devices log one line more.
struct DeviceCase {
    const char* name;
    std::string cpu;
    bool x86;
};

class ARButtonAtStart : public StartupTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(ARButtonAtStart, IsHiddenOnEveryDevice) {
    const DeviceCase& c = GetParam();
    // Replaces the phone processor set by the fixture, and must come before StartProcess because
    // the device check runs during start-up.
    Engine::Application::SetProcessorType(c.cpu);
    StartProcess();
    EXPECT_FALSE(Find(ARButton)->ActiveFlag());
    std::vector<std::string> expected = {"CPU Type: " + c.cpu};
    if (c.x86) expected.push_back("Detected x86 CPU, disabling AR");
    expected.push_back("AR Disabled for Android");
    std::vector<std::string> seen;
    // Keeps the processor line by its prefix, so it is found even when the processor name is
    // empty, and any other line with "AR" in capitals. Comparing the whole list also fixes the
    // order and rules out extra lines.
    for (const std::string& t : m_Log.Texts(Engine::LogLevel::Info))
        if (t.rfind("CPU Type: ", 0) == 0 || t.find("AR") != std::string::npos) seen.push_back(t);
    EXPECT_EQ(seen, expected);
}

// The mixed spellings show that both "intel" and "x86" are matched whatever their case. An empty
// name counts as not x86.
INSTANTIATE_TEST_SUITE_P(Table, ARButtonAtStart,
                         ::testing::Values(DeviceCase{"Arm", "ARMv8 Processor rev 1 (aarch64)", false},
                                           DeviceCase{"X86_64", "x86_64", true},
                                           DeviceCase{"IntelAtom", "Intel(R) Atom(TM)", true},
                                           DeviceCase{"UpperCaseIntel", "GenuineINTEL", true},
                                           DeviceCase{"UpperCaseX86", "X86", true},
                                           DeviceCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, OnlyTheHostShowsTheARButton) {
    StartProcess();
    Engine::SceneObject* button = Find(ARButton);
    // Most steps flip the button, so a parameter that was ignored would show. Spaces around the 1
    // are accepted, "true" leaves the button shown, and the numbers 0, 2 and -1 hide it.
    const std::vector<std::pair<std::string, bool>> steps = {
        {"1", true}, {"0", false}, {" 1 ", true}, {"2", false}, {"1", true}, {"true", true}, {"-1", false},
    };
    for (const auto& [param, shown] : steps) {
        Send(ARAPI::NATIVE_ENABLE_AR_BUTTON, param);
        EXPECT_EQ(button->ActiveFlag(), shown) << param;
    }
    // A reload hides it again.
    Send(ARAPI::NATIVE_ENABLE_AR_BUTTON, "1");
    // The reload builds a new button, so the pointer above is stale and the check looks it up
    // again.
    Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
    Frame();
    EXPECT_FALSE(Find(ARButton)->ActiveFlag());
}

TEST_F(StartupTest, TheViewersARButtonOpensTheARSceneAndTheARScenesGoesBack) {
    StartProcess();
    Send(ARAPI::NATIVE_ENABLE_AR_BUTTON, "1");
    ASSERT_TRUE(Find(ARButton)->FindComponent<Engine::UIButton>()->Click());
    Frame();
    EXPECT_EQ(Engine::SceneManager::Current()->BuildIndex(), 1);
    // The AR scene has its own button, which also starts hidden, so the host has to show it again
    // before it can be clicked.
    Send(ARAPI::NATIVE_ENABLE_AR_BUTTON, "1");
    ASSERT_TRUE(Find(ARButton)->FindComponent<Engine::UIButton>()->Click());
    Frame();
    EXPECT_EQ(Engine::SceneManager::Current()->BuildIndex(), 0);
    EXPECT_EQ(HostIds(), (std::vector<int>{STARTUP, FIRST, ENTER, LEAVE}));
}

TEST_F(StartupTest, InTheAuthoringEditorTheHostRequestsDoNothing) {
    // Set before the start, because the device check that would hide the button runs then.
    Engine::Application::SetAuthoring(true);
    StartProcess();
    EXPECT_TRUE(Find(ARButton)->ActiveFlag()) << "no device check";
    Engine::Scene* scene = Engine::SceneManager::Current();
    Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
    Send(ARAPI::NATIVE_REQUEST_SET_AVATAR_VISIBILITY, "0");
    // The button is visible here, so a request to hide it would be noticed if it were acted on.
    Send(ARAPI::NATIVE_ENABLE_AR_BUTTON, "0");
    Frames(2);
    EXPECT_EQ(Engine::SceneManager::Current(), scene);
    EXPECT_FALSE(Find(ResetImage)->ActiveFlag());
    EXPECT_TRUE(Find(ARButton)->ActiveFlag());
    EXPECT_TRUE(m_Host.Calls().empty()) << "the authoring editor reaches no host";
    // The setting belongs to the application rather than the scene, so it is put back by hand.
    Engine::Application::SetAuthoring(false);
}

}  // namespace
}  // namespace AppShellTest
