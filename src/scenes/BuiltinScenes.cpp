#include "scenes/BuiltinScenes.h"

#include "engine/scene/SceneManager.h"

namespace Zephron {

namespace {

void BuildCommon(Engine::Scene& scene) {
    Engine::SceneObject* camera = scene.CreateObject("Main Camera");
    camera->GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
}

void BuildViewer(Engine::Scene& scene) { BuildCommon(scene); }

void BuildAR(Engine::Scene& scene) { BuildCommon(scene); }

}  // namespace

void RegisterBuiltinScenes() {
    Engine::SceneManager::Register(VIEWER_SCENE, "Viewer", BuildViewer);
    Engine::SceneManager::Register(AR_SCENE, "AR", BuildAR);
}

}  // namespace Zephron
