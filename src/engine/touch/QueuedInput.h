#pragma once
#include <mutex>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/touch/Input.h"

namespace Engine {

// Raw input events of a world waiting for its next frame; written from any thread.
struct QueuedInput {
    struct FingerEvent {
        int finger;
        FingerAction action;
        glm::vec2 position;
    };

    std::mutex mutex;
    std::vector<FingerEvent> fingers;
    std::vector<Key> keys;
    std::optional<glm::vec2> pointer;
};

}  // namespace Engine
