/*
 * Creates one scene object under the manager's own OBJECT_NAME and attaches the
 * CommunicationManager to it.
 */
#include "scenes/AddBridge.h"

#include "bridge/CommunicationManager.h"
#include "engine/scene/Scene.h"

namespace Zephron {

void AddBridge(Engine::Scene& scene) {
    Engine::SceneObject* bridge = scene.CreateObject(CommunicationManager::OBJECT_NAME);
    bridge->Attach<CommunicationManager>();
}

}  // namespace Zephron
