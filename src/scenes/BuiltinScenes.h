#pragma once
#include <glm/glm.hpp>

#include "app/SceneIndexes.h"

namespace Zephron {

// Build indices of the built-in scenes.
using KeltavoAR::AR_SCENE;
using KeltavoAR::VIEWER_SCENE;

// Names and places the scenes give their shared objects.
constexpr const char* MAIN_CAMERA_NAME = "Main Camera";
constexpr const char* AVATAR_PIVOT_NAME = "Avatar";
constexpr glm::vec3 DEFAULT_CAMERA_POSITION{0.0f, 0.0f, -3.4f};

// Registers the built-in scenes with the scene manager, with the viewer's layers and
// shaders (safe to call more than once).
void RegisterBuiltinScenes();

}  // namespace Zephron
