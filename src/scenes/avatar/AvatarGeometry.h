#pragma once
#include <vector>

#include "scenes/avatar/AvatarParts.h"
#include "scenes/avatar/BodyShape.h"
#include "scenes/avatar/MeshData.h"

namespace Zephron {

// The geometry of one piece of an avatar, in the avatar's own space (soles at
// y = 0, facing -z).
struct AvatarPieceGeometry {
    AvatarPart part;
    MeshData mesh;
};

// Everything needed to build one avatar: its proportions and every piece.
struct AvatarGeometry {
    AvatarGender gender = AvatarGender::Male;
    BodyShape body;
    std::vector<AvatarPieceGeometry> pieces;

    const AvatarPieceGeometry* Find(const std::string& objectName) const;
    std::size_t TriangleCount() const;
    // Bounds of every piece together.
    Box3 Bounds() const;
};

// Builds the avatar's geometry. It is made once per gender and process and
// shared afterwards (scene loads build avatars again and again).
const AvatarGeometry& GetAvatarGeometry(AvatarGender gender);
// Builds it afresh (for tests and tools).
AvatarGeometry BuildAvatarGeometry(AvatarGender gender);
// How many avatar geometries this process has built. The viewer reads its meshes
// from the avatar asset: loading its scenes builds none.
std::size_t AvatarGeometryBuildCount();

}  // namespace Zephron
