// Feeds random files to the avatar's glTF reader, as bytes a host hands over: every
// file is either read into meshes that hold what the viewer needs (one piece per
// structure, whole triangles, indices inside their vertices, finite positions, a normal
// per vertex, no more than the reader allows for the file's size) or refused with a reason
// of bounded length. The first byte chooses the avatar. Seeded with the built-in avatar's
// files and the tests' fixtures (fuzz/run.sh).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "scenes/avatar/AvatarGltf.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// A piece's mesh holds what the viewer needs (left out of the coverage: it checks, it
// does not read the file).
void CheckMesh(const Zephron::MeshData& m) {
    Check(m.indices.size() % 3 == 0);
    Check(m.normals.size() == m.positions.size());
    bool inside = true, finite = true;
    for (std::uint32_t i : m.indices) inside &= i < m.positions.size();
    for (const glm::vec3& p : m.positions) finite &= std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    for (const glm::vec3& n : m.normals) finite &= std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z);
    Check(inside && finite);
}

std::size_t PieceCount(Zephron::AvatarGender gender) {
    static const std::size_t male = Zephron::AvatarParts(Zephron::AvatarGender::Male).size();
    static const std::size_t female = Zephron::AvatarParts(Zephron::AvatarGender::Female).size();
    return gender == Zephron::AvatarGender::Female ? female : male;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto gender = size > 0 && (bytes[0] & 1) ? Zephron::AvatarGender::Female : Zephron::AvatarGender::Male;
    Zephron::AvatarModel model;
    std::string error;
    if (!Zephron::ReadAvatarGltf(std::span<const std::uint8_t>(bytes, size), {}, gender, model, error)) {
        Check(!error.empty() && error.size() < 4096);
        Check(model.pieces.empty());
        return 0;
    }
    Check(error.empty());
    Check(model.pieces.size() == PieceCount(gender));
    std::size_t present = 0;
    for (const Zephron::AvatarModel::Piece& piece : model.pieces) {
        present += piece.present ? 1 : 0;
        Check(piece.present || piece.mesh.positions.empty());
        CheckMesh(piece.mesh);
    }
    Check(present + model.missing.size() == model.pieces.size());
    Check(std::isfinite(model.headTop) && std::isfinite(model.lowestY));
    // What the meshes hold grows no faster than the file: at most 64 times its bytes
    // (64 MB for any smaller file), as the reader allows.
    std::size_t held = 0;
    for (const Zephron::AvatarModel::Piece& piece : model.pieces)
        held += (piece.mesh.positions.size() + piece.mesh.normals.size()) * sizeof(glm::vec3) +
                piece.mesh.indices.size() * sizeof(std::uint32_t);
    Check(held <= std::max<std::size_t>(std::size_t(64) << 20, size * 64));
    return 0;
}
