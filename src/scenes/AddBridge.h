#pragma once

namespace Engine {
class Scene;
}

namespace Zephron {

// Adds the host bridge: the scene object that carries the scene's
// CommunicationManager, named CommunicationManager::OBJECT_NAME so that host calls
// reach it.
void AddBridge(Engine::Scene& scene);

}  // namespace Zephron
