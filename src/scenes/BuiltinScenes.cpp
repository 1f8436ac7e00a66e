#include "scenes/BuiltinScenes.h"

#include "engine/graphics/Light.h"
#include "engine/math/Rotation.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"
#include "scenes/AddAccess.h"
#include "scenes/AddAnatomy.h"
#include "scenes/AddAnatomyLayers.h"
#include "scenes/AddAppShell.h"
#include "scenes/AddBridge.h"
#include "scenes/AddGesturesAndCamera.h"
#include "scenes/AddHostView.h"
#include "scenes/AddSelection.h"
#include "scenes/ViewerLayers.h"
#include "scenes/ViewerShaders.h"
#include "scenes/avatar/AvatarBuilder.h"

namespace Zephron {

namespace {

// The main camera, looking along +z at the avatar.
void AddMainCamera(Engine::Scene& scene) {
    Engine::SceneObject* object = scene.CreateObject(MAIN_CAMERA_NAME);
    object->GetTransform().SetPosition(DEFAULT_CAMERA_POSITION);
    auto* camera = object->Attach<Engine::Camera>();
    camera->SetMain(true);
    camera->SetFieldOfView(40.0f);
    camera->SetNearClip(0.05f);
    camera->SetFarClip(50.0f);
    camera->SetBackgroundColor({0.11f, 0.13f, 0.17f, 1.0f});
}

// A warm key light from the upper left and a cool fill from the right.
void AddLights(Engine::Scene& scene) {
    Engine::SceneObject* key = scene.CreateObject("Key Light");
    key->GetTransform().SetRotation(Engine::Rotation::FromEuler(35.0f, 30.0f, 0.0f));
    key->Attach<Engine::Light>(Engine::Color{1.0f, 0.97f, 0.92f, 1.0f}, 1.0f);
    Engine::SceneObject* fill = scene.CreateObject("Fill Light");
    fill->GetTransform().SetRotation(Engine::Rotation::FromEuler(10.0f, -50.0f, 0.0f));
    fill->Attach<Engine::Light>(Engine::Color{0.75f, 0.82f, 1.0f, 1.0f}, 0.45f);
}

// The avatar pivot with both avatars; the male one is shown.
struct Avatars {
    AvatarObjects male, female;
};
Avatars AddAvatars(Engine::Scene& scene) {
    Engine::SceneObject* pivot = scene.CreateObject(AVATAR_PIVOT_NAME);
    pivot->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Avatars avatars{BuildAvatar(scene, pivot, AvatarGender::Male), BuildAvatar(scene, pivot, AvatarGender::Female)};
    avatars.female.root->SetActive(false);
    return avatars;
}

// The avatar's shared materials of an organ, for the organ colours.
std::vector<Engine::MaterialPtr> AvatarOrganMaterials(ARAPI::BodyParts organ) {
    const AvatarMaterial material = AvatarOrganMaterial(static_cast<AvatarBodyPart>(organ));
    if (material == AvatarMaterial::Count) return {};
    return {GetAvatarMaterial(material)};
}

// Both scenes: the stage (camera, lights, avatars), then each subsystem's part.
void BuildScene(Engine::Scene& scene, int buildIndex) {
    AddMainCamera(scene);
    AddLights(scene);
    const Avatars avatars = AddAvatars(scene);
    AddGesturesAndCamera(scene);
    AddBridge(scene);
    AddAppShell(scene, buildIndex);
    AddAnatomy(scene, AvatarOrganMaterials);
    AddAnatomyLayers(scene, buildIndex, avatars.male, avatars.female);
    AddSelection(scene, buildIndex);
    AddHostView(scene);
    AddAccess(scene);
}

}  // namespace

void RegisterBuiltinScenes() {
    RegisterViewerLayers();
    ViewerShaders::Register();
    Engine::SceneManager::Register(VIEWER_SCENE, "Viewer", [](Engine::Scene& scene) { BuildScene(scene, VIEWER_SCENE); });
    Engine::SceneManager::Register(AR_SCENE, "AR", [](Engine::Scene& scene) { BuildScene(scene, AR_SCENE); });
}

}  // namespace Zephron
