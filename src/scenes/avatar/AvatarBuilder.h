#pragma once
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "scenes/avatar/AvatarParts.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace Zephron {

// Where an avatar stands in its parent's space.
struct AvatarOptions {
    // Height of the soles; the intro's reveal sweep starts at -2, below them.
    float feetHeight = -0.9f;
};

// The objects of one built avatar. Every piece is a child of its group:
//   root ("MaleAvatar" / "FemaleAvatar")
//     Skin                              layer "MainAvatar"
//     Organs/...                        organ pieces, layer "3DBodyParts"
//     Skeleton/...                      bones and joints, layer "3DBodyParts"
//     Muscles/Superficial|Intermediate|Deep/...   muscles, layer "3DBodyParts"
//     Top, Bottom                       markers just above the head and at the soles
struct AvatarObjects {
    Engine::SceneObject* root = nullptr;
    Engine::SceneObject* skin = nullptr;
    Engine::SceneObject* organs = nullptr;
    Engine::SceneObject* skeleton = nullptr;
    Engine::SceneObject* muscles = nullptr;
    Engine::SceneObject* superficial = nullptr;
    Engine::SceneObject* intermediate = nullptr;
    Engine::SceneObject* deep = nullptr;
    Engine::SceneObject* top = nullptr;
    Engine::SceneObject* bottom = nullptr;
    // Every piece the avatar has, in the order of AvatarParts(gender) (an avatar read from
    // a host's file may lack some).
    std::vector<Engine::SceneObject*> pieces;

    // The piece of that scene-object name, or none.
    Engine::SceneObject* Piece(const std::string& name) const;
    // The group that holds the pieces of a layer.
    Engine::SceneObject* Group(AvatarLayerType layer) const;
};

// Builds the avatar of one gender under parent (or at the scene's top level):
// each piece gets a Mesh, a MeshRenderer with its shared material and a
// triangle-mesh MeshCollider, its layer and its table name. The avatar faces -z
// with its left side at +x; its soles are at options.feetHeight.
AvatarObjects BuildAvatar(Engine::Scene& scene, Engine::SceneObject* parent, AvatarGender gender,
                          const AvatarOptions& options = {});

// The meshes every avatar of that gender the current viewer builds shares (AvatarSource:
// the built-in avatar, read once, or the host's), in the order of AvatarParts(gender),
// none for a structure the avatar lacks; each is in the avatar's own space.
const std::vector<Engine::MeshPtr>& AvatarPieceMeshes(AvatarGender gender);

// The shared material of a piece kind from the material library, created with
// its anatomy colour the first time.
Engine::MaterialPtr GetAvatarMaterial(AvatarMaterial material);
// Every avatar material of a layer (organ layer: one per organ; skeleton: bone
// and joint; muscles; skin), as the layer transitions list them.
std::vector<Engine::MaterialPtr> AvatarLayerMaterials(AvatarLayerType layer);

}  // namespace Zephron
