#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"

namespace TestSupport {

// Every test runs in a fresh viewer (support/WorldPerTest.cpp): no scene, no routines,
// time zero, every viewer-wide value as it starts; a fixed step.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {}
    // The scene goes while the fixture's own state still lives.
    void TearDown() override { Engine::SceneManager::Unload(); }
    // Registers the builder as build index 0 and loads it now.
    Engine::Scene& Load(std::function<void(Engine::Scene&)> builder, int index = 0) {
        Engine::SceneManager::Register(index, "test", std::move(builder));
        Engine::SceneManager::LoadNow(index);
        return *Engine::SceneManager::Current();
    }
    void Frames(int n, float dt = kStep) { Engine::World::Current().Run(n, dt); }
};

// A record of callbacks, shared by the probe components of a test.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

}  // namespace TestSupport
