/*
 * Generates the mesh of every piece of an avatar from its body shape and gives lookups and totals
 * over the result. BuildAvatarGeometry does the work and counts its runs; GetAvatarGeometry keeps
 * one result per gender behind a once-flag, so later callers and other threads get the same
 * object.
 */
#include "scenes/avatar/AvatarGeometry.h"

#include <atomic>
#include <mutex>

namespace Zephron {

const AvatarPieceGeometry* AvatarGeometry::Find(const std::string& objectName) const {
    for (const auto& p : pieces)
        if (p.part.name == objectName) return &p;
    return nullptr;
}

std::size_t AvatarGeometry::TriangleCount() const {
    std::size_t n = 0;
    for (const auto& p : pieces) n += p.mesh.TriangleCount();
    return n;
}

Box3 AvatarGeometry::Bounds() const {
    Box3 b;
    for (const auto& p : pieces) b.Add(p.mesh.Bounds());
    return b;
}

namespace {
std::atomic<std::size_t> s_BuildCount{0};
}  // namespace

std::size_t AvatarGeometryBuildCount() { return s_BuildCount.load(); }

AvatarGeometry BuildAvatarGeometry(AvatarGender gender) {
    ++s_BuildCount;
    AvatarGeometry g;
    g.gender = gender;
    g.body = MakeBodyShape(gender);
    const DistanceField skin = MakeSkinField(g.body, true);
    // The male muscles reuse the skin field; the female ones get a field of their own.
    const DistanceField muscleBase = gender == AvatarGender::Female ? MakeSkinField(g.body, false) : skin;
    const PieceContext context{g.body, skin, muscleBase};
    for (const AvatarPart& part : AvatarParts(gender)) {
        if (part.right) {
            // The mirror image of the left piece built just before.
            const AvatarPieceGeometry& left = g.pieces.back();
            // The mirrored mesh is complete before the vector grows, so the reference to the left
            // piece is still valid when read.
            g.pieces.push_back({part, left.mesh.MirroredX()});
            continue;
        }
        // A row without a builder still adds an empty mesh, which keeps piece i in step with part
        // i.
        g.pieces.push_back({part, part.info->build ? part.info->build(context) : MeshData{}});
    }
    return g;
}

const AvatarGeometry& GetAvatarGeometry(AvatarGender gender) {
    static std::once_flag onceMale, onceFemale;
    static AvatarGeometry male, female;
    if (gender == AvatarGender::Female) {
        std::call_once(onceFemale, [] { female = BuildAvatarGeometry(AvatarGender::Female); });
        return female;
    }
    std::call_once(onceMale, [] { male = BuildAvatarGeometry(AvatarGender::Male); });
    return male;
}

}  // namespace Zephron
