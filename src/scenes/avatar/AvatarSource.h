#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/World.h"
#include "engine/graphics/Mesh.h"
#include "scenes/avatar/AvatarTypes.h"

namespace Zephron {

struct AvatarModel;

// The engine meshes of one avatar with the heights of its markers.
struct AvatarMeshSet {
    float headTop = 0.0f;
    float lowestY = 0.0f;
    // In the order of AvatarParts(gender); none for a structure the avatar lacks.
    std::vector<Engine::MeshPtr> meshes;
    // The box of each mesh's positions (the first one widened by glm::min and glm::max),
    // known without reading the mesh (the built-in female avatar is read when first drawn).
    struct Box {
        glm::vec3 min{0.0f}, max{0.0f};
        bool any = false;
    };
    std::vector<Box> boxes;
};

// Which avatar a viewer shows: the built-in one (inside the program, made by the build),
// or one its host brought as glTF 2.0 (AvatarGltf.h says how a file is read). Each viewer
// (world) has its own choice; it is made before the scenes load, and scene loads and
// resets keep it.
class AvatarSource {
public:
    // Reads a .glb or .gltf file for the avatar of that gender of the current viewer.
    // What does not fit is reported, never fatal: the structures the file lacks in one
    // error line (the viewer runs without them), the meshes that name no structure in
    // one info line (ignored). A file that cannot be used is refused with one error line
    // and the built-in avatar stays. Returns whether the file is used.
    static bool UseFile(AvatarGender gender, const std::string& path);
    // The same for the bytes of a file handed over directly (they can name no other file);
    // `label` names them in the log lines.
    static bool UseBytes(AvatarGender gender, std::span<const std::uint8_t> bytes, const std::string& label);
    // A model read already (its log lines are written here, as for a file).
    static void UseModel(AvatarGender gender, const AvatarModel& model, const std::string& label);
    // Back to the built-in avatar.
    static void UseBuiltin(AvatarGender gender);
    // Whether the current viewer's avatar of that gender comes from a host's file.
    static bool FromHost(AvatarGender gender);

    // The avatar files of a host: one for both avatars, or one for each.
    struct Files {
        std::string male, female;  // empty: the built-in avatar
    };
    // Reads "FILE" (both avatars) or "FILE,FILE_FEMALE"; false for an empty name.
    static bool ParseFiles(const std::string& text, Files& files);
    // Uses them (each read once); false when one was refused.
    static bool UseFiles(const Files& files);

    // The meshes the current viewer draws its avatar of that gender with.
    static const AvatarMeshSet& Meshes(AvatarGender gender);
    // The built-in avatar's, read once per process from the avatar inside the program.
    static const AvatarMeshSet& BuiltinMeshes(AvatarGender gender);

    // Makes meshes made already the current viewer's avatar of that gender.
    static void Use(AvatarGender gender, std::shared_ptr<const AvatarMeshSet> meshes);

private:
    static inline Engine::PerWorld<std::shared_ptr<const AvatarMeshSet>> s_Male;
    static inline Engine::PerWorld<std::shared_ptr<const AvatarMeshSet>> s_Female;
};

}  // namespace Zephron
