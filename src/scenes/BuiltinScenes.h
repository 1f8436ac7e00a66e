#pragma once
#include <glm/glm.hpp>

namespace Zephron {

// Build indices of the built-in scenes.
constexpr int VIEWER_SCENE = 0;
constexpr int AR_SCENE = 1;

// Names and places the scenes give their shared objects.
constexpr const char* MAIN_CAMERA_NAME = "Main Camera";
constexpr const char* AVATAR_PIVOT_NAME = "Avatar";
constexpr glm::vec3 DEFAULT_CAMERA_POSITION{0.0f, 0.0f, -3.4f};

// Registers the built-in scenes with the scene manager (safe to call more than once).
void RegisterBuiltinScenes();

}  // namespace Zephron
