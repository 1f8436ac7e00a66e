/*
 * Checks the generated avatar meshes as pure geometry, without a scene or renderer. The
 * parameterised suite holds both bodies to the same rules: sound closed meshes, the right height,
 * organs in their places, mirrored pairs and a full set of parts. Two further tests compare the
 * male with the female body and a cached result with a fresh build. The checks share one frame of
 * reference: the soles are at y = 0, +x is the body's left and -z its front. GetAvatarGeometry
 * hands out one cached object per gender, which the tests only read.
 */
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "scenes/avatar/AvatarGeometry.h"

using namespace Zephron;

namespace {

// Returns a reference to the cached geometry, so repeated calls, even inside a loop, neither
// rebuild nor copy it.
const AvatarGeometry& Male() { return GetAvatarGeometry(AvatarGender::Male); }
const AvatarGeometry& Female() { return GetAvatarGeometry(AvatarGender::Female); }

class BothGenders : public ::testing::TestWithParam<AvatarGender> {
protected:
    const AvatarGeometry& Geo() const { return GetAvatarGeometry(GetParam()); }
};

std::string GenderName(const ::testing::TestParamInfo<AvatarGender>& info) {
    return info.param == AvatarGender::Male ? "Male" : "Female";
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Picks out the bones that the inside-the-skin test passes over. They still have to lie within the
// skin's bounding box.
bool IsHandBone(const std::string& name) {
    return StartsWith(name, "Carpal_") || StartsWith(name, "Metacarpal_") || StartsWith(name, "Finger_");
}

}  // namespace

TEST_P(BothGenders, StaysWithinTheTriangleBudget) {
    RecordProperty("triangles", static_cast<int>(Geo().TriangleCount()));
    EXPECT_LT(Geo().TriangleCount(), 80000u);
    EXPECT_GT(Geo().TriangleCount(), 20000u);  // enough to read as a body
}

TEST_P(BothGenders, EveryPieceIsAValidMeshWithUnitNormals) {
    for (const auto& piece : Geo().pieces) {
        SCOPED_TRACE(piece.part.name);
        const MeshData& m = piece.mesh;
        ASSERT_FALSE(m.IsEmpty());
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Fatal, because an index past the end would make the position and normal lookups of other
        // checks read out of bounds.
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            ASSERT_TRUE(std::isfinite(m.positions[i].x) && std::isfinite(m.positions[i].y) &&
                        std::isfinite(m.positions[i].z));
            ASSERT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-3f);
        }
    }
}

// Edges are compared by vertex index, not by position, so a seam of doubled vertices counts as
// open even where it looks closed.
TEST_P(BothGenders, EveryPieceIsAClosedShellFacingOutwards) {
    for (const auto& piece : Geo().pieces) {
        SCOPED_TRACE(piece.part.name);
        const MeshData& m = piece.mesh;
        // Closed and consistently wound: each directed edge is matched by its reverse.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                // The modulo leads from the third corner back to the first, which gives the
                // triangle's closing edge.
                const std::uint32_t a = m.indices[t + k], b = m.indices[t + (k + 1) % 3];
                // Both directions share one entry under the smaller index. Edge 3 to 7 adds one
                // and 7 to 3 takes one away, so two neighbours wound alike leave 0, while a border
                // edge leaves 1 or -1. An edge from a vertex to itself is ignored.
                if (a < b) ++edges[{a, b}];
                else if (b < a) --edges[{b, a}];
            }
        int open = 0;
        for (const auto& e : edges) open += e.second != 0;
        EXPECT_EQ(open, 0);
        // A shell turned inside out also passes the edge check; only the sign of its volume gives
        // it away.
        EXPECT_GT(m.SignedVolume(), 0.0f);
        // The winding agrees with the normals (thin muscle sheets have edge-on rims).
        std::size_t agree = 0;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                            c = m.positions[m.indices[t + 2]];
            // The sum needs no normalising, since only the sign of the dot product is used.
            const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            // A triangle without area has a zero cross product and so counts as not agreeing.
            if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) ++agree;
        }
        EXPECT_GE(static_cast<double>(agree), 0.9 * static_cast<double>(m.TriangleCount()));
    }
}

TEST_P(BothGenders, StandsAtTheRightHeightWithTheSolesAtZero) {
    const Box3 skin = Geo().Find(GetParam() == AvatarGender::Male ? "Skin" : "Skin_Female")->mesh.Bounds();
    const float height = GetParam() == AvatarGender::Male ? 1.75f : 1.65f;
    EXPECT_NEAR(skin.min.y, 0.0f, 0.01f);
    EXPECT_NEAR(skin.max.y, height, 0.01f);
    // Arms hang at the sides: the body is much taller than wide, and faces -z
    // (the toes reach further forwards than the heels reach back).
    EXPECT_LT(skin.Size().x, 0.5f * height);
    // With heels reaching back to z = 0.10, the toes must reach beyond z = -0.12.
    EXPECT_LT(skin.min.z, -1.2f * skin.max.z);
    // Every piece lies within the skin's box.
    for (const auto& piece : Geo().pieces) {
        SCOPED_TRACE(piece.part.name);
        const Box3 b = piece.mesh.Bounds();
        // Two opposite corners are enough for boxes aligned to the axes. The 0.005 is slack for
        // pieces that touch the box.
        EXPECT_TRUE(skin.Contains(b.min, 0.005f) && skin.Contains(b.max, 0.005f));
    }
}

TEST_P(BothGenders, OrgansBonesAndMusclesLieInsideTheSkin) {
    // The field is made from the body shape, so the test measures against the surface itself and
    // not against the skin's triangles.
    const DistanceField skin = MakeSkinField(Geo().body);
    for (const auto& piece : Geo().pieces) {
        const AvatarLayerType layer = piece.part.info->layer;
        if (layer == AvatarLayerType::Skin || IsHandBone(piece.part.name)) continue;
        SCOPED_TRACE(piece.part.name);
        std::size_t inside = 0;
        for (const auto& p : piece.mesh.positions) inside += skin.Inside(p, 0.002f);
        const double share = static_cast<double>(inside) / static_cast<double>(piece.mesh.VertexCount());
        // Comparing with exactly 1.0 works because a count divided by itself is exact. Bones and
        // muscles may have 3 vertices in 100 outside.
        if (layer == AvatarLayerType::Organ) EXPECT_EQ(share, 1.0);
        else EXPECT_GE(share, 0.97);
    }
}

TEST_P(BothGenders, OrgansSitWhereTheyBelong) {
    const AvatarGeometry& g = Geo();
    // The gender goes before the side, so the left lung is "Lung_Female_L" on the female body.
    const std::string f = GetParam() == AvatarGender::Female ? "_Female" : "";
    auto center = [&](const std::string& name) {
        const auto* p = g.Find(name);
        // A fatal assertion cannot be used in a lambda that returns a value. A missing piece is
        // reported by name and the origin stands in for its centre, so the remaining checks still
        // run.
        EXPECT_NE(p, nullptr) << name;
        return p ? p->mesh.Bounds().Center() : glm::vec3(0.0f);
    };
    const float h = g.body.height;
    // Top to bottom: brain, thyroid, heart, liver/stomach, kidneys, bladder.
    EXPECT_GT(center("Brain" + f).y, 0.88f * h);
    EXPECT_GT(center("Thyroid" + f).y, center("Heart" + f).y);
    EXPECT_GT(center("Heart" + f).y, center("Stomach" + f).y);
    EXPECT_GT(center("Liver" + f).y, center("Bladder" + f).y);
    EXPECT_GT(center("Kidney" + f + "_L").y, center("Bladder" + f).y);
    // The liver on the body's right, the stomach on its left, the heart left of centre.
    EXPECT_LT(center("Liver" + f).x, 0.0f);
    EXPECT_GT(center("Stomach" + f).x, 0.0f);
    EXPECT_GT(center("Heart" + f).x, 0.0f);
    // Kidneys at the back, the bladder at the front.
    EXPECT_GT(center("Kidney" + f + "_L").z, 0.02f);
    EXPECT_LT(center("Bladder" + f).z, 0.0f);
    EXPECT_GT(center("Lung" + f + "_L").x, 0.03f);
    EXPECT_LT(center("Lung" + f + "_R").x, -0.03f);
}

TEST_P(BothGenders, PairsAreMirrorImages) {
    const AvatarGeometry& g = Geo();
    int pairs = 0;
    // Relies on the right piece directly following its left one. Writing i + 1 on the left side
    // keeps the unsigned bound from wrapping round when the list is empty.
    for (std::size_t i = 0; i + 1 < g.pieces.size(); ++i) {
        const auto& left = g.pieces[i];
        const auto& right = g.pieces[i + 1];
        // Passes over single pieces and the right halves, so each pair is visited once, from its
        // left piece.
        if (left.part.info->side != AvatarSide::Pair || left.part.right) continue;
        SCOPED_TRACE(left.part.name);
        ASSERT_TRUE(right.part.right);
        // Both halves must point to the same table row, not merely to equal ones.
        ASSERT_EQ(right.part.info, left.part.info);
        ASSERT_EQ(left.mesh.VertexCount(), right.mesh.VertexCount());
        ASSERT_EQ(left.mesh.TriangleCount(), right.mesh.TriangleCount());
        for (std::size_t v = 0; v < left.mesh.VertexCount(); ++v) {
            const glm::vec3 a = left.mesh.positions[v], b = right.mesh.positions[v];
            // Vertex v of one side is compared with vertex v of the other, so mirroring has to
            // keep the vertex order.
            ASSERT_FLOAT_EQ(a.x, -b.x);
            ASSERT_FLOAT_EQ(a.y, b.y);
            ASSERT_FLOAT_EQ(a.z, b.z);
        }
        // The left piece lies on the body's left (+x).
        EXPECT_GT(left.mesh.Centroid().x, 0.0f);
        ++pairs;
    }
    // Guards against a loop that passes because it found no pairs at all.
    EXPECT_GT(pairs, 50);
}

TEST_P(BothGenders, HasEveryLayerAndOrgan) {
    std::map<AvatarLayerType, int> layers;
    std::map<AvatarBodyPart, int> parts;
    for (const auto& piece : Geo().pieces) {
        ++layers[piece.part.info->layer];
        ++parts[piece.part.info->bodyPart];
    }
    EXPECT_EQ(layers[AvatarLayerType::Skin], 1);
    EXPECT_GE(layers[AvatarLayerType::Muscular_Superficial], 30);
    EXPECT_GE(layers[AvatarLayerType::Muscular_Intermediate], 15);
    EXPECT_GE(layers[AvatarLayerType::Muscular_Deep], 15);
    EXPECT_GE(layers[AvatarLayerType::Skeletal], 80);
    const bool male = GetParam() == AvatarGender::Male;
    // Walks the enum by number, so every value between brain and prostate has to be an organ. A
    // body part inserted there is expected once per body.
    for (int p = static_cast<int>(AvatarBodyPart::brain); p <= static_cast<int>(AvatarBodyPart::prostate); ++p) {
        const auto part = static_cast<AvatarBodyPart>(p);
        const int expected = part == AvatarBodyPart::lungs || part == AvatarBodyPart::kidneys ? 2
                             : part == AvatarBodyPart::prostate                               ? (male ? 1 : 0)
                                                                                               : 1;
        // Looking up an absent body part in the map yields 0, which is what the female body needs
        // for the prostate.
        EXPECT_EQ(parts[part], expected) << "body part " << p;
    }
    EXPECT_EQ(parts[AvatarBodyPart::skin], 1);
    EXPECT_GE(parts[AvatarBodyPart::joints], 13);
    EXPECT_GE(parts[AvatarBodyPart::bones], 80);
}

INSTANTIATE_TEST_SUITE_P(Avatar, BothGenders, ::testing::Values(AvatarGender::Male, AvatarGender::Female), GenderName);

TEST(AvatarGeometry, FemaleBodyIsShorterWithWiderHipsAndBreasts) {
    const BodyShape m = Male().body, f = Female().body;
    EXPECT_NEAR(m.HeadTop(), 1.75f, 1e-4f);
    EXPECT_NEAR(f.HeadTop(), 1.65f, 1e-4f);
    // Hip-to-shoulder proportions.
    const DistanceField ms = MakeSkinField(m), fs = MakeSkinField(f);
    auto halfWidth = [](const DistanceField& field, float y) {
        // Measures from near the body's middle out to +x, which gives half the width at height y.
        return field.SurfaceAlong(glm::vec3(0.0f, y, 0.005f), glm::vec3(1, 0, 0), 0.3f);
    };
    // Heights are multiplied by the body's scale, so both bodies are cut at matching levels, and
    // the quotient cancels their size. A male ratio of 1.1 would require more than 1.21 from the
    // female.
    const float mRatio = halfWidth(ms, 0.91f * m.scale) / halfWidth(ms, 1.05f * m.scale);
    const float fRatio = halfWidth(fs, 0.91f * f.scale) / halfWidth(fs, 1.05f * f.scale);
    EXPECT_GT(fRatio, mRatio * 1.1f);
    // Breasts: the front of the chest stands out further on the female body.
    auto front = [](const DistanceField& field, const BodyShape& b) {
        // Starts beside the midline, at x = 0.072 times the scale, and goes forwards. Dividing by
        // the scale makes the two depths comparable.
        return field.SurfaceAlong(glm::vec3(0.072f * b.scale, 1.25f * b.scale, 0.0f), glm::vec3(0, 0, -1), 0.3f) /
               b.scale;
    };
    EXPECT_GT(front(fs, f), front(ms, m) + 0.02f);
}

TEST(AvatarGeometry, IsMadeOncePerGenderAndIsRepeatable) {
    EXPECT_EQ(&GetAvatarGeometry(AvatarGender::Male), &GetAvatarGeometry(AvatarGender::Male));
    // Calls the builder directly, past the cache, so the pieces really are computed a second time.
    const AvatarGeometry again = BuildAvatarGeometry(AvatarGender::Female);
    ASSERT_EQ(again.pieces.size(), Female().pieces.size());
    for (std::size_t i = 0; i < again.pieces.size(); ++i) {
        EXPECT_EQ(again.pieces[i].part.name, Female().pieces[i].part.name);
        // Positions are compared without tolerance: the build has to give identical floats each
        // time.
        EXPECT_EQ(again.pieces[i].mesh.positions, Female().pieces[i].mesh.positions);
    }
}
