#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "bridge/HostLink.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "platform/jni/ViewerHost.h"

using namespace std::chrono_literals;
using Zephron::Jni::FrameThreadHooks;
using Zephron::Jni::ViewerHost;

namespace {

// A host that can be read while the frame thread calls it, and can be held inside
// its calls until the test lets them go.
class ThreadSafeLink : public HostLink {
public:
    struct Call {
        int id;
        std::optional<std::string> param;
        std::thread::id thread;
    };
    void ArDataRequest(int id, const std::string& param) override { Add({id, param, std::this_thread::get_id()}); }
    void ArDataRequest(int id) override { Add({id, std::nullopt, std::this_thread::get_id()}); }
    // The replies to the request for the selected organ (the viewer sends its start-up messages too).
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<Call> replies;
        for (const Call& c : m_Calls)
            if (c.id == 16) replies.push_back(c);
        return replies;
    }
    // While held, a call waits inside the host until Release.
    void Hold() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = true;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Held = false;
        }
        m_Released.notify_all();
    }
    // Calls waiting inside the host now.
    int Waiting() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Waiting;
    }

private:
    void Add(Call c) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Waiting;
        m_Released.wait(lock, [this] { return !m_Held; });
        --m_Waiting;
        m_Calls.push_back(std::move(c));
    }
    std::mutex m_Mutex;
    std::condition_variable m_Released;
    bool m_Held = false;
    int m_Waiting = 0;
    std::vector<Call> m_Calls;
};

// Collects log lines from any thread.
class ThreadSafeLog {
public:
    explicit ThreadSafeLog(Engine::World& world) : m_World(world) {
        m_Previous = Engine::Log::SetSink(m_World, [this](Engine::LogLevel, const std::string& text) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Lines.push_back(text);
        });
    }
    ~ThreadSafeLog() { Engine::Log::SetSink(m_World, std::move(m_Previous)); }
    bool Contains(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& l : m_Lines)
            if (l == line) return true;
        return false;
    }
    std::size_t Size() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines.size();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    Engine::World& m_World;
    Engine::Log::Sink m_Previous;
};

// Waits for the frame thread's doing; the limit only stops a test that hangs.
template <class F>
bool Eventually(F condition, std::chrono::milliseconds limit = 60000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ViewerHostTest : public ::testing::Test {
protected:
    void SetUp() override { viewer.SetHostLink(&link); }
    void TearDown() override {
        link.Release();
        viewer.Destroy();
    }
    bool AskForSelectedOrgan() { return viewer.PostMessage(117, u""); }
    Engine::HostInbox& Inbox() { return viewer.GetWorld().Inbox(); }

    ThreadSafeLink link;
    ViewerHost viewer;
    ThreadSafeLog log{viewer.GetWorld()};
};

TEST_F(ViewerHostTest, CreateLoadsTheViewerSceneAndStepsDeliverHostMessages) {
    ASSERT_TRUE(viewer.Create(720, 1280));
    EXPECT_TRUE(viewer.IsCreated());
    viewer.Exclusive([&] {
        EXPECT_EQ(Engine::Screen::Width(), 720);
        EXPECT_EQ(HostLink::Current(), &link);
    });
    AskForSelectedOrgan();
    EXPECT_TRUE(link.Calls().empty());
    ASSERT_TRUE(viewer.Step(1.0f / 60.0f));
    ASSERT_EQ(link.Calls().size(), 1u);
    EXPECT_EQ(link.Calls()[0].id, 16);
    EXPECT_EQ(link.Calls()[0].param, std::optional<std::string>("14"));
}

TEST_F(ViewerHostTest, RefusalsAreErrorLines) {
    EXPECT_FALSE(viewer.Step(0.1f));
    EXPECT_TRUE(log.Contains("A frame was asked for while there is no viewer"));
    // Without a viewer there is nothing to run frames for, so the start is refused just as the
    // step was.
    EXPECT_FALSE(viewer.StartFrameThread());
    ASSERT_TRUE(viewer.Create(100, 100));
    EXPECT_FALSE(viewer.Create(100, 100));
    EXPECT_TRUE(log.Contains("The viewer exists already"));
    ASSERT_TRUE(viewer.StartFrameThread());
    EXPECT_FALSE(viewer.StartFrameThread());
    // Frames have one driver at a time: while the thread runs them, a step from outside is refused
    // instead of waiting its turn. The thread is left running here, and TearDown ends it.
    EXPECT_FALSE(viewer.Step(0.1f));
    EXPECT_TRUE(log.Contains("A frame was asked for while the frame thread runs the frames"));
}

TEST_F(ViewerHostTest, TheFrameThreadJoinsDeliversAndLeaves) {
    std::atomic<int> attached{0}, detached{0};
    // A plain variable is enough, because the test reads it only after StopFrameThread has
    // reported the thread's end.
    std::thread::id frameThread;
    // The hooks are set before the thread starts. The first runs on the new thread and lets it go
    // on by returning true; the second must run once when the thread leaves.
    viewer.SetThreadHooks(FrameThreadHooks{[&] {
                                               frameThread = std::this_thread::get_id();
                                               ++attached;
                                               return true;
                                           },
                                           [&] { ++detached; }});
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.StartFrameThread());
    AskForSelectedOrgan();
    ASSERT_TRUE(Eventually([&] { return link.Calls().size() == 1; }));
    EXPECT_TRUE(viewer.StopFrameThread());
    EXPECT_FALSE(viewer.FrameThreadRunning());
    EXPECT_EQ(attached.load(), 1);
    EXPECT_EQ(detached.load(), 1);
    EXPECT_EQ(link.Calls()[0].thread, frameThread);
}

TEST_F(ViewerHostTest, AThreadThatCannotJoinTheVmEndsAtOnce) {
    bool detached = false;
    viewer.SetThreadHooks(FrameThreadHooks{[] { return false; }, [&] { detached = true; }});
    ASSERT_TRUE(viewer.Create(100, 100));
    // The start succeeds even though the join will fail: the hook runs on the new thread, so the
    // failure shows later, as a thread that is no longer running. Stopping such a thread still
    // counts as success, and the leave hook is not called for a join that did not happen.
    ASSERT_TRUE(viewer.StartFrameThread());
    EXPECT_TRUE(Eventually([&] { return !viewer.FrameThreadRunning(); }));
    EXPECT_TRUE(viewer.StopFrameThread());
    EXPECT_FALSE(detached);
    EXPECT_TRUE(log.Contains("The frame thread could not join the Java VM"));
}

TEST_F(ViewerHostTest, WorkBetweenFramesNeverOverlapsAFrame) {
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.StartFrameThread());
    int inFrame = 0;
    for (int i = 0; i < 200; ++i)
        viewer.Exclusive([&] { inFrame += Engine::World::Current().InFrame() ? 1 : 0; });
    std::thread::id ranOn;
    ASSERT_TRUE(viewer.OnFrameThread([&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_TRUE(viewer.StopFrameThread());
    EXPECT_EQ(inFrame, 0);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // Without a frame thread the work runs on the caller.
    ASSERT_TRUE(viewer.OnFrameThread([&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ViewerHostTest, PauseHoldsFramesBackAndRaisesThePauseNotification) {
    std::vector<bool> notified;
    int key = 0;
    Engine::Application::PauseChanged.In(viewer.GetWorld()).Subscribe(&key, [&](bool paused) { notified.push_back(paused); });
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.StartFrameThread());
    viewer.Pause();
    EXPECT_TRUE(viewer.Paused());
    int frames = 0;
    viewer.Exclusive([&] { frames = Engine::Time::FrameCount(); });
    AskForSelectedOrgan();
    std::this_thread::sleep_for(100ms);
    viewer.Exclusive([&] { EXPECT_EQ(Engine::Time::FrameCount(), frames); });
    EXPECT_TRUE(link.Calls().empty());
    viewer.Resume();
    EXPECT_TRUE(Eventually([&] { return link.Calls().size() == 1; }));
    EXPECT_TRUE(viewer.StopFrameThread());
    // Stepped frames are refused while paused.
    viewer.Pause();
    EXPECT_FALSE(viewer.Step(0.1f));
    viewer.Resume();
    EXPECT_TRUE(viewer.Step(0.1f));
    Engine::Application::PauseChanged.In(viewer.GetWorld()).Unsubscribe(&key);
    EXPECT_EQ(notified, (std::vector<bool>{true, false, true, false}));
}

// A stop that does not wait long enough leaves the thread to end by itself; a new
// start waits for it.
TEST_F(ViewerHostTest, AStopThatTimesOutLetsTheThreadEndLater) {
    ASSERT_TRUE(viewer.Create(100, 100));
    link.Hold();
    ASSERT_TRUE(viewer.StartFrameThread());
    AskForSelectedOrgan();
    ASSERT_TRUE(Eventually([&] { return link.Waiting() == 1; }));  // the frame is inside the held host call
    EXPECT_FALSE(viewer.StopFrameThread(10ms));
    EXPECT_TRUE(log.Contains("The frame thread did not end in time; it ends after its current frame"));
    link.Release();
    EXPECT_TRUE(Eventually([&] { return !viewer.FrameThreadRunning(); }));
    ASSERT_TRUE(viewer.StartFrameThread());
    AskForSelectedOrgan();
    EXPECT_TRUE(Eventually([&] { return link.Calls().size() == 2; }));
}

TEST_F(ViewerHostTest, DestroyDropsUndeliveredCallsAndCreateStartsAgain) {
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.StartFrameThread());
    ASSERT_TRUE(viewer.Destroy());
    EXPECT_FALSE(viewer.FrameThreadRunning());
    EXPECT_FALSE(viewer.IsCreated());
    viewer.Exclusive([&] {
        EXPECT_EQ(HostLink::Current(), nullptr);
        EXPECT_EQ(Engine::SceneManager::Current(), nullptr);
    });
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.Step(0.1f));
    EXPECT_TRUE(link.Calls().empty());
}

TEST_F(ViewerHostTest, ADestroyedViewersInboxIsDroppedAndCounted) {
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(AskForSelectedOrgan());
    ASSERT_TRUE(AskForSelectedOrgan());
    // Half a three-call message, and the start of another.
    const std::u16string_view id(u"117");
    ASSERT_TRUE(viewer.Post(u"ZephronBridge", u"StartReceiveNativeCall", &id));
    ASSERT_TRUE(viewer.Destroy());
    EXPECT_TRUE(log.Contains("The viewer was destroyed with 3 host messages not yet delivered (5 calls); they are dropped"));
    EXPECT_EQ(Inbox().Pending(), 0u);
    // Nothing reaches the next viewer: what was posted without a viewer is refused.
    EXPECT_FALSE(AskForSelectedOrgan());
    EXPECT_TRUE(log.Contains("There is no viewer to take the message 117; it is refused"));
    EXPECT_FALSE(viewer.Post(u"ZephronBridge", u"EndReceiveNativeCall", nullptr));
    EXPECT_TRUE(log.Contains("There is no viewer to take the host call EndReceiveNativeCall on ZephronBridge; it is refused"));
    EXPECT_EQ(Inbox().Pending(), 0u);
    EXPECT_FALSE(viewer.Destroy());
    EXPECT_TRUE(log.Contains("There is no viewer to destroy"));
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.Step(0.1f));
    EXPECT_TRUE(link.Calls().empty());
    ASSERT_TRUE(AskForSelectedOrgan());
    ASSERT_TRUE(viewer.Step(0.1f));
    EXPECT_EQ(link.Calls().size(), 1u);
}

TEST_F(ViewerHostTest, AFullInboxRefusesPostsUntilFramesEmptyIt) {
    ASSERT_TRUE(viewer.Create(100, 100));
    ASSERT_TRUE(viewer.Step(0.1f));
    viewer.Pause();  // nothing is delivered while paused
    Inbox().SetLimit(64 * 1024);
    const std::u16string kilobyte(1024, u'x');
    int accepted = 0;
    while (viewer.PostMessage(101, kilobyte)) ++accepted;
    EXPECT_GT(accepted, 40);
    EXPECT_LT(accepted, 64);
    EXPECT_LE(Inbox().PendingBytes(), 64u * 1024u);
    EXPECT_TRUE(log.Contains(fmt::format("The host call inbox is full ({} bytes wait for the next frame, {} more would "
                                         "pass the bound of 65536): the message 101 is refused",
                                         Inbox().PendingBytes(),
                                         Inbox().PendingBytes() / accepted)));
    // A three-call message cut by the bound is refused to its end, not delivered in
    // part, with one error line.
    const std::u16string_view id(u"101");
    const std::u16string_view small(u"abc");
    while (viewer.Post(u"ZephronBridge", u"StartReceiveNativeCall", &id)) {
    }
    EXPECT_TRUE(log.Contains(fmt::format("The host call inbox is full ({} bytes wait for the next frame, {} more would "
                                         "pass the bound of 65536): the call StartReceiveNativeCall on ZephronBridge "
                                         "is refused, and the rest of its message with it",
                                         Inbox().PendingBytes(),
                                         Engine::HostInbox::SizeOf(Engine::HostCall{
                                             "ZephronBridge", "StartReceiveNativeCall", "101"}))));
    const std::size_t lines = log.Size();
    EXPECT_FALSE(viewer.Post(u"ZephronBridge", u"ReceiveNativeCallData", &small));
    EXPECT_FALSE(viewer.Post(u"ZephronBridge", u"EndReceiveNativeCall", nullptr));
    EXPECT_EQ(log.Size(), lines);
    viewer.Resume();
    ASSERT_TRUE(viewer.Step(0.1f));
    EXPECT_EQ(Inbox().PendingBytes(), 0u);
    EXPECT_TRUE(AskForSelectedOrgan());
    ASSERT_TRUE(viewer.Step(0.1f));
    EXPECT_EQ(link.Calls().size(), 1u);
    Inbox().SetLimit(Engine::HostInbox::DEFAULT_LIMIT_BYTES);
}

TEST_F(ViewerHostTest, OfRacingCreatesOneSucceeds) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> created{0};
        // Holds the four threads back until all have been created, so that their Create calls meet
        // instead of following one another.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                if (viewer.Create(100, 100)) ++created;
            });
        go = true;
        for (auto& t : threads) t.join();
        EXPECT_EQ(created.load(), 1) << "round " << round;
        // Back to no viewer, or the next round could not have a winner.
        ASSERT_TRUE(viewer.Destroy());
    }
}

}  // namespace
