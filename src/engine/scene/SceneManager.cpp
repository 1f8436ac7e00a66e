/*
 * Holds, for each world, the registered scene builders, at most one loaded scene and at most one
 * pending load. LoadScene only records an index, and a later request replaces an earlier one.
 * CarryOutPendingLoad then passes it to LoadNow, which destroys the old scene before building the
 * new one.
 */
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <map>
#include <optional>

#include "engine/app/Log.h"
#include "engine/app/World.h"

namespace Engine {

namespace {
struct Entry {
    std::string name;
    SceneManager::Builder builder;
};
struct State {
    std::map<int, Entry> registry;
    std::unique_ptr<Scene> current;
    std::optional<int> pending;
};
// The current world's scenes.
State& S() { return World::Current().Part<State>(); }
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    S().registry[buildIndex] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::IsRegistered(int buildIndex) { return S().registry.count(buildIndex) > 0; }

void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error(fmt::format("Scene with build index {} is not in the build", buildIndex));
        return;
    }
    S().pending = buildIndex;
}

bool SceneManager::HasPendingLoad() { return S().pending.has_value(); }

void SceneManager::CarryOutPendingLoad() {
    if (!S().pending) return;
    int index = *S().pending;
    // Cleared before loading, so a LoadScene made by a callback during the load stays pending
    // instead of being wiped.
    S().pending.reset();
    LoadNow(index);
}

void SceneManager::LoadNow(int buildIndex) {
    auto it = S().registry.find(buildIndex);
    if (it == S().registry.end()) {
        Log::Error(fmt::format("Scene with build index {} is not in the build", buildIndex));
        return;
    }
    if (S().current) {
        S().current->DestroyAll();
        S().current.reset();
    }
    // Made current before it is built, so the builder and the creation callbacks can already reach
    // it through Current and FindObject.
    S().current = std::make_unique<Scene>(buildIndex, it->second.name);
    Scene& scene = *S().current;
    scene.BeginBuild();
    Builder builder = it->second.builder;  // the builder may re-register scenes
    GuardCallback([&] { builder(scene); });
    // Reached even when the builder throws, since the guard logs the exception; a half-built scene
    // still leaves the building state.
    scene.EndBuild();
    GuardCallback([&] { SceneLoaded.Raise(buildIndex); });
    scene.FlushDestroyed();
}

Scene* SceneManager::Current() { return S().current.get(); }

SceneObject* SceneManager::FindObject(std::string_view name) {
    return S().current ? S().current->FindObject(name) : nullptr;
}

void SceneManager::Unload() {
    S().pending.reset();
    if (S().current) {
        S().current->DestroyAll();
        S().current.reset();
    }
}

void SceneManager::ClearRegistry() { S().registry.clear(); }

}  // namespace Engine
