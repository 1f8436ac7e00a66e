#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/touch/QueuedInput.h"

namespace Engine {

// The raw input a frame applied: the finger events in the order they were applied,
// the keys released and the pointer set since the last frame.
struct FrameInput {
    std::vector<QueuedInput::FingerEvent> fingers;
    std::vector<Key> keys;
    std::optional<glm::vec2> pointer;
};

}  // namespace Engine
