// The built-in female avatar is read when first wanted: the outline the build gives of
// both avatars is what reading them gives, to the bit; a viewer's scene loads without
// reading the female avatar, and what it reads later is what a read at once gives.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarGltf.h"
#include "scenes/avatar/AvatarSource.h"

using namespace Zephron;

namespace {

// Equality of bit patterns is stricter than float equality: 0.0f and -0.0f compare equal as floats
// but differ here, so an outline that is merely close or equal in value does not pass.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

class BuiltinAvatarOutline : public ::testing::TestWithParam<AvatarGender> {};

// Reads the whole avatar and works out each piece's box and counts from its vertices, then holds
// them against the outline, which is obtained without the model. Pieces are matched by index, so
// the outline must keep the order in which the reader gives them.
TEST_P(BuiltinAvatarOutline, IsWhatReadingTheFileGives) {
    AvatarModel model;
    std::string error;
    ASSERT_TRUE(ReadAvatarGltf(EmbeddedAvatarGlb(GetParam()), {}, GetParam(), model, error)) << error;
    const EmbeddedAvatarOutline outline = EmbeddedAvatarOutlineOf(GetParam());
    // The loop below indexes the outline with the model's piece numbers, so a difference in count
    // has to end the test here.
    ASSERT_EQ(outline.pieces.size(), model.pieces.size());
    EXPECT_EQ(Bits(outline.headTop), Bits(model.headTop));
    EXPECT_EQ(Bits(outline.lowestY), Bits(model.lowestY));
    for (std::size_t i = 0; i < model.pieces.size(); ++i) {
        const MeshData& mesh = model.pieces[i].mesh;
        const EmbeddedAvatarPiece& piece = outline.pieces[i];
        ASSERT_FALSE(mesh.positions.empty()) << i;
        // The box starts at the first vertex, not at zero, which would pull the origin in: heights
        // of 1.2 and 1.5 would then give a minimum of 0 instead of 1.2. This is also why an empty
        // piece must stop the test first, as front() needs an element.
        glm::vec3 lo = mesh.positions.front(), hi = lo;
        for (const glm::vec3& p : mesh.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Bits(piece.min[c]), Bits(lo[c])) << i;
            EXPECT_EQ(Bits(piece.max[c]), Bits(hi[c])) << i;
        }
        EXPECT_EQ(piece.vertices, mesh.positions.size()) << i;
        EXPECT_EQ(piece.triangles, mesh.TriangleCount()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothGenders, BuiltinAvatarOutline, ::testing::Values(AvatarGender::Male, AvatarGender::Female),
                         [](const auto& info) { return info.param == AvatarGender::Female ? "Female" : "Male"; });

TEST(BuiltinFemaleAvatar, IsReadWhenFirstWantedAsItWouldBeAtOnce) {
    const AvatarMeshSet& female = AvatarSource::BuiltinMeshes(AvatarGender::Female);
    ASSERT_FALSE(female.meshes.empty());
    // Reading is not undone within a process, so the test can only show anything while the first
    // female mesh is still unread.
    if (!female.meshes.front()->Later()) GTEST_SKIP() << "another test of this process read the female avatar";
    RegisterBuiltinScenes();
    Engine::SceneManager::LoadNow(VIEWER_SCENE);
    Engine::World::Current().Run(30, 1.0f / 60.0f);
    // These checks must stay ahead of the comparisons below, since asking a mesh for its positions
    // is what makes it read.
    for (const Engine::MeshPtr& mesh : female.meshes) EXPECT_TRUE(mesh->Later()) << mesh->Name();
    EXPECT_FALSE(AvatarSource::BuiltinMeshes(AvatarGender::Male).meshes.front()->Later());

    AvatarModel model;
    std::string error;
    ASSERT_TRUE(ReadAvatarGltf(EmbeddedAvatarGlb(AvatarGender::Female), {}, AvatarGender::Female, model, error));
    ASSERT_EQ(model.pieces.size(), female.meshes.size());
    for (std::size_t i = 0; i < female.meshes.size(); ++i) {
        const Engine::Mesh& mesh = *female.meshes[i];
        // Bounds and version are taken before the first call to Positions(). Taken afterwards,
        // they would be compared with themselves and could not show that reading had changed them.
        // Reading must keep the promised bounds exactly and must not count as a change of the
        // mesh.
        const Engine::Bounds promised = mesh.LocalBounds();
        const std::uint64_t version = mesh.Version();
        EXPECT_EQ(mesh.Positions(), model.pieces[i].mesh.positions) << mesh.Name();
        EXPECT_EQ(mesh.Normals(), model.pieces[i].mesh.normals) << mesh.Name();
        EXPECT_EQ(mesh.Indices(), model.pieces[i].mesh.indices) << mesh.Name();
        EXPECT_EQ(mesh.LocalBounds(), promised) << mesh.Name();
        EXPECT_EQ(mesh.Version(), version) << mesh.Name();
    }
}

// The built-in female avatar's own file handed over as bytes (as the web page does with
// the file it fetches) is read when first wanted too, to the same meshes; any other file,
// the male one among them, is read at once.
TEST(BuiltinFemaleAvatar, ItsFileHandedOverIsReadWhenFirstWanted) {
    const std::span<const std::uint8_t> female = EmbeddedAvatarGlb(AvatarGender::Female);
    ASSERT_FALSE(female.empty());
    const EmbeddedAvatarOutline outline = EmbeddedAvatarOutlineOf(AvatarGender::Female);
    // The outline carries the size and digest of the embedded file, so both have to be made anew
    // whenever that file changes.
    EXPECT_EQ(outline.fileSize, female.size());
    EXPECT_EQ(outline.fileDigest, AvatarFileDigest(female));

    // The capture has to exist before UseBytes runs, so that a message logged while the bytes are
    // taken over is seen by the check after it.
    Engine::LogCapture log;
    ASSERT_TRUE(AvatarSource::UseBytes(AvatarGender::Female, female, "the page's file"));
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_TRUE(AvatarSource::FromHost(AvatarGender::Female));
    // This reference is used only until UseBytes is called again for the female avatar; after that
    // the set is fetched anew.
    const AvatarMeshSet& set = AvatarSource::Meshes(AvatarGender::Female);
    ASSERT_EQ(set.meshes.size(), outline.pieces.size());
    for (const Engine::MeshPtr& mesh : set.meshes) EXPECT_TRUE(mesh->Later()) << mesh->Name();
    AvatarModel model;
    std::string error;
    ASSERT_TRUE(ReadAvatarGltf(female, {}, AvatarGender::Female, model, error)) << error;
    for (std::size_t i = 0; i < set.meshes.size(); ++i) {
        EXPECT_EQ(set.meshes[i]->Positions(), model.pieces[i].mesh.positions) << set.meshes[i]->Name();
        EXPECT_EQ(set.meshes[i]->Indices(), model.pieces[i].mesh.indices) << set.meshes[i]->Name();
    }

    // One letter of the file's writer changed: not the built-in file, read at once.
    std::vector<std::uint8_t> other(female.begin(), female.end());
    const std::string writer = "zephron_avatar_asset";
    const auto at = std::search(other.begin(), other.end(), writer.begin(), writer.end());
    // The write below goes through this iterator, and end() must not be written to. Replacing one
    // letter keeps the length, so the file still reads as a valid avatar and its size equals the
    // built-in one; only the content tells them apart.
    ASSERT_NE(at, other.end());
    *at = 'Z';
    ASSERT_TRUE(AvatarSource::UseBytes(AvatarGender::Female, other, "another file"));
    EXPECT_FALSE(AvatarSource::Meshes(AvatarGender::Female).meshes.front()->Later());
    ASSERT_TRUE(AvatarSource::UseBytes(AvatarGender::Male, EmbeddedAvatarGlb(AvatarGender::Male), "the male file"));
    EXPECT_FALSE(AvatarSource::Meshes(AvatarGender::Male).meshes.front()->Later());
}

}  // namespace
