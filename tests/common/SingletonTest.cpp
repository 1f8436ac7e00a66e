/*
 * Checks how Singleton finds, keeps and replaces its instance. Instance() searches the current
 * scene for an active component, caches the one it finds, and searches again once that one is
 * gone; when there is none it returns null and logs an error. Scenes are built by a callback that
 * a reload runs again.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "common/Singleton.h"
#include "engine/app/Log.h"

namespace KeltavoAR {
// Declared inside the namespace because the error text must show it, as
// "KeltavoAR.ProbeSingleton".
class ProbeSingleton : public Singleton<ProbeSingleton> {};
}  // namespace KeltavoAR

class GlobalProbe : public Singleton<GlobalProbe> {};

namespace {

using KeltavoAR::ProbeSingleton;

class SingletonTest : public TestSupport::EngineFixture {};

const std::string kMissing = "An instance of KeltavoAR.ProbeSingleton is needed in the scene, but there is none.";

// A failed search is not remembered: two accesses give two errors.
TEST_F(SingletonTest, MissingInstanceLogsOnEveryAccess) {
    Load([](Engine::Scene& scene) { scene.CreateObject("Empty"); });
    Engine::LogCapture log;
    EXPECT_EQ(ProbeSingleton::Instance(), nullptr);
    EXPECT_EQ(ProbeSingleton::Instance(), nullptr);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (std::vector<std::string>{kMissing, kMissing}));
}

TEST_F(SingletonTest, NameOfATypeOutsideTheNamespace) {
    Engine::LogCapture log;
    EXPECT_EQ(GlobalProbe::Instance(), nullptr);  // no scene at all
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"An instance of GlobalProbe is needed in the scene, but there is none."});
}

// The inactive component comes first in the scene but is passed over.
TEST_F(SingletonTest, FindsTheFirstActiveOneAndKeepsIt) {
    ProbeSingleton* inactive = nullptr;
    ProbeSingleton* first = nullptr;
    ProbeSingleton* second = nullptr;
    Load([&](Engine::Scene& scene) {
        Engine::SceneObject* off = scene.CreateObject("Off");
        off->SetActive(false);
        inactive = off->Attach<ProbeSingleton>();
        first = scene.CreateObject("First")->Attach<ProbeSingleton>();
        second = scene.CreateObject("Second")->Attach<ProbeSingleton>();
    });
    Engine::LogCapture log;
    EXPECT_EQ(ProbeSingleton::Instance(), first);
    // The cached one stays while it exists, even if another would be found first now.
    inactive->Owner().SetActive(true);
    EXPECT_EQ(ProbeSingleton::Instance(), first);
    Engine::SceneObject::Destroy(&first->Owner());
    Engine::SceneManager::Current()->FlushDestroyed();
    // Now active, it is found ahead of the second one, which was created later.
    EXPECT_EQ(ProbeSingleton::Instance(), inactive);
    EXPECT_TRUE(log.Records().empty());
    (void)second;
}

// The callback writes current again on the reload, so the last check compares with the new
// component. A cache that outlived the scene would hand out a destroyed one.
TEST_F(SingletonTest, SceneReloadFindsTheNewComponent) {
    ProbeSingleton* current = nullptr;
    auto build = [&](Engine::Scene& scene) { current = scene.CreateObject("P")->Attach<ProbeSingleton>(); };
    Load(build);
    ProbeSingleton* old = ProbeSingleton::Instance();
    EXPECT_EQ(old, current);
    Engine::SceneManager::LoadNow(0);
    EXPECT_NE(current, nullptr);
    EXPECT_EQ(ProbeSingleton::Instance(), current);
}

}  // namespace
