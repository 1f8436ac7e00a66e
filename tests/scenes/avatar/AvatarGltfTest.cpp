// The avatar as glTF 2.0: the built-in avatar's files against the procedural builder,
// the export read back, the small hand-made files of tests/scenes/avatar/fixtures
// (transforms, primitives, indices, quantized attributes, external buffers, naming), and
// broken files, each refused with one error line while the built-in avatar stays.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarBuilder.h"
#include "scenes/avatar/AvatarExport.h"
#include "scenes/avatar/AvatarFile.h"
#include "scenes/avatar/AvatarGeometry.h"
#include "scenes/avatar/AvatarGltf.h"
#include "scenes/avatar/AvatarSource.h"

using namespace Zephron;
namespace fs = std::filesystem;

namespace {

// Checks reading, writing and refusing avatar files by comparing the meshes that come back with
// known ones. The helpers load a file into an AvatarModel, find a piece by its structure's name
// and bring triangles into an order in which two meshes can be compared. Reader tests work on the
// model directly. Tests of AvatarSource go one level up: they choose a file for the current world,
// capture the log and look at which meshes the viewer then gets. Edited copies of the fixtures go
// into a folder of the running test, so the fixtures themselves stay as they are.
const fs::path FIXTURES = fs::path(ZEPHRON_SOURCE_DIR) / "tests/scenes/avatar/fixtures";

// Supplies the last part of a parameterized test's name, which gtest limits to letters, digits and
// underscores. TestDir uses that name for its folder.
std::string GenderName(const ::testing::TestParamInfo<AvatarGender>& info) {
    return info.param == AvatarGender::Male ? "Male" : "Female";
}

// A failed read is recorded as a test failure, but the function still returns, so the caller goes
// on with whatever bytes it got.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ReadAvatarFile(path.string(), bytes, error)) << path << ": " << error;
    return bytes;
}

// Copies the bytes unchanged, zero bytes included, so it serves for a binary GLB as well as for
// JSON.
std::string ReadText(const fs::path& path) {
    const std::vector<std::uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Binary mode keeps line ends and zero bytes as given. The stream closes on return, so the file is
// complete before anyone reads it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A folder of the running test's own.
fs::path TestDir() {
    // Parameterized names contain slashes, so the folder can be several levels deep, such as
    // BothGenders/BuiltinAvatarFile.ExportReadsBackToTheSameMeshes/Male. This is why
    // create_directories is used below.
    const fs::path d = fs::path(ZEPHRON_BINARY_DIR) / "test-avatar-gltf" /
                       (std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run left, so an old file cannot make a check pass. A second call
    // within one test would also delete what that test has written, so call it once.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

AvatarModel Read(const fs::path& path, AvatarGender gender = AvatarGender::Male) {
    AvatarModel model;
    std::string error;
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Passes the file's own folder, against which a .gltf resolves the buffers it names. A failure
    // is reported here and the model is returned as far as it got.
    EXPECT_TRUE(ReadAvatarGltf(bytes, {FolderOfFile(path.string())}, gender, model, error)) << path << ": " << error;
    return model;
}

// The index of a structure on an avatar.
std::size_t IndexOf(const std::string& structure, AvatarGender gender = AvatarGender::Male) {
    // The position in AvatarParts is also the position in a model's pieces and in
    // AvatarPieceMeshes. The callers rely on these orders being the same.
    const std::vector<AvatarPart> parts = AvatarParts(gender);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (AvatarStructureName(*parts[i].info, parts[i].right) == structure) return i;
    // Marks the test as failed but returns a usable index, so the caller's lookup does not run
    // past the list.
    ADD_FAILURE() << "no structure " << structure;
    return 0;
}

const MeshData& Piece(const AvatarModel& m, const std::string& structure) {
    // Looks the name up for the model's own gender, because the two avatars do not have the same
    // parts.
    return m.pieces[IndexOf(structure, m.gender)].mesh;
}

// Each triangle's corners, turned so the smallest comes first (the winding kept).
std::vector<std::array<std::uint32_t, 3>> Triangles(const std::vector<std::uint32_t>& indices) {
    std::vector<std::array<std::uint32_t, 3>> out;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // (5, 2, 9) turns into (2, 9, 5), never into (2, 5, 9), which would face the other way.
        // Two meshes thus agree whichever corner a triangle starts at, but not if one is turned
        // inside out.
        std::array<std::uint32_t, 3> t{indices[i], indices[i + 1], indices[i + 2]};
        while (t[0] != std::min({t[0], t[1], t[2]})) std::rotate(t.begin(), t.begin() + 1, t.end());
        out.push_back(t);
    }
    // Sorting makes the order of the triangles irrelevant, since a file may store them in another
    // order.
    std::sort(out.begin(), out.end());
    return out;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what) {
    EXPECT_LE(glm::length(a - b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") and (" << b.x
                                             << ", " << b.y << ", " << b.z << ")";
}

// Every triangle faces the way its corners' normals do (cross(b - a, c - a) along them).
void ExpectWindingFollowsNormals(const MeshData& m, const std::string& what) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle with almost no area has no dependable direction, so it is passed over.
        if (glm::length(face) < 1e-9f) continue;
        // The three normals are added because single ones may lean away on a curved surface. The
        // product must be above 0, so normals that add up to zero fail as well.
        EXPECT_GT(glm::dot(face, m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]]), 0.0f)
            << what << " triangle " << i / 3;
    }
}

// The largest of a difference's coordinates.
float Farthest(const glm::vec3& d) { return std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}); }

// Has no state of its own; it only carries the gender. The instantiation further down runs each
// TEST_P of this suite once for the male and once for the female avatar.
class BuiltinAvatarFile : public ::testing::TestWithParam<AvatarGender> {};

}  // namespace

// The built-in files are the procedural avatar: every piece, the same triangles with the
// same winding (the vertices reordered for the vertex cache), each coordinate of a position
// within the quantization's error (1/131070 of the piece's largest extent) and normals
// within 1e-4.
TEST_P(BuiltinAvatarFile, IsTheProceduralAvatarWithinQuantization) {
    const AvatarGeometry& built = GetAvatarGeometry(GetParam());
    AvatarModel model;
    std::string error;
    // No folder is given: a GLB carries its buffer inside, so nothing beside it is needed.
    ASSERT_TRUE(ReadAvatarGltf(EmbeddedAvatarGlb(GetParam()), {}, GetParam(), model, error)) << error;
    EXPECT_TRUE(model.missing.empty());
    EXPECT_TRUE(model.unknown.empty());
    // Compared exactly, although the positions below need only agree within a tolerance.
    EXPECT_EQ(model.headTop, built.body.HeadTop());
    ASSERT_EQ(model.pieces.size(), built.pieces.size());
    for (std::size_t p = 0; p < built.pieces.size(); ++p) {
        const MeshData& want = built.pieces[p].mesh;
        const MeshData& got = model.pieces[p].mesh;
        SCOPED_TRACE(built.pieces[p].part.name);
        ASSERT_TRUE(model.pieces[p].present);
        ASSERT_EQ(got.TriangleCount(), want.TriangleCount());
        // An empty piece has to be present with no triangles, which is checked by now. It has no
        // extent to derive a tolerance from.
        if (want.IsEmpty()) continue;
        const glm::vec3 size = want.Bounds().Size();
        // 131070 is twice 65535, so this is half a step of a 16-bit range across the largest
        // extent. The factor 1.01 and the 1e-6 leave room for float rounding. An extent of 0.5
        // gives about 3.81e-6, then 3.85e-6, and in the end 4.85e-6.
        const float tolerance = std::max({size.x, size.y, size.z}) / 131070.0f * 1.01f + 1e-6f;
        // Each built vertex found among the file's by position and normal (a grid of cells
        // twice the tolerance wide).
        const float cell = 2.0f * tolerance;
        // With cells twice the tolerance wide, a match lies at most one cell away on each axis.
        // For a tolerance of 1, a vertex at 1.9 is in cell 0 and its match at 2.9 in cell 1.
        // Searching the 27 cells around a vertex is therefore enough.
        auto cellOf = [&](const glm::vec3& v) { return glm::ivec3(glm::floor(v / cell)); };
        // Different cells may get the same key. That costs only time, because each candidate is
        // still compared by position and normal.
        auto key = [](const glm::ivec3& c) {
            return (std::int64_t(c.x) * 73856093) ^ (std::int64_t(c.y) * 19349663) ^ (std::int64_t(c.z) * 83492791);
        };
        // A multimap, since many vertices can share a cell, for example two at one position with
        // different normals.
        std::unordered_multimap<std::int64_t, std::uint32_t> grid;
        for (std::uint32_t v = 0; v < got.positions.size(); ++v) grid.emplace(key(cellOf(got.positions[v])), v);
        // ~0u marks a built vertex whose counterpart has not been found. The loops below also use
        // it as their signal to go on searching.
        std::vector<std::uint32_t> map(want.positions.size(), ~0u);
        for (std::uint32_t v = 0; v < want.positions.size(); ++v) {
            const glm::vec3 w = want.positions[v];
            const glm::ivec3 c = cellOf(w);
            for (int dx = -1; dx <= 1 && map[v] == ~0u; ++dx)
                for (int dy = -1; dy <= 1 && map[v] == ~0u; ++dy)
                    for (int dz = -1; dz <= 1 && map[v] == ~0u; ++dz) {
                        auto range = grid.equal_range(key(c + glm::ivec3(dx, dy, dz)));
                        for (auto it = range.first; it != range.second; ++it)
                            if (Farthest(got.positions[it->second] - w) <= tolerance &&
                                glm::length(got.normals[it->second] - want.normals[v]) <= 1e-4f) {
                                // The break leaves only the candidate loop; the three loops around
                                // it stop because map[v] is no longer ~0u.
                                map[v] = it->second;
                                break;
                            }
                    }
        }
        // Vertices no triangle uses are dropped by the file; all others are found.
        std::vector<std::uint32_t> mapped;
        // Goes through the indices and not the vertices, so a vertex that no triangle uses may be
        // absent from the file without failing.
        for (std::uint32_t i : want.indices) {
            if (map[i] == ~0u) {
                // Runs only on the way to a failure: a plain search for the nearest vertex, so the
                // message tells a slightly tight tolerance from a vertex that is really missing.
                float best = 1e9f, bestNormal = 1e9f;
                for (std::uint32_t v = 0; v < got.positions.size(); ++v)
                    if (Farthest(got.positions[v] - want.positions[i]) < best) {
                        best = Farthest(got.positions[v] - want.positions[i]);
                        bestNormal = glm::length(got.normals[v] - want.normals[i]);
                    }
                FAIL() << "the vertex " << i << " is not in the file: the nearest is " << best << " away (tolerance "
                       << tolerance << "), its normal " << bestNormal;
            }
            mapped.push_back(map[i]);
        }
        // The built triangles are now written in the file's vertex numbers, so both lists can be
        // compared directly, winding included.
        EXPECT_EQ(Triangles(mapped), Triangles(got.indices));
    }
}

// Exporting writes the very files carried inside, in both forms; both read back to the
// same meshes, to the bit.
TEST_P(BuiltinAvatarFile, ExportReadsBackToTheSameMeshes) {
    const fs::path dir = TestDir();
    const std::string name = GetParam() == AvatarGender::Male ? "male" : "female";
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(ExportAvatar(GetParam(), (dir / (name + ".glb")).string(), written, error)) << error;
    EXPECT_EQ(written, std::vector<std::string>{(dir / (name + ".glb")).string()});
    ASSERT_TRUE(ExportAvatar(GetParam(), (dir / (name + " avatar.gltf")).string(), written, error)) << error;
    // The list is filled anew by each export, so the .glb from the call before is not in it. The
    // buffer comes first and the .gltf that refers to it second.
    EXPECT_EQ(written, (std::vector<std::string>{(dir / (name + " avatar.bin")).string(),
                                                 (dir / (name + " avatar.gltf")).string()}));
    // The space in the file's name is written as %20 in the reference, while the file on disk
    // keeps its space. Reading the export back below shows that the reader undoes this.
    EXPECT_NE(ReadText(dir / (name + " avatar.gltf")).find("\"uri\":\"" + name + "%20avatar.bin\""), std::string::npos);

    const std::span<const std::uint8_t> embedded = EmbeddedAvatarGlb(GetParam());
    const std::vector<std::uint8_t> glb = ReadBytes(dir / (name + ".glb"));
    ASSERT_EQ(glb.size(), embedded.size());
    EXPECT_EQ(std::memcmp(glb.data(), embedded.data(), glb.size()), 0);
    std::ifstream file(fs::path(ZEPHRON_BINARY_DIR) / "assets" / ("avatar-" + name + ".glb"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. If the file is missing, the vector is empty and the comparison fails.
    const std::vector<std::uint8_t> beside((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(beside == glb) << "the build's file is the one carried inside";

    AvatarModel inside;
    ASSERT_TRUE(ReadAvatarGltf(embedded, {}, GetParam(), inside, error)) << error;
    for (const fs::path& exported : {dir / (name + ".glb"), dir / (name + " avatar.gltf")}) {
        const AvatarModel back = Read(exported, GetParam());
        ASSERT_EQ(back.pieces.size(), inside.pieces.size());
        EXPECT_EQ(back.headTop, inside.headTop);
        for (std::size_t p = 0; p < back.pieces.size(); ++p) {
            const MeshData &a = back.pieces[p].mesh, &b = inside.pieces[p].mesh;
            // Exact comparison without a tolerance: the exported files hold the already quantized
            // meshes, so reading them must not add any further error.
            ASSERT_TRUE(a.positions == b.positions && a.normals == b.normals && a.indices == b.indices) << exported << p;
        }
    }
    // The ending of the name chooses the form, and any other ending is an error with a message of
    // its own.
    EXPECT_FALSE(ExportAvatar(GetParam(), (dir / "avatar.obj").string(), written, error));
    EXPECT_EQ(error, "the file's name must end in .glb or .gltf");
}

INSTANTIATE_TEST_SUITE_P(BothGenders, BuiltinAvatarFile, ::testing::Values(AvatarGender::Male, AvatarGender::Female),
                         GenderName);

// Node transforms: a parent's translation, rotation and scale over a child's translation
// and over a child's matrix; no normals in the file, so they are made from the triangles.
TEST(AvatarGltf, ReadsNodeTransformsInTheViewersSpace) {
    const AvatarModel m = Read(FIXTURES / "transforms.gltf");
    const MeshData& heart = Piece(m, "Heart");
    const MeshData& liver = Piece(m, "Liver");
    // The triangle counts are asserted first, because the loop below indexes three positions of
    // each piece.
    ASSERT_EQ(heart.TriangleCount(), 1u);
    ASSERT_EQ(liver.TriangleCount(), 1u);
    // glTF's (x, y, z) is the viewer's (x, y, -z); the winding turns with it.
    const std::vector<glm::vec3> heartWant = {{0, 1, 2}, {0, 1, 4}, {0, 3, 2}};
    const std::vector<glm::vec3> liverWant = {{6, 1, 0}, {6, 1, 2}, {6, 3, 0}};
    for (int i = 0; i < 3; ++i) {
        ExpectNear(heart.positions[i], heartWant[i], 1e-5f, "heart");
        ExpectNear(liver.positions[i], liverWant[i], 1e-5f, "liver");
    }
    ExpectWindingFollowsNormals(heart, "heart");
    ExpectWindingFollowsNormals(liver, "liver");
    // Negating z mirrors the mesh and would turn its triangles inside out. Swapping the last two
    // corners makes up for it: (0, 1, 2) becomes (0, 2, 1).
    EXPECT_EQ(heart.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    // Every structure except the heart and the liver is reported as missing.
    EXPECT_EQ(m.missing.size(), AvatarParts(AvatarGender::Male).size() - 2);

    // A scale of 0 flattens the meshes: their normals keep a direction.
    std::string flat = ReadText(FIXTURES / "transforms.gltf");
    // The 24 characters run from "scale" through its second number, so only the y scale becomes 0.
    // The search depends on the fixture's exact spacing: if that changes, find gives npos and
    // replace throws.
    flat.replace(flat.find("\"scale\": [\n    2,\n    2,"), 24, "\"scale\": [\n    2,\n    0,");
    const fs::path dir = TestDir();
    WriteText(dir / "flat.gltf", flat);
    const AvatarModel flattened = Read(dir / "flat.gltf");
    // A flattened triangle can have a zero cross product, and dividing by its length would give
    // NaN. The normals made from the triangles have to stay finite all the same.
    for (const glm::vec3& n : Piece(flattened, "Heart").normals)
        EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
}

// Several primitives of one mesh add up: 8-, 16- and 32-bit indices, a strip without
// indices; points are counted and left out; two nodes use the mesh, each where it stands.
TEST(AvatarGltf, ReadsEveryKindOfTrianglePrimitive) {
    const AvatarModel m = Read(FIXTURES / "primitives.gltf");
    const MeshData& stomach = Piece(m, "Stomach");
    const MeshData& bowels = Piece(m, "Bowels");
    EXPECT_EQ(stomach.TriangleCount(), 6u);
    EXPECT_EQ(bowels.TriangleCount(), 6u);
    EXPECT_EQ(m.otherPrimitives, 2u);
    ExpectWindingFollowsNormals(stomach, "stomach");
    ASSERT_EQ(stomach.positions.size(), bowels.positions.size());
    for (std::size_t i = 0; i < stomach.positions.size(); ++i) {
        // Both nodes use one mesh, so the pieces differ only by the nodes' places. An offset of -2
        // in the viewer's z is +2 in the file's.
        ExpectNear(bowels.positions[i], stomach.positions[i] + glm::vec3(0, 0, -2), 1e-6f, "bowels");
        ExpectNear(stomach.normals[i], {0, 0, -1}, 1e-6f, "normal");
    }
    // The strip's second triangle keeps the strip's winding.
    const std::vector<std::uint32_t> strip(stomach.indices.end() - 6, stomach.indices.end());
    // The strip adds the vertices 12 to 15 at the end. Its triangles are (12, 13, 14) and, turned
    // because it is the second, (14, 13, 15). Swapping the last two corners for the viewer's space
    // gives (12, 14, 13) and (14, 15, 13). Without the turn the second one would face backwards.
    EXPECT_EQ(strip, (std::vector<std::uint32_t>{12, 14, 13, 14, 15, 13}));
}

// 16-bit normalised and 8-bit positions under their node's scale, 8-bit normals, in a GLB.
TEST(AvatarGltf, ReadsQuantizedAttributesInAGlb) {
    const AvatarModel m = Read(FIXTURES / "quantized.glb");
    const MeshData& brain = Piece(m, "Brain");
    const MeshData& heart = Piece(m, "Heart");
    ASSERT_EQ(brain.positions.size(), 3u);
    ASSERT_EQ(heart.positions.size(), 3u);
    // The expected places are after the node's scale and translation, so they also show that the
    // stored integers were converted before the transform was applied.
    const std::vector<glm::vec3> brainWant = {{0, 1.5f, 0}, {0.5f, 1.5f, 0}, {0, 2, 0}};
    const std::vector<glm::vec3> heartWant = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}};
    for (int i = 0; i < 3; ++i) {
        ExpectNear(brain.positions[i], brainWant[i], 1e-6f, "brain");
        ExpectNear(brain.normals[i], {0, 0, -1}, 1e-6f, "brain normal");
        ExpectNear(heart.positions[i], heartWant[i], 1e-6f, "heart");
    }
    ExpectWindingFollowsNormals(brain, "brain");
    // The brain's highest corner is at y = 2 and the lowest corners of the heart are at y = 0, so
    // both values come from positions that are already transformed.
    EXPECT_FLOAT_EQ(m.headTop, 2.0f);
    EXPECT_FLOAT_EQ(m.lowestY, 0.0f);
}

// A .gltf's buffer in a file beside it.
TEST(AvatarGltf, ReadsAnExternalBufferBesideTheFile) {
    const AvatarModel m = Read(FIXTURES / "external.gltf");
    EXPECT_EQ(Piece(m, "Liver").TriangleCount(), 1u);
    EXPECT_EQ(m.missing.size(), AvatarParts(AvatarGender::Male).size() - 1);
}

// The naming rule: the extras' structure, a mesh's name for a node without one, a mesh
// under a node that names a structure, a named node without a mesh (an empty structure),
// and a mesh that names none (unknown). The female avatar has no prostate.
TEST(AvatarGltf, MatchesNodesToStructuresByTheNamingRule) {
    const AvatarModel m = Read(FIXTURES / "naming.gltf");
    EXPECT_EQ(Piece(m, "Brain").TriangleCount(), 1u);
    EXPECT_EQ(Piece(m, "Pancreas").TriangleCount(), 1u);
    EXPECT_EQ(Piece(m, "Kidney_L").TriangleCount(), 1u);
    // A structure that is present but empty differs from a missing one: the file names it, so it
    // does not appear in missing.
    EXPECT_TRUE(m.pieces[IndexOf("Lung_R")].present);
    EXPECT_TRUE(Piece(m, "Lung_R").IsEmpty());
    EXPECT_EQ(m.unknown, std::vector<std::string>{"Tumour"});
    const std::vector<AvatarPart> parts = AvatarParts(AvatarGender::Male);
    // The four found are Brain, Pancreas, Kidney_L and Lung_R; the last counts although it has no
    // triangles.
    EXPECT_EQ(m.missing.size(), parts.size() - 4);
    EXPECT_EQ(m.missing.front(), "Skin");

    std::string text = ReadText(FIXTURES / "naming.gltf");
    // 8 is the length of "Tumour" with its two quotes. The mesh that named nothing now names a
    // structure that only the male avatar has, so the same file gives different results for the
    // two genders.
    text.replace(text.find("\"Tumour\""), 8, "\"Prostate\"");
    const fs::path dir = TestDir();
    WriteText(dir / "naming.gltf", text);
    EXPECT_TRUE(Read(dir / "naming.gltf", AvatarGender::Male).unknown.empty());
    EXPECT_EQ(Read(dir / "naming.gltf", AvatarGender::Female).unknown, std::vector<std::string>{"Prostate"});
}

// A file that does not fit is refused with one error line, and the built-in avatar stays.
TEST(AvatarSource, RefusesBrokenFilesWithOneErrorLine) {
    const fs::path dir = TestDir();
    const std::string transforms = ReadText(FIXTURES / "transforms.gltf");
    const std::string external = ReadText(FIXTURES / "external.gltf");
    const std::string glb = ReadText(FIXTURES / "quantized.glb");
    // Lets the edited copies of external.gltf find their buffer, so view.gltf gets as far as the
    // check of its buffer view and does not stop at a missing file.
    fs::copy_file(FIXTURES / "external.bin", dir / "external.bin");
    // Replaces the first occurrence only. If the text is not there, the test fails with the text
    // it looked for, so a changed fixture cannot quietly turn a broken file into a whole one.
    auto edit = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    auto withUri = [&](const std::string& uri) { return edit(external, "\"external.bin\"", "\"" + uri + "\""); };
    std::string longBin = glb;
    const std::uint32_t huge = 1u << 20;
    std::uint32_t jsonLength;
    std::memcpy(&jsonLength, longBin.data() + 12, 4);
    // A GLB has a 12-byte header and then chunks, each with a 4-byte length and a 4-byte type
    // before its data. The JSON's length is at byte 12 and its data at byte 20, so the next
    // chunk's length is at 20 + jsonLength. The new value, 1048576, is far more than the 1484
    // bytes of the file.
    std::memcpy(longBin.data() + 20 + jsonLength, &huge, 4);
    std::string version1 = glb;
    // The version follows the four bytes of the magic, lowest byte first, so byte 4 alone changes
    // it from 2 to 1.
    version1[4] = 1;
    // 100 nested arrays are well-formed JSON and extras may hold any value, so the depth is the
    // only thing to object to.
    std::string deep = edit(transforms, "\"name\": \"Heart\"", "\"name\": \"Heart\", \"extras\": " +
                                                                   std::string(100, '[') + std::string(100, ']'));
    // A file to write and the reason expected in the brackets of its error line.
    struct Case {
        const char* name;
        std::string contents;
        std::string reason;
    };
    // Each case spoils one thing, so only one reason fits. With the vertex count cut from 3 to 2
    // the index 2 is too large; raised to 4, the accessor runs past its data. A view of 40 bytes
    // does not fit its buffer. "%2e%2e" is decoded before the check, so it is refused as "..". A
    // child link from Liver back to node 0 closes a cycle.
    const std::vector<Case> cases = {
        {"picture.png", "\x89PNG\r\n\x1a\n....", "it is not a glTF file (neither a GLB nor glTF's JSON)"},
        {"empty.glb", "", "it is not a glTF file (neither a GLB nor glTF's JSON)"},
        {"cut.glb", glb.substr(0, 100), "the file is cut short: its header gives 1484 bytes, it has 100"},
        {"header.glb", glb.substr(0, 10), "the file is cut short (no whole GLB header)"},
        {"binary.glb", longBin, "the file is cut short: its binary chunk reaches past the end of the file"},
        {"version.glb", version1, "it is a GLB of version 1, not 2"},
        {"cut.gltf", transforms.substr(0, transforms.size() / 2), "the file is cut short: its JSON ends early"},
        {"index.gltf", edit(transforms, "\"count\": 3,\n   \"type\": \"VEC3\"", "\"count\": 2,\n   \"type\": \"VEC3\""),
         "its mesh 0 has the index 2, past its 2 vertices"},
        {"accessor.gltf", edit(transforms, "\"count\": 3,\n   \"type\": \"VEC3\"", "\"count\": 4,\n   \"type\": \"VEC3\""),
         "its accessor 0 reaches past the end of its buffer view"},
        {"view.gltf", edit(external, "\"byteLength\": 36\n  }\n ],\n \"buffers\"", "\"byteLength\": 40\n  }\n ],\n \"buffers\""),
         "its buffer view 0 reaches past the end of its buffer"},
        {"up.gltf", withUri("../external.bin"), "its buffer '../external.bin' is refused: it leaves the folder (..)"},
        {"encoded.gltf", withUri("%2e%2e/external.bin"), "its buffer '../external.bin' is refused: it leaves the folder (..)"},
        {"absolute.gltf", withUri("/etc/passwd"), "its buffer '/etc/passwd' is refused: it is an absolute path"},
        {"scheme.gltf", withUri("http://localhost/external.bin"),
         "its buffer 'http://localhost/external.bin' is refused: it names a URI scheme"},
        {"file.gltf", withUri("file:external.bin"), "its buffer 'file:external.bin' is refused: it names a URI scheme"},
        {"missing.gltf", withUri("nothere.bin"), "its buffer 'nothere.bin' is not there"},
        {"draco.gltf", edit(transforms, "\"scene\": 0,", "\"scene\": 0, \"extensionsRequired\": [\"KHR_draco_mesh_compression\"],"),
         "it needs the extension KHR_draco_mesh_compression, which the viewer does not read"},
        {"deep.gltf", deep, "its JSON nests deeper than 64 levels"},
        {"cycle.gltf", edit(transforms, "\"name\": \"Liver\",", "\"name\": \"Liver\", \"children\": [0],"),
         "its node 0 is reached twice (the nodes form a cycle)"},
        {"shared.gltf", edit(transforms, "\"name\": \"Liver\",", "\"name\": \"Liver\", \"children\": [1],"),
         "its node 1 is the child of more than one node"},
        {"huge.gltf", edit(transforms, "\"scale\": [\n    2,", "\"scale\": [\n    1e300,"),
         "its mesh 0 has a position that is not a finite number"},
        {"old.gltf", edit(transforms, "\"version\": \"2.0\"", "\"version\": \"1.0\""), "it is glTF of version '1.0', not 2.0"},
        {"text.gltf", "{ \"asset\": ", "the file is cut short: its JSON ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(dir / c.name, c.contents);
        // A fresh capture for each case, so the comparison below sees only the lines of this one
        // file.
        Engine::LogCapture log;
        EXPECT_FALSE(AvatarSource::UseFile(AvatarGender::Male, (dir / c.name).string()));
        const std::string line = "The avatar file " + (dir / c.name).string() + " cannot be used (" + c.reason +
                                 "); the built-in male avatar is shown";
        // Compares the lines of all levels, so a further warning or note would fail too; the next
        // check makes sure that the one line is an error.
        EXPECT_EQ(log.Texts(), std::vector<std::string>{line});
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
        EXPECT_FALSE(AvatarSource::FromHost(AvatarGender::Male));
        // Compares addresses: the viewer gets the very object of the built-in meshes, with nothing
        // of the refused file mixed in.
        EXPECT_EQ(&AvatarSource::Meshes(AvatarGender::Male), &AvatarSource::BuiltinMeshes(AvatarGender::Male));
    }
    // What a reason quotes of the file is short and printable.
    for (const std::string& text : {"{\"asset\": {\"version\": \"2.0\"}, \"" + std::string(5000, 'a') + "\xff\": 1}",
                                    edit(transforms, "\"version\": \"2.0\"", "\"version\": \"" + std::string(5000, '\x01') + "\"")}) {
        AvatarModel model;
        std::string error;
        EXPECT_FALSE(ReadAvatarGltf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), {},
                                    AvatarGender::Male, model, error));
        // The key and the version are 5000 characters long, so a reason that quoted them whole
        // could not stay below 300.
        EXPECT_LT(error.size(), 300u) << error;
        EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << error;
    }
    // Files that cannot be read at all.
    ASSERT_EQ(::mkfifo((dir / "pipe.glb").c_str(), 0600), 0);
    // The three are a path that does not exist, a folder and a named pipe. Opening a pipe for
    // reading normally waits for a writer, and here there is none, so a reader that did not look
    // at the kind of file could hang.
    const std::vector<std::pair<fs::path, std::string>> unreadable = {
        {dir / "nothing.glb", "it cannot be read: No such file or directory"},
        {dir, "it cannot be read: it is a folder"},
        {dir / "pipe.glb", "it cannot be read: it is not a regular file"},
    };
    for (const auto& [path, reason] : unreadable) {
        Engine::LogCapture log;
        EXPECT_FALSE(AvatarSource::UseFile(AvatarGender::Female, path.string()));
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"The avatar file " + path.string() + " cannot be used (" +
                                                        reason + "); the built-in female avatar is shown"});
    }
    // Bytes handed over directly name no other file.
    Engine::LogCapture log;
    // The same file is accepted when read from its folder, as a test above shows. Bytes alone come
    // without a folder, so the buffer it names cannot be looked up.
    EXPECT_FALSE(AvatarSource::UseBytes(AvatarGender::Male, ReadBytes(FIXTURES / "external.gltf"), "from the host"));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{
                               "The avatar file from the host cannot be used (it names a buffer in another file, and "
                               "bytes handed over directly can name none); the built-in male avatar is shown"});
}

// A relative reference stays inside its folder or is refused.
TEST(AvatarFile, KeepsReferencesInsideTheFolder) {
    // Only a whole segment ".." is refused, so "a..b.bin" and "..." are plain names. "sub/.." is
    // refused although it would end in the folder itself. A colon counts in the first segment, as
    // in "C:/a.bin", but not after a slash, as in "sub/c:d". The string with a zero byte is built
    // with its length, because a plain literal would end at the zero.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.bin", true},          {"sub/a.bin", true},      {"./a.bin", true},     {"a..b.bin", true},
        {"...", true},            {"", false},              {"..", false},         {"../a.bin", false},
        {"sub/../../a", false},   {"sub/..", false},        {"/a.bin", false},     {"C:/a.bin", false},
        {"http://h/a", false},    {"data:x", false},        {"a\\..\\b", false},   {std::string("a\0b", 3), false},
        {"sub/c:d", true},
    };
    for (const auto& [reference, inside] : cases) {
        std::string error;
        EXPECT_EQ(IsInsideFolder(reference, error), inside) << "'" << reference << "' " << error;
        // A reason is given exactly when the reference is refused.
        EXPECT_EQ(error.empty(), inside);
    }
    // A bare name gives "." and not an empty string, and a file in the root keeps its "/".
    EXPECT_EQ(FolderOfFile("a.gltf"), ".");
    EXPECT_EQ(FolderOfFile("dir/sub/a.gltf"), "dir/sub");
    EXPECT_EQ(FolderOfFile("/a.gltf"), "/");
}

// A host's file stands in for the built-in avatar in the viewer's scenes: the structures
// it has are built, the ones it lacks are listed once per avatar and left out, unknown
// meshes are listed and ignored, and the scene runs; another viewer keeps the built-in.
TEST(AvatarSource, AFileOfAFewStructuresRunsTheViewer) {
    Engine::LogCapture log;
    AvatarSource::Files files;
    // A single path without a gender stands for both avatars, which is why the two entries are
    // equal.
    ASSERT_TRUE(AvatarSource::ParseFiles((FIXTURES / "naming.gltf").string(), files));
    EXPECT_EQ(files.male, files.female);
    EXPECT_TRUE(AvatarSource::UseFiles(files));
    const std::vector<std::string> errors = log.Texts(Engine::LogLevel::Error);
    // One line for each avatar, although both come from the same file.
    ASSERT_EQ(errors.size(), 2u);
    const std::string prefix = "The avatar file " + files.male + " lacks ";
    // rfind with position 0 tests whether the line starts with this text. The list of names after
    // it is long, so only its beginning is compared.
    EXPECT_EQ(errors[0].rfind(prefix + std::to_string(AvatarParts(AvatarGender::Male).size() - 4) +
                                  " structures of the male avatar, shown without them: Skin, Thyroid, Heart, ",
                              0),
              0u)
        << errors[0];
    EXPECT_EQ(errors[1].rfind(prefix + std::to_string(AvatarParts(AvatarGender::Female).size() - 4) +
                                  " structures of the female avatar",
                              0),
              0u)
        << errors[1];
    EXPECT_EQ(log.Texts(Engine::LogLevel::Info),
              (std::vector<std::string>{
                  "The avatar file " + files.male + " has 1 meshes that name no structure of the male avatar, ignored: Tumour",
                  "The avatar file " + files.male +
                      " has 1 meshes that name no structure of the female avatar, ignored: Tumour"}));

    RegisterBuiltinScenes();
    Engine::SceneManager::LoadNow(VIEWER_SCENE);
    // 60 steps of 1/60 s make one second of running, enough to show that the scene's code copes
    // with the absent structures.
    Engine::World::Current().Run(60, 1.0f / 60.0f);
    // Lung_R has no triangles but still gets its object, since the file names it. The female names
    // carry the gender before the side, as in Kidney_Female_L.
    for (const char* name : {"Brain", "Pancreas", "Kidney_L", "Lung_R", "Brain_Female", "Kidney_Female_L"})
        EXPECT_NE(Engine::SceneManager::FindObject(name), nullptr) << name;
    // The sides are separate structures: Kidney_R is left out although Kidney_L is there.
    for (const char* name : {"Heart", "Skin", "Kidney_R", "Heart_Female"})
        EXPECT_EQ(Engine::SceneManager::FindObject(name), nullptr) << name;
    EXPECT_EQ(AvatarPieceMeshes(AvatarGender::Male)[IndexOf("Brain")]->TriangleCount(), 1u);
    // A missing structure has a null mesh pointer at its place, so the others keep their indices.
    // Code that walks this list has to allow for null.
    EXPECT_EQ(AvatarPieceMeshes(AvatarGender::Male)[IndexOf("Heart")], nullptr);

    Engine::World other;
    // Makes the new world the current one until the test ends. It is declared after the world, so
    // it is undone before that world is destroyed.
    Engine::World::Scope scope(other);
    EXPECT_FALSE(AvatarSource::FromHost(AvatarGender::Male));
    // The choice of file belongs to a world. In this one the heart is whole again, while the world
    // above still uses the file.
    EXPECT_EQ(AvatarPieceMeshes(AvatarGender::Male)[IndexOf("Heart")]->TriangleCount(),
              GetAvatarGeometry(AvatarGender::Male).pieces[IndexOf("Heart")].mesh.TriangleCount());
}

// The viewer's scenes read the built-in avatar's file, the camera anchors included:
// loading them and running a while builds no avatar.
TEST(AvatarSource, ViewerScenesBuildNoAvatar) {
    // Other tests in the same run may have built avatars already, so only the difference counts.
    const std::size_t before = AvatarGeometryBuildCount();
    RegisterBuiltinScenes();
    // The viewer scene comes up twice, so loading it again after the AR scene is covered as well.
    for (int scene : {VIEWER_SCENE, AR_SCENE, VIEWER_SCENE}) {
        Engine::SceneManager::LoadNow(scene);
        Engine::World::Current().Run(30, 1.0f / 60.0f);
    }
    EXPECT_EQ(AvatarGeometryBuildCount(), before);
}
