#include "scenes/avatar/AvatarBuilder.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "scenes/ViewerLayers.h"
#include "scenes/ViewerShaders.h"
#include "scenes/avatar/AvatarGeometry.h"

namespace Zephron {
namespace {

// Anatomy colours of the piece kinds (the skin keeps its shader's shell colour).
Engine::Color MaterialColor(AvatarMaterial material) {
    switch (material) {
        case AvatarMaterial::Skin: return {0.93f, 0.78f, 0.68f, 1.0f};
        case AvatarMaterial::Muscle: return {0.72f, 0.16f, 0.14f, 1.0f};
        case AvatarMaterial::Bone: return {0.93f, 0.89f, 0.78f, 1.0f};
        case AvatarMaterial::Joint: return {0.72f, 0.82f, 0.9f, 1.0f};
        case AvatarMaterial::Brain: return {0.92f, 0.7f, 0.7f, 1.0f};
        case AvatarMaterial::Thyroid: return {0.72f, 0.32f, 0.4f, 1.0f};
        case AvatarMaterial::Heart: return {0.78f, 0.1f, 0.1f, 1.0f};
        case AvatarMaterial::Lungs: return {0.93f, 0.58f, 0.62f, 1.0f};
        case AvatarMaterial::Stomach: return {0.87f, 0.56f, 0.47f, 1.0f};
        case AvatarMaterial::Liver: return {0.5f, 0.14f, 0.1f, 1.0f};
        case AvatarMaterial::Bowels: return {0.9f, 0.62f, 0.52f, 1.0f};
        case AvatarMaterial::Pancreas: return {0.95f, 0.8f, 0.52f, 1.0f};
        case AvatarMaterial::Kidneys: return {0.55f, 0.18f, 0.14f, 1.0f};
        case AvatarMaterial::Bladder: return {0.9f, 0.8f, 0.45f, 1.0f};
        case AvatarMaterial::Prostate: return {0.62f, 0.38f, 0.58f, 1.0f};
        case AvatarMaterial::Count: break;
    }
    return Engine::Color::White();
}

// The engine meshes of one avatar, made once per process: every scene load
// shares them (and with them the colliders' search structures).
const std::vector<Engine::MeshPtr>& AvatarMeshes(AvatarGender gender) {
    static std::mutex mutex;
    static std::array<std::vector<Engine::MeshPtr>, 2> meshes;
    std::lock_guard<std::mutex> lock(mutex);
    auto& list = meshes[gender == AvatarGender::Female ? 1 : 0];
    if (list.empty()) {
        for (const auto& piece : GetAvatarGeometry(gender).pieces) {
            auto mesh = std::make_shared<Engine::Mesh>(piece.part.name);
            mesh->Set(piece.mesh.positions, piece.mesh.normals, piece.mesh.indices);
            list.push_back(std::move(mesh));
        }
    }
    return list;
}

}  // namespace

Engine::SceneObject* AvatarObjects::Piece(const std::string& name) const {
    for (auto* p : pieces)
        if (p->Name() == name) return p;
    return nullptr;
}

Engine::SceneObject* AvatarObjects::Group(AvatarLayerType layer) const {
    switch (layer) {
        case AvatarLayerType::Organ: return organs;
        case AvatarLayerType::Skeletal: return skeleton;
        case AvatarLayerType::Muscular_Superficial: return superficial;
        case AvatarLayerType::Muscular_Intermediate: return intermediate;
        case AvatarLayerType::Muscular_Deep: return deep;
        case AvatarLayerType::Skin: return root;
    }
    return nullptr;
}

Engine::MaterialPtr GetAvatarMaterial(AvatarMaterial material) {
    const std::string name = AvatarMaterialName(material);
    if (auto existing = Engine::MaterialLibrary::Find(name)) return existing;
    ViewerShaders::Register();
    const bool skin = material == AvatarMaterial::Skin;
    auto created = Engine::MaterialLibrary::GetOrCreate(name, skin ? ViewerShaders::Skin : ViewerShaders::Anatomy);
    if (!skin) {
        // The design colour; the main colour is the host's tint about neutral grey,
        // the same grey an organ colour reset writes.
        created->SetColor("_BaseColor", MaterialColor(material));
        created->SetMainColor({0.5f, 0.5f, 0.5f, 1.0f});
    }
    return created;
}

std::vector<Engine::MaterialPtr> AvatarLayerMaterials(AvatarLayerType layer) {
    std::vector<Engine::MaterialPtr> out;
    auto add = [&out](AvatarMaterial m) { out.push_back(GetAvatarMaterial(m)); };
    switch (layer) {
        case AvatarLayerType::Organ:
            for (int m = static_cast<int>(AvatarMaterial::Brain); m <= static_cast<int>(AvatarMaterial::Prostate); ++m)
                add(static_cast<AvatarMaterial>(m));
            break;
        case AvatarLayerType::Skeletal:
            add(AvatarMaterial::Bone);
            add(AvatarMaterial::Joint);
            break;
        case AvatarLayerType::Muscular_Superficial:
        case AvatarLayerType::Muscular_Intermediate:
        case AvatarLayerType::Muscular_Deep: add(AvatarMaterial::Muscle); break;
        case AvatarLayerType::Skin: add(AvatarMaterial::Skin); break;
    }
    return out;
}

AvatarObjects BuildAvatar(Engine::Scene& scene, Engine::SceneObject* parent, AvatarGender gender,
                          const AvatarOptions& options) {
    RegisterViewerLayers();
    const AvatarGeometry& geometry = GetAvatarGeometry(gender);
    const auto& meshes = AvatarMeshes(gender);
    const bool female = gender == AvatarGender::Female;

    AvatarObjects out;
    out.root = scene.CreateObject(female ? AvatarGroups::FemaleRoot : AvatarGroups::MaleRoot, parent);
    out.root->GetTransform().SetLocalPosition(glm::vec3(0.0f, options.feetHeight, 0.0f));
    out.organs = scene.CreateObject(AvatarGroups::Organs, out.root);
    out.skeleton = scene.CreateObject(AvatarGroups::Skeleton, out.root);
    out.muscles = scene.CreateObject(AvatarGroups::Muscles, out.root);
    out.superficial = scene.CreateObject(AvatarGroups::Superficial, out.muscles);
    out.intermediate = scene.CreateObject(AvatarGroups::Intermediate, out.muscles);
    out.deep = scene.CreateObject(AvatarGroups::Deep, out.muscles);

    for (std::size_t i = 0; i < geometry.pieces.size(); ++i) {
        const AvatarPart& part = geometry.pieces[i].part;
        const AvatarPartInfo& info = *part.info;
        Engine::SceneObject* group = info.layer == AvatarLayerType::Skin ? out.root : out.Group(info.layer);
        Engine::SceneObject* object = scene.CreateObject(part.name, group);
        object->SetLayer(std::string_view(AvatarPhysicsLayer(info.layer)));
        const Engine::MeshPtr& mesh = meshes[i];
        object->Attach<Engine::MeshRenderer>(mesh, GetAvatarMaterial(info.material));
        object->Attach<Engine::MeshCollider>(mesh);
        if (info.layer == AvatarLayerType::Skin) out.skin = object;
        out.pieces.push_back(object);
    }

    out.top = scene.CreateObject(AvatarGroups::Top, out.root);
    out.top->GetTransform().SetLocalPosition(glm::vec3(0.0f, geometry.body.HeadTop() + 0.02f, 0.0f));
    out.bottom = scene.CreateObject(AvatarGroups::Bottom, out.root);
    out.bottom->GetTransform().SetLocalPosition(glm::vec3(0.0f, std::min(0.0f, geometry.Bounds().min.y), 0.0f));
    return out;
}

}  // namespace Zephron
