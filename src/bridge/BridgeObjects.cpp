/*
 * Creates the bridge object in a scene and attaches the component that receives host calls.
 */
#include "bridge/BridgeObjects.h"

#include "bridge/CommunicationManager.h"
#include "engine/scene/Scene.h"

void AddBridgeObjects(Engine::Scene& scene) {
    Engine::SceneObject* bridge = scene.CreateObject(CommunicationManager::OBJECT_NAME);
    bridge->Attach<CommunicationManager>();
}
