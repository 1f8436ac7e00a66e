#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarAsset.h"
#include "scenes/avatar/AvatarGeometry.h"

using namespace Zephron;

namespace {

// Compares bits, not values: 0.0 and -0.0 differ here though == calls them equal. T must be free
// of padding, whose bytes could differ at random. The check for empty keeps memcmp away from the
// null pointer an empty vector may give.
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Becomes the ending of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string GenderName(const ::testing::TestParamInfo<AvatarGender>& info) {
    return info.param == AvatarGender::Male ? "Male" : "Female";
}

class AvatarAssetOfTheBuild : public ::testing::TestWithParam<AvatarGender> {};

// A small asset: a single piece, a pair (the right one mirrored) and an empty piece,
// for one avatar.
std::vector<std::uint8_t> SmallAsset() {
    // Built on the first call and kept, as the writer is given its address. The bytes are written
    // anew on each call, so a test may damage its own copy.
    static AvatarGeometry geometry = [] {
        AvatarGeometry g;
        g.gender = AvatarGender::Female;
        MeshData tri;
        tri.positions = {{0.1f, 0, 0}, {0.3f, 0, 0}, {0.2f, 0.5f, 0.1f}};
        tri.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        tri.indices = {0, 1, 2};
        g.pieces.push_back({AvatarPart{"Heart_Female", nullptr, false}, tri});
        g.pieces.push_back({AvatarPart{"Rib_1_Female_L", nullptr, false}, tri.Transformed(glm::mat4(2.0f))});
        // The mirrored mesh is complete before push_back runs, so growing the vector cannot
        // disturb the piece it is made from.
        g.pieces.push_back({AvatarPart{"Rib_1_Female_R", nullptr, true}, g.pieces.back().mesh.MirroredX()});
        g.pieces.push_back({AvatarPart{"Empty_Female", nullptr, false}, MeshData{}});
        return g;
    }();
    return WriteAvatarAsset({&geometry});
}

}  // namespace

// What start-ups read is what the procedural builder makes, to the bit.
TEST_P(AvatarAssetOfTheBuild, AgreesWithAFreshBuild) {
    const AvatarGeometry& built = GetAvatarGeometry(GetParam());
    AvatarAssetAvatar loaded;
    std::string error;
    ASSERT_TRUE(ReadAvatarAsset(EmbeddedAvatarAsset(), GetParam(), loaded, error)) << error;
    EXPECT_EQ(loaded.gender, GetParam());
    EXPECT_EQ(loaded.headTop, built.body.HeadTop());
    EXPECT_EQ(loaded.lowestY, built.Bounds().min.y);
    // Ends the test on a mismatch, because the loop uses the built count to index the loaded
    // pieces.
    ASSERT_EQ(loaded.pieces.size(), built.pieces.size());
    for (std::size_t i = 0; i < built.pieces.size(); ++i) {
        SCOPED_TRACE(built.pieces[i].part.name);
        EXPECT_EQ(loaded.pieces[i].name, built.pieces[i].part.name);
        EXPECT_TRUE(SameBytes(loaded.pieces[i].mesh.positions, built.pieces[i].mesh.positions));
        EXPECT_TRUE(SameBytes(loaded.pieces[i].mesh.normals, built.pieces[i].mesh.normals));
        EXPECT_TRUE(SameBytes(loaded.pieces[i].mesh.indices, built.pieces[i].mesh.indices));
    }
}

INSTANTIATE_TEST_SUITE_P(BothGenders, AvatarAssetOfTheBuild,
                         ::testing::Values(AvatarGender::Male, AvatarGender::Female), GenderName);

// The asset file the build leaves and the bytes inside the program are one.
TEST(AvatarAsset, FileOfTheBuildIsTheOneCarriedInside) {
    // Opened at its end, so that tellg gives the size; the read then has to go back to the start.
    std::ifstream in(std::string(ZEPHRON_BINARY_DIR) + "/assets/avatar-meshes.bin", std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size())));
    const auto embedded = EmbeddedAvatarAsset();
    // The sizes must agree before memcmp, which would otherwise read past the shorter of the two.
    ASSERT_EQ(file.size(), embedded.size());
    EXPECT_EQ(std::memcmp(file.data(), embedded.data(), file.size()), 0);
}

TEST(AvatarAsset, ReadsBackWhatWasWrittenWithMirroredAndEmptyPieces) {
    const std::vector<std::uint8_t> bytes = SmallAsset();
    AvatarAssetAvatar loaded;
    std::string error;
    ASSERT_TRUE(ReadAvatarAsset(bytes, AvatarGender::Female, loaded, error)) << error;
    ASSERT_EQ(loaded.pieces.size(), 4u);
    EXPECT_EQ(loaded.pieces[2].name, "Rib_1_Female_R");
    // The right rib must equal the loaded left one mirrored again, bit for bit, in positions and
    // in indices.
    EXPECT_TRUE(SameBytes(loaded.pieces[2].mesh.positions, loaded.pieces[1].mesh.MirroredX().positions));
    EXPECT_TRUE(SameBytes(loaded.pieces[2].mesh.indices, loaded.pieces[1].mesh.MirroredX().indices));
    // An empty piece is kept and not dropped, so the pieces after one would hold their places.
    EXPECT_TRUE(loaded.pieces[3].mesh.IsEmpty());
    EXPECT_FALSE(ReadAvatarAsset(bytes, AvatarGender::Male, loaded, error));
    EXPECT_EQ(error, "the avatar asset has no such avatar");
}

// Damaged bytes are refused with a reason, never read past their end: every cut of a
// small asset, another format, another version, and an index past the vertices.
TEST(AvatarAsset, RefusesDamagedBytes) {
    const std::vector<std::uint8_t> good = SmallAsset();
    AvatarAssetAvatar loaded;
    std::string error;
    // Starts with no bytes at all and ends one byte short of the whole, so even the smallest loss
    // at the end must be noticed.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<std::uint8_t> shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        // Cleared each time, or the reason given for the previous cut could pass for this one.
        error.clear();
        EXPECT_FALSE(ReadAvatarAsset(shorter, AvatarGender::Female, loaded, error)) << "cut at " << cut;
        EXPECT_FALSE(error.empty());
    }
    std::vector<std::uint8_t> bytes = good;
    bytes[0] = 'X';
    EXPECT_FALSE(ReadAvatarAsset(bytes, AvatarGender::Female, loaded, error));
    EXPECT_EQ(error, "not an avatar asset");
    // Back to the good bytes before each new damage, so the error expected next has a single
    // cause.
    bytes = good;
    bytes[4] = static_cast<std::uint8_t>(AVATAR_ASSET_VERSION + 1);
    EXPECT_FALSE(ReadAvatarAsset(bytes, AvatarGender::Female, loaded, error));
    EXPECT_EQ(error, "an avatar asset of another version");
    // The first piece's last index (two bytes wide) names a vertex it does not have.
    const std::size_t firstPieceEnd = 12 + 13 + 2 + 12 + 1 + 4 + 4 + 1 + 2 * 3 * 12 + 3 * 2;
    bytes = good;
    // The sum above comes to 127, so this is byte 125, the first of the last index's two bytes.
    // The triangle has the vertices 0 to 2 and its last index was 2; with the 9 it points past
    // them.
    bytes[firstPieceEnd - 2] = 9;
    EXPECT_FALSE(ReadAvatarAsset(bytes, AvatarGender::Female, loaded, error));
    EXPECT_EQ(error, "the piece Heart_Female names a vertex it does not have");
}

// The viewer's scenes take their meshes, the camera anchors included, from the asset:
// loading them and running a while builds no avatar.
TEST(AvatarAsset, ViewerScenesBuildNoAvatar) {
    const std::size_t before = AvatarGeometryBuildCount();
    RegisterBuiltinScenes();
    for (int scene : {VIEWER_SCENE, AR_SCENE, VIEWER_SCENE}) {
        Engine::SceneManager::LoadNow(scene);
        Engine::World::Current().Run(30, 1.0f / 60.0f);
    }
    EXPECT_EQ(AvatarGeometryBuildCount(), before);
}
