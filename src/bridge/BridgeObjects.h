#pragma once

namespace Engine {
class Scene;
}

// Adds the scene object that carries the scene's CommunicationManager, named
// CommunicationManager::OBJECT_NAME so that host calls reach it.
void AddBridgeObjects(Engine::Scene& scene);
