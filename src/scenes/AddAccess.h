#pragma once

namespace Engine {
class Scene;
}

namespace Zephron {

// The name of the scene object that carries the view's steps and its description.
inline constexpr const char* ACCESS_NAME = "Access";

// Adds what serves people who cannot see the screen well or cannot use a pinch to a
// built-in scene whose layers, gestures and host view exist: the host's view steps
// and the description of the view.
void AddAccess(Engine::Scene& scene);

}  // namespace Zephron
