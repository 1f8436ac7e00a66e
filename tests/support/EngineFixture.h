#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/ProcessState.h"
#include "engine/app/Runtime.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"

namespace TestSupport {

// A fresh process per test: no scene, no routines, time zero, every process-wide
// value as it starts; a fixed step.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override { Engine::ProcessState::ResetToFresh(); }
    void TearDown() override { Engine::ProcessState::ResetToFresh(); }
    // Registers the builder as build index 0 and loads it now.
    Engine::Scene& Load(std::function<void(Engine::Scene&)> builder, int index = 0) {
        Engine::SceneManager::Register(index, "test", std::move(builder));
        Engine::SceneManager::LoadNow(index);
        return *Engine::SceneManager::Current();
    }
    void Frames(int n, float dt = kStep) { Engine::Runtime::Get().Run(n, dt); }
};

// A record of callbacks, shared by the probe components of a test.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

}  // namespace TestSupport
