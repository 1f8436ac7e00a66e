#pragma once

namespace Zephron {

// Build indices of the built-in scenes.
constexpr int VIEWER_SCENE = 0;
constexpr int AR_SCENE = 1;

// Registers the built-in scenes with the scene manager (safe to call more than once).
void RegisterBuiltinScenes();

}  // namespace Zephron
