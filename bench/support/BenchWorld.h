#pragma once
#include <memory>
#include <optional>

#include "engine/app/World.h"

namespace Bench {

// The viewer the benchmarks of a program run in (every benchmark program starts with
// one, bench/support/BenchWorld.cpp): FreshWorld frees the one in use and makes a new
// one current, as a host would start a new viewer. The last one is left to the exit.
inline void FreshWorld() {
    struct Held {
        std::unique_ptr<Engine::World> world;
        std::optional<Engine::World::Scope> scope;
    };
    static Held& held = *new Held();
    held.scope.reset();
    held.world = std::make_unique<Engine::World>();
    held.scope.emplace(*held.world);
}

}  // namespace Bench
