#pragma once
#include <vector>

#include "engine/app/HostInbox.h"
#include "engine/touch/FrameInput.h"

namespace Engine {

// What one frame takes in at its first step: its unscaled length, the input it
// applies and the host calls it delivers, in delivery order.
struct FrameIntake {
    float dt = 0.0f;
    FrameInput input;
    std::vector<HostCall> calls;
};

}  // namespace Engine
