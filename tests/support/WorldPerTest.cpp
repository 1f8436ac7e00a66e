// Linked into every test program: each test gets a fresh viewer of its own, and the
// test suites' set-up gets one for the whole program.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/app/World.h"
#include "support/TestWorld.h"

namespace {

struct Current {
    std::unique_ptr<Engine::World> world;
    std::optional<Engine::World::Scope> scope;

    void Make() {
        world = std::make_unique<Engine::World>();
        scope.emplace(*world);
    }
    void Free() {
        scope.reset();
        world.reset();
    }
};

Current& ProgramWorld() {
    static Current current;
    return current;
}

Current& TestWorld() {
    static Current current;
    return current;
}

class WorldPerTest : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override { ProgramWorld().Make(); }
    void OnTestStart(const testing::TestInfo&) override { TestWorld().Make(); }
    void OnTestEnd(const testing::TestInfo&) override { TestWorld().Free(); }
    void OnTestProgramEnd(const testing::UnitTest&) override { ProgramWorld().Free(); }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new WorldPerTest());
    return true;
}();

}  // namespace

namespace TestSupport {

void RenewWorld() {
    Current& test = TestWorld();
    test.Free();
    test.Make();
}

}  // namespace TestSupport
