// Over many resets and scene loads the viewer leaves nothing behind: what is alive
// comes back to the same counts after each one, and memory stays flat.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "bridge/ARAPI.h"
#include "bridge/HostLink.h"
#include "bridge/TransportCalls.h"
#include "engine/app/Application.h"
#include "engine/app/LiveCounts.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "scenes/BuiltinScenes.h"

using namespace Zephron;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 100;  // the sanitizers' runs are slower; the Release run does the thousand
#else
constexpr int kRounds = 1000;
#endif
constexpr int kFramesAfter = 4;  // frames run after each reset or load before counting

// The resident memory of this process in bytes.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::string Show(const Engine::LiveCounts& c) {
    return "objects " + std::to_string(c.sceneObjects) + " components " + std::to_string(c.components) +
           " engine objects " + std::to_string(c.engineObjects) + " routines " + std::to_string(c.routines) +
           " subscriptions " + std::to_string(c.subscriptions) + " materials " + std::to_string(c.libraryMaterials) +
           " copies " + std::to_string(c.materialCopies);
}

// A host that hears the viewer's messages and keeps none of them.
class QuietHost : public HostLink {
public:
    void ArDataRequest(int, const std::string&) override { ++messages; }
    void ArDataRequest(int) override { ++messages; }
    std::size_t messages = 0;
};

class LongRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_PreviousSink = Engine::Log::SetSink([](Engine::LogLevel, std::string) {});  // keeps nothing
        Engine::Application::SetAuthoring(false);
        HostLink::SetCurrent(&m_Host);
        Engine::Screen::SetSize(540, 960);
        RegisterBuiltinScenes();
        Engine::SceneManager::LoadScene(VIEWER_SCENE);
        // Past what runs once in a process (the performance monitor's first block).
        Engine::World::Current().Run(240, 1.0f / 60.0f);
    }
    void TearDown() override {
        Engine::SceneManager::Unload();
        HostLink::SetCurrent(nullptr);
        Engine::Log::SetSink(std::move(m_PreviousSink));
    }
    static void Frames() { Engine::World::Current().Run(kFramesAfter, 1.0f / 60.0f); }

    Engine::Log::Sink m_PreviousSink;
    QuietHost m_Host;
};

TEST_F(LongRunTest, AThousandResetsComeBackToTheSameCounts) {
    const auto reset = [] {
        PostWholeMessage(Engine::World::Current().Inbox(), ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, "");
        Frames();
    };
    int loads = 0;
    Engine::SceneManager::SceneLoaded.Subscribe(&loads, [&](int) { ++loads; });
    reset();
    ASSERT_EQ(loads, 1) << "the reset loads the viewer scene again";
    const Engine::LiveCounts baseline = Engine::LiveCounts::Now();
    ASSERT_GT(baseline.sceneObjects, 100u);
    [[maybe_unused]] std::size_t warm = 0;  // measured only without the sanitizers
    for (int round = 1; round <= kRounds; ++round) {
        reset();
        const Engine::LiveCounts now = Engine::LiveCounts::Now();
        ASSERT_EQ(Show(now), Show(baseline)) << "after reset " << round;
        ASSERT_EQ(loads, round + 1);
        if (round == kRounds / 10) warm = ResidentBytes();
    }
    Engine::SceneManager::SceneLoaded.Unsubscribe(&loads);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ResidentBytes(), warm + 4u * 1024u * 1024u) << "memory grows after warm-up";
#endif
}

TEST_F(LongRunTest, AThousandAlternatingSceneLoadsComeBackToTheSameCounts) {
    const auto load = [](int index) {
        Engine::SceneManager::LoadScene(index);
        Frames();
        return Engine::LiveCounts::Now();
    };
    const Engine::LiveCounts ar = load(AR_SCENE);
    const Engine::LiveCounts viewer = load(VIEWER_SCENE);
    [[maybe_unused]] std::size_t warm = 0;  // measured only without the sanitizers
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_EQ(Show(load(AR_SCENE)), Show(ar)) << "AR scene, load " << round;
        ASSERT_EQ(Show(load(VIEWER_SCENE)), Show(viewer)) << "viewer scene, load " << round;
        if (round == kRounds / 10) warm = ResidentBytes();
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ResidentBytes(), warm + 4u * 1024u * 1024u) << "memory grows after warm-up";
#endif
}

}  // namespace
