/*
 * Turns the piece table and the shared meshes of one gender into a tree of scene objects.
 * BuildAvatar creates the root and its groups first, then walks table and meshes side by side,
 * hanging each mesh that exists under the group Group() gives for its layer, with a renderer and a
 * collider over that same mesh. Materials are looked up by name in the material library, so
 * avatars built one after another draw with the same ones, and a change to one shows on all of
 * them. Markers placed last give the avatar's vertical extent.
 */
#include "scenes/avatar/AvatarBuilder.h"

#include <algorithm>
#include <string>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "scenes/ViewerLayers.h"
#include "scenes/ViewerShaders.h"
#include "scenes/avatar/AvatarSource.h"

namespace Zephron {

const std::vector<Engine::MeshPtr>& AvatarPieceMeshes(AvatarGender gender) { return AvatarSource::Meshes(gender).meshes; }

Engine::SceneObject* AvatarObjects::Piece(const std::string& name) const {
    for (auto* p : pieces)
        if (p->Name() == name) return p;
    return nullptr;
}

Engine::SceneObject* AvatarObjects::Group(AvatarLayerType layer) const {
    // Skin maps to the root, not to the skin piece, because the skin has no group of its own. The
    // parent of the three muscle groups is never returned; callers reach it through the muscles
    // field.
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
    // An existing material is returned as it stands, so a tint set on it since its creation
    // survives the next avatar build.
    if (auto existing = Engine::MaterialLibrary::Find(name)) return existing;
    // Registered before GetOrCreate below, which names one of these shaders.
    ViewerShaders::Register();
    const bool skin = material == AvatarMaterial::Skin;
    auto created = Engine::MaterialLibrary::GetOrCreate(name, skin ? ViewerShaders::Skin : ViewerShaders::Anatomy);
    if (!skin) {
        // The design colour; the main colour is the host's tint about neutral grey,
        // the same grey an organ colour reset writes.
        const glm::vec4 c = AvatarMaterialColor(material);
        created->SetColor("_BaseColor", Engine::Color{c.r, c.g, c.b, c.a});
        created->SetMainColor({0.5f, 0.5f, 0.5f, 1.0f});
    }
    return created;
}

std::vector<Engine::MaterialPtr> AvatarLayerMaterials(AvatarLayerType layer) {
    std::vector<Engine::MaterialPtr> out;
    auto add = [&out](AvatarMaterial m) { out.push_back(GetAvatarMaterial(m)); };
    switch (layer) {
        case AvatarLayerType::Organ:
            // Takes in whatever enumerators lie between Brain and Prostate, so the organs must
            // stay contiguous in the enum and a new one belongs inside that range.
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
    const std::vector<AvatarPart> parts = AvatarParts(gender);
    const AvatarMeshSet& meshes = AvatarSource::Meshes(gender);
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

    // Index i means the same structure in both lists, so neither may be reordered or compacted
    // alone. The double bound stops at the shorter list.
    for (std::size_t i = 0; i < parts.size() && i < meshes.meshes.size(); ++i) {
        const Engine::MeshPtr& mesh = meshes.meshes[i];
        if (!mesh) continue;  // a structure the avatar's file lacks
        const AvatarPart& part = parts[i];
        const AvatarPartInfo& info = *part.info;
        Engine::SceneObject* group = info.layer == AvatarLayerType::Skin ? out.root : out.Group(info.layer);
        Engine::SceneObject* object = scene.CreateObject(part.name, group);
        object->SetLayer(std::string_view(AvatarPhysicsLayer(info.layer)));
        object->Attach<Engine::MeshRenderer>(mesh, GetAvatarMaterial(info.material));
        object->Attach<Engine::MeshCollider>(mesh);
        if (info.layer == AvatarLayerType::Skin) out.skin = object;
        out.pieces.push_back(object);
    }

    out.top = scene.CreateObject(AvatarGroups::Top, out.root);
    // Just clear of the head: a headTop of 1.80 puts the marker at 1.82 in the root's space, which
    // feetHeight then shifts as a whole.
    out.top->GetTransform().SetLocalPosition(glm::vec3(0.0f, meshes.headTop + 0.02f, 0.0f));
    out.bottom = scene.CreateObject(AvatarGroups::Bottom, out.root);
    // Never above the soles' plane: a lowestY of -0.03 gives -0.03, while 0.01 gives 0.
    out.bottom->GetTransform().SetLocalPosition(glm::vec3(0.0f, std::min(0.0f, meshes.lowestY), 0.0f));
    return out;
}

}  // namespace Zephron
