#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scenes/avatar/AvatarGeometry.h"

namespace Zephron {

// The avatars' meshes as the build makes them once, so that a start-up reads them
// instead of building them: per avatar its head top, its lowest point and every piece
// in the order of the part table, each with its scene-object name and, unless it is
// the mirror image of the piece before it, its positions, normals and indices.
//
// Layout (little-endian throughout): "ZAVA", the format version, the avatar count;
// per avatar its gender, head top, lowest point and piece count; per piece its name
// (length and bytes), whether it mirrors the piece before, and otherwise its vertex
// count, index count, index width (2 or 4 bytes), positions and normals (three
// 32-bit floats each) and indices.
constexpr std::uint32_t AVATAR_ASSET_VERSION = 1;

// One avatar as read back.
struct AvatarAssetAvatar {
    AvatarGender gender = AvatarGender::Male;
    float headTop = 0.0f;
    float lowestY = 0.0f;
    struct Piece {
        std::string name;
        MeshData mesh;
    };
    std::vector<Piece> pieces;
};

// The asset of the given avatars' geometry.
std::vector<std::uint8_t> WriteAvatarAsset(const std::vector<const AvatarGeometry*>& avatars);

// Reads one avatar from an asset; the mirrored pieces are made from the pieces
// before them as the builder makes them. False, with the reason, for bytes that are
// not a whole asset of this version, or that lack that avatar.
bool ReadAvatarAsset(std::span<const std::uint8_t> asset, AvatarGender gender, AvatarAssetAvatar& out,
                     std::string& error);

// The asset the build made, carried inside the program.
std::span<const std::uint8_t> EmbeddedAvatarAsset();

}  // namespace Zephron
