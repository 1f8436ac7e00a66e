#pragma once
#include <cstdint>
#include <vector>

#include "scenes/avatar/AvatarGeometry.h"

namespace Zephron {

// Writes one avatar as a binary glTF 2.0 file (GLB), the avatar's own format:
//  - one node per structure, named by its structure name (AvatarStructureName), with
//    its layer, muscle depth, body part, gender and display name in the node's extras,
//    under group nodes as the viewer's scene holds them (Organs, Skeleton, Muscles/...);
//  - one mesh per piece, its indices in vertex-cache order and its vertices in the order
//    the indices first use them (meshoptimizer); the right-hand piece of a pair is the
//    left one's mesh under a node mirrored in x;
//  - positions as 16-bit unsigned integers and normals as 16-bit normalised integers
//    (KHR_mesh_quantization): the node's scale and translation turn a position back into
//    metres, within 1/131070 of the piece's largest extent; normals within 1/65534;
//  - one material per shared avatar material, with its design colour (the skin see-through);
//  - glTF's axes: y up, the avatar facing +z with its left side at +x (the viewer's space
//    with z turned round); the scene's extras hold the avatar's gender and head top.
//
// `stats`, when given, receives the average number of vertices a triangle makes a
// vertex cache of 16 entries read (ACMR), before and after the reordering.
struct AvatarGlbStats {
    double acmrBefore = 0.0, acmrAfter = 0.0;
};
std::vector<std::uint8_t> WriteAvatarGlb(const AvatarGeometry& avatar, AvatarGlbStats* stats = nullptr);

}  // namespace Zephron
