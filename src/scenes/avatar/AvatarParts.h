#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scenes/avatar/AvatarTypes.h"
#include "scenes/avatar/BodyShape.h"
#include "scenes/avatar/MeshData.h"

namespace Zephron {

// What a piece's shape is built from.
struct PieceContext {
    const BodyShape& body;
    const DistanceField& skin;
    const DistanceField& muscleBase;  // the skin without breasts: what muscles follow
};
// Builds a piece for the body's left side (or on the midline); the right-hand
// piece of a pair is the mirror image of the left one.
using PieceBuilder = std::function<MeshData(const PieceContext&)>;

enum class AvatarSide { Single, Pair };

// One row of the avatar's part table: every piece of both avatars, with the
// name later code finds it by.
struct AvatarPartInfo {
    // Base name; the scene-object name adds "_Female" on the female avatar and
    // "_L"/"_R" for the two pieces of a pair (see AvatarObjectName).
    std::string baseName;
    AvatarSide side = AvatarSide::Single;
    AvatarLayerType layer = AvatarLayerType::Organ;
    AvatarBodyPart bodyPart = AvatarBodyPart::none;
    AvatarGenders genders = AvatarGenders::Both;
    AvatarMaterial material = AvatarMaterial::Muscle;
    PieceBuilder build;
};

// The table of every avatar piece, in the order the pieces are created.
const std::vector<AvatarPartInfo>& AvatarPartTable();

// One concrete piece of one avatar.
struct AvatarPart {
    std::string name;  // the scene object's name
    const AvatarPartInfo* info = nullptr;
    bool right = false;  // the right-hand piece of a pair (mirrored)
};

// Whether the table row has a piece on that avatar.
bool AvatarHasPart(const AvatarPartInfo& info, AvatarGender gender);
// The scene-object name of a piece: base name, then "Female" on the female
// avatar, then "L" or "R" for a pair, joined by "_" (for example
// "Biceps_Brachii_L", "Biceps_Brachii_Female_L", "Heart", "Heart_Female").
std::string AvatarObjectName(const AvatarPartInfo& info, AvatarGender gender, bool right);
// Every piece of one avatar, pairs expanded (left before right).
std::vector<AvatarPart> AvatarParts(AvatarGender gender);
// The structure's name as hosts know it, the same on both avatars: the base name, then
// "_L"/"_R" for a piece of a pair ("Heart", "Lung_L", "Rib_03_R"). It has no ':', ';'
// or space.
std::string AvatarStructureName(const AvatarPartInfo& info, bool right);

// The row of a scene-object name, on either avatar; null when unknown.
const AvatarPart* FindAvatarPart(const std::string& objectName, AvatarGender gender);

// The physics layer a piece's object is on: "MainAvatar" for the skin,
// "3DBodyParts" for every selectable piece.
const char* AvatarPhysicsLayer(AvatarLayerType layer);
// The material-library name of a shared avatar material ("Avatar_Skin",
// "Avatar_Muscle", "Avatar_Bone", "Avatar_Joint", "Avatar_Heart", ...).
std::string AvatarMaterialName(AvatarMaterial material);
// The organ's shared material, or AvatarMaterial::Count for parts that are not organs.
AvatarMaterial AvatarOrganMaterial(AvatarBodyPart bodyPart);
// The design colour of a shared avatar material (red, green, blue, alpha; 0 to 1).
glm::vec4 AvatarMaterialColor(AvatarMaterial material);
// A structure's name for people, as other tools show it: the base name's words, then
// "(left)" or "(right)" for a piece of a pair ("Biceps Brachii (left)", "Heart").
std::string AvatarDisplayName(const AvatarPartInfo& info, bool right);

// Names of the objects that group the pieces under an avatar's root.
namespace AvatarGroups {
inline constexpr const char* MaleRoot = "MaleAvatar";
inline constexpr const char* FemaleRoot = "FemaleAvatar";
inline constexpr const char* Organs = "Organs";
inline constexpr const char* Skeleton = "Skeleton";
inline constexpr const char* Muscles = "Muscles";
inline constexpr const char* Superficial = "Superficial";
inline constexpr const char* Intermediate = "Intermediate";
inline constexpr const char* Deep = "Deep";
// Marker just above the head and at the soles.
inline constexpr const char* Top = "Top";
inline constexpr const char* Bottom = "Bottom";
}  // namespace AvatarGroups

}  // namespace Zephron
