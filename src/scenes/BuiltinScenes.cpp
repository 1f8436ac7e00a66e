#include "scenes/BuiltinScenes.h"

#include "app/AppShellScene.h"
#include "bridge/BridgeObjects.h"
#include "engine/scene/SceneManager.h"
#include "scenes/avatar/AvatarBuilder.h"

namespace Zephron {

namespace {

void BuildCommon(Engine::Scene& scene) {
    Engine::SceneObject* camera = scene.CreateObject("Main Camera");
    camera->GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
    AddBridgeObjects(scene);
}

// The avatar's shared materials of an organ, for the organ colours of the app shell.
std::vector<Engine::MaterialPtr> AvatarOrganMaterials(ARAPI::BodyParts organ) {
    const AvatarMaterial material = AvatarOrganMaterial(static_cast<AvatarBodyPart>(organ));
    if (material == AvatarMaterial::Count) return {};
    return {GetAvatarMaterial(material)};
}

void BuildViewer(Engine::Scene& scene) {
    BuildCommon(scene);
    KeltavoAR::AddAppShell(scene, VIEWER_SCENE, AvatarOrganMaterials);
}

void BuildAR(Engine::Scene& scene) {
    BuildCommon(scene);
    KeltavoAR::AddAppShell(scene, AR_SCENE, AvatarOrganMaterials);
}

}  // namespace

void RegisterBuiltinScenes() {
    Engine::SceneManager::Register(VIEWER_SCENE, "Viewer", BuildViewer);
    Engine::SceneManager::Register(AR_SCENE, "AR", BuildAR);
}

}  // namespace Zephron
