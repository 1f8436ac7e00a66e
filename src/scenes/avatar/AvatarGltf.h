#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scenes/avatar/AvatarParts.h"

namespace Zephron {

// One avatar as a glTF 2.0 file gives it: a mesh for each structure of the part table
// the file has, in the viewer's space (soles near y = 0, facing -z, left side at +x).
struct AvatarModel {
    AvatarGender gender = AvatarGender::Male;
    // Just above the head (the scene's extras "headTop", else the highest point) and the
    // lowest point.
    float headTop = 0.0f;
    float lowestY = 0.0f;
    struct Piece {
        bool present = false;  // the file has the structure (its mesh may still be empty)
        MeshData mesh;
    };
    // One per piece of AvatarParts(gender), in its order.
    std::vector<Piece> pieces;
    // The structure names of the pieces the file lacks, in the part table's order.
    std::vector<std::string> missing;
    // The names of the file's mesh nodes that name no structure of this avatar (ignored).
    std::vector<std::string> unknown;
    // Primitives that are points or lines (ignored).
    std::size_t otherPrimitives = 0;

    std::size_t TriangleCount() const;
};

// How nodes are matched to structures:
//  - a node names a structure by its extras' "structure" (a string) when it has one,
//    otherwise by its name, otherwise by the name of its mesh; the name must be the
//    structure's name exactly (AvatarStructureName: "Heart", "Lung_L", "Rib_03_R");
//  - a node's mesh belongs to the structure its node names, or else the nearest
//    ancestor's that names one; a mesh with neither is unknown and ignored;
//  - every primitive of a structure's meshes is part of it, under its node's transform
//    (several nodes naming one structure add up); a structure's node without a mesh
//    gives it an empty mesh.
// Read: the default scene (or every root node when there is none); TRIANGLES, strips
// and fans, with or without indices (8-, 16- and 32-bit); POSITION and NORMAL as floats
// or as KHR_mesh_quantization's integers (normals are made from the triangles when
// missing); buffers inside a GLB, as data: URIs, or beside a .gltf. Materials, textures,
// skins, morph targets and cameras are not read.

// Where a file's external buffers may be read from: only files inside `folder` itself or
// below it, named by relative URIs without "..", without a scheme and not absolute.
// An empty folder allows none (bytes handed over directly).
struct AvatarFileFolder {
    std::string folder;
};

// Reads the avatar of the given gender from the bytes of a .glb or .gltf file.
// False, with a one-line reason in `error`, for bytes that are not glTF 2.0, are cut
// short, have indices past their vertices, accessors or views past the end of their
// buffers, buffers that cannot be read, positions that are not finite numbers, or that
// need an extension the viewer does not read; `out` is then left as it was.
bool ReadAvatarGltf(std::span<const std::uint8_t> bytes, const AvatarFileFolder& folder, AvatarGender gender,
                    AvatarModel& out, std::string& error);

// The built-in avatar as a GLB, made by the build from the procedural avatar
// (tools/avatar-asset) and carried inside the program; empty where the program carries
// none (the web page fetches it beside the module).
std::span<const std::uint8_t> EmbeddedAvatarGlb(AvatarGender gender);

// What the build knows of the built-in avatar without reading it, as ReadAvatarGltf reads
// it: for each piece of AvatarParts(gender), in its order, the box of its positions (the
// first position, widened by glm::min and glm::max), its vertices and triangles; the
// model's heights; and the size and AvatarFileDigest of the GLB file (every program has
// it, also the web page's, which fetches the file).
struct EmbeddedAvatarPiece {
    float min[3];
    float max[3];
    std::uint32_t vertices;
    std::uint32_t triangles;
};
struct EmbeddedAvatarOutline {
    float headTop = 0.0f;
    float lowestY = 0.0f;
    std::span<const EmbeddedAvatarPiece> pieces;
    std::size_t fileSize = 0;
    std::uint64_t fileDigest = 0;
};
EmbeddedAvatarOutline EmbeddedAvatarOutlineOf(AvatarGender gender);

// A digest of a file's bytes (64-bit FNV-1a), to know the built-in avatar's file again.
std::uint64_t AvatarFileDigest(std::span<const std::uint8_t> bytes);

}  // namespace Zephron
