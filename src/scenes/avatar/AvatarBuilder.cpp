/*
 * Turns avatar meshes into a tree of scene objects that can be drawn and hit by physics. The
 * meshes come from the embedded asset on the first request for a gender, or are built from
 * geometry when the asset does not fit, and stay shared for the life of the process. BuildAvatar
 * walks the part table and takes mesh i for part i, so the two lists must agree in length and
 * order. Materials are looked up by name in the material library, so a change to one shows on each
 * avatar that uses it.
 */
#include "scenes/avatar/AvatarBuilder.h"

#include <algorithm>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "engine/app/Log.h"

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "scenes/ViewerLayers.h"
#include "scenes/ViewerShaders.h"
#include "scenes/avatar/AvatarAsset.h"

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

// The engine meshes of one avatar with the heights of its markers.
struct AvatarMeshSet {
    float headTop = 0.0f;
    float lowestY = 0.0f;
    std::vector<Engine::MeshPtr> meshes;  // in the order of AvatarParts(gender)
};

// Whether the asset's avatar has the pieces of the part table, in its order.
bool MatchesPartTable(const AvatarAssetAvatar& avatar, const std::vector<AvatarPart>& parts, std::string& error) {
    // Equal lengths also keep the index in the loop below valid for both lists.
    if (avatar.pieces.size() != parts.size()) {
        error = fmt::format("{} pieces where the part table has {}", avatar.pieces.size(), parts.size());
        return false;
    }
    // Order counts, not just presence: BuildAvatar pairs by index, so two swapped pieces would
    // give each the other's mesh.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (avatar.pieces[i].name != parts[i].name) {
            error = fmt::format("the piece {} where the part table has {}", avatar.pieces[i].name, parts[i].name);
            return false;
        }
    return true;
}

// Reads the avatar from the asset the build made; should it not fit the part table
// (it is made from the same code, so it always does in a sound build), the avatar is
// built here instead, which is slow but right.
AvatarMeshSet LoadAvatarMeshes(AvatarGender gender) {
    const std::vector<AvatarPart> parts = AvatarParts(gender);
    AvatarAssetAvatar avatar;
    std::string error;
    // The table is compared only after a successful read; whichever step fails leaves its reason
    // in error for the log.
    if (!ReadAvatarAsset(EmbeddedAvatarAsset(), gender, avatar, error) || !MatchesPartTable(avatar, parts, error)) {
        Engine::Log::Error(fmt::format("The avatar asset cannot be used ({}); the avatar is built instead", error));
        AvatarGeometry built = BuildAvatarGeometry(gender);
        // Drops pieces a failed read may have left, which would otherwise push the built ones out
        // of step with the part table.
        avatar = AvatarAssetAvatar{};
        avatar.gender = gender;
        avatar.headTop = built.body.HeadTop();
        // Has to come before the loop, which moves out the meshes that Bounds() goes through.
        avatar.lowestY = built.Bounds().min.y;
        for (AvatarPieceGeometry& piece : built.pieces) avatar.pieces.push_back({piece.part.name, std::move(piece.mesh)});
    }
    AvatarMeshSet set;
    set.headTop = avatar.headTop;
    set.lowestY = avatar.lowestY;
    set.meshes.reserve(avatar.pieces.size());
    for (AvatarAssetAvatar::Piece& piece : avatar.pieces) {
        auto mesh = std::make_shared<Engine::Mesh>(piece.name);
        mesh->Set(std::move(piece.mesh.positions), std::move(piece.mesh.normals), std::move(piece.mesh.indices));
        set.meshes.push_back(std::move(mesh));
    }
    return set;
}

// The engine meshes of one avatar, read once per process: every scene load shares
// them (the drawing and the colliders).
const AvatarMeshSet& AvatarMeshes(AvatarGender gender) {
    // One flag per gender, so asking for the male avatar does not load the female one. Concurrent
    // first callers wait until the load is done, and the returned reference stays valid because
    // the sets are not reassigned afterwards.
    static std::once_flag onceMale, onceFemale;
    static AvatarMeshSet male, female;
    if (gender == AvatarGender::Female) {
        std::call_once(onceFemale, [] { female = LoadAvatarMeshes(AvatarGender::Female); });
        return female;
    }
    std::call_once(onceMale, [] { male = LoadAvatarMeshes(AvatarGender::Male); });
    return male;
}

}  // namespace

const std::vector<Engine::MeshPtr>& AvatarPieceMeshes(AvatarGender gender) { return AvatarMeshes(gender).meshes; }

// Compares whole scene-object names, suffixes included: the left female lung is "Lung_Female_L",
// and "Lung" finds nothing.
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
    // An existing material is handed back as it is, with any colours changed since it was made;
    // the steps below run only for a new one.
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
            // Counts through the enumerators, so the organs must stay contiguous from Brain to
            // Prostate. Only the layer is known here, so Prostate is listed for a female avatar
            // too.
            for (int m = static_cast<int>(AvatarMaterial::Brain); m <= static_cast<int>(AvatarMaterial::Prostate); ++m)
                add(static_cast<AvatarMaterial>(m));
            break;
        case AvatarLayerType::Skeletal:
            add(AvatarMaterial::Bone);
            add(AvatarMaterial::Joint);
            break;
        case AvatarLayerType::Muscular_Superficial:
        case AvatarLayerType::Muscular_Intermediate:
        // All three muscle layers share one material; a change made through one of them shows on
        // the others.
        case AvatarLayerType::Muscular_Deep: add(AvatarMaterial::Muscle); break;
        case AvatarLayerType::Skin: add(AvatarMaterial::Skin); break;
    }
    return out;
}

AvatarObjects BuildAvatar(Engine::Scene& scene, Engine::SceneObject* parent, AvatarGender gender,
                          const AvatarOptions& options) {
    // The layers need their names before SetLayer looks them up by name in the loop.
    RegisterViewerLayers();
    const std::vector<AvatarPart> parts = AvatarParts(gender);
    const AvatarMeshSet& meshes = AvatarMeshes(gender);
    const bool female = gender == AvatarGender::Female;

    AvatarObjects out;
    out.root = scene.CreateObject(female ? AvatarGroups::FemaleRoot : AvatarGroups::MaleRoot, parent);
    // Mesh space has the soles at y = 0, so moving the root moves all pieces together: with the
    // default of -0.9, a point at 1.7 ends at 0.8 in the parent's space.
    out.root->GetTransform().SetLocalPosition(glm::vec3(0.0f, options.feetHeight, 0.0f));
    out.organs = scene.CreateObject(AvatarGroups::Organs, out.root);
    out.skeleton = scene.CreateObject(AvatarGroups::Skeleton, out.root);
    out.muscles = scene.CreateObject(AvatarGroups::Muscles, out.root);
    out.superficial = scene.CreateObject(AvatarGroups::Superficial, out.muscles);
    out.intermediate = scene.CreateObject(AvatarGroups::Intermediate, out.muscles);
    out.deep = scene.CreateObject(AvatarGroups::Deep, out.muscles);

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const AvatarPart& part = parts[i];
        const AvatarPartInfo& info = *part.info;
        // Group() reads the members filled in above, so the groups have to exist before this loop.
        Engine::SceneObject* group = info.layer == AvatarLayerType::Skin ? out.root : out.Group(info.layer);
        Engine::SceneObject* object = scene.CreateObject(part.name, group);
        object->SetLayer(std::string_view(AvatarPhysicsLayer(info.layer)));
        const Engine::MeshPtr& mesh = meshes.meshes[i];
        object->Attach<Engine::MeshRenderer>(mesh, GetAvatarMaterial(info.material));
        object->Attach<Engine::MeshCollider>(mesh);
        if (info.layer == AvatarLayerType::Skin) out.skin = object;
        out.pieces.push_back(object);
    }

    out.top = scene.CreateObject(AvatarGroups::Top, out.root);
    // Top clears the head by 0.02: a head top of 1.75 puts it 1.77 above the soles.
    out.top->GetTransform().SetLocalPosition(glm::vec3(0.0f, meshes.headTop + 0.02f, 0.0f));
    out.bottom = scene.CreateObject(AvatarGroups::Bottom, out.root);
    // Never above the soles: a lowest point of -0.01 is used as it is, one of 0.01 becomes 0.
    out.bottom->GetTransform().SetLocalPosition(glm::vec3(0.0f, std::min(0.0f, meshes.lowestY), 0.0f));
    return out;
}

}  // namespace Zephron
