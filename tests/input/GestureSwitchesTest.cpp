/*
 * Checks the gesture manager's two switches and which manager Instance() returns as managers are
 * created, replaced and destroyed. The scenes hold bare managers and no touches are played. The
 * raw pointers come from Attach and belong to the loaded scene, so they must not be used once
 * their object or scene is gone.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/scene/SceneManager.h"
#include "input/GestureManager.h"

namespace {

using KeltavoAR::GestureManager;

class GestureSwitches : public TestSupport::EngineFixture {};

TEST_F(GestureSwitches, SwitchesStartFalseAndAreWritable) {
    GestureManager* manager = nullptr;
    Load([&](Engine::Scene& scene) { manager = scene.CreateObject("Gestures")->Attach<GestureManager>(); });
    EXPECT_EQ(GestureManager::Instance(), manager);
    EXPECT_FALSE(manager->LockCamera());
    EXPECT_FALSE(manager->UserInput());
    manager->SetLockCamera(true);
    manager->SetUserInput(true);
    EXPECT_TRUE(GestureManager::Instance()->LockCamera());
    EXPECT_TRUE(GestureManager::Instance()->UserInput());
}

TEST_F(GestureSwitches, SceneLoadMovesInstanceToTheNewManagerWithFreshSwitches) {
    GestureManager* first = nullptr;
    Load([&](Engine::Scene& scene) { first = scene.CreateObject("Gestures")->Attach<GestureManager>(); });
    // Locked so that the unlocked second manager proves the switch belongs to each manager and is
    // not shared.
    first->SetLockCamera(true);
    GestureManager* second = nullptr;
    Load([&](Engine::Scene& scene) { second = scene.CreateObject("Gestures")->Attach<GestureManager>(); }, 1);
    EXPECT_EQ(GestureManager::Instance(), second);
    EXPECT_FALSE(second->LockCamera());
}

TEST_F(GestureSwitches, LatestCreatedIsRegisteredAndLookupFollowsDestruction) {
    GestureManager* a = nullptr;
    GestureManager* b = nullptr;
    Engine::SceneObject* objectB = nullptr;
    Load([&](Engine::Scene& scene) {
        a = scene.CreateObject("A")->Attach<GestureManager>();
        objectB = scene.CreateObject("B");
        b = objectB->Attach<GestureManager>();
    });
    EXPECT_EQ(GestureManager::Instance(), b);
    Engine::SceneObject::Destroy(objectB);
    // The test runs no frames, so the pending destruction is carried out by hand before Instance()
    // is asked again.
    Engine::SceneManager::Current()->FlushDestroyed();
    EXPECT_EQ(GestureManager::Instance(), a);  // looked up in the scene and registered
    Engine::SceneManager::Unload();
    // With no scene left to search, the lookup must give null and not the last manager registered.
    EXPECT_EQ(GestureManager::Instance(), nullptr);
}

}  // namespace
