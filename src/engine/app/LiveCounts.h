#pragma once
#include <cstddef>

namespace Engine {

// What is alive now: a census to check that resets, scene loads and long sessions
// leave nothing behind.
struct LiveCounts {
    std::size_t sceneObjects = 0;  // in the loaded scene, including those being destroyed
    std::size_t components = 0;  // on those objects
    std::size_t engineObjects = 0;  // scene objects, components and other engine objects in the process
    std::size_t routines = 0;  // frame routines running
    std::size_t subscriptions = 0;  // to all events, with live receivers
    std::size_t libraryMaterials = 0;
    std::size_t materialCopies = 0;  // per-renderer copies held by renderers of the loaded scene

    static LiveCounts Now();
    bool operator==(const LiveCounts&) const = default;
};

}  // namespace Engine
