/*
 * Checks meshes, the shapes built from them, and bounding boxes. The mesh tests set positions,
 * indices and attribute lists and then look at what the mesh derives from them: bounds, version,
 * triangle count, sub-meshes, normals and validity. The shape tests use a helper that compares
 * each triangle's winding with the direction away from the centre. The last test gives a mesh a
 * function that supplies its contents later, and counts how often and when it is called.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Bounds.h"
#include "engine/graphics/Mesh.h"

using namespace Engine;

namespace {
// Every triangle faces away from the centre of the shape.
void ExpectOutwardWinding(const Mesh& mesh) {
    // The centre of the bounds stands in for the inside of the shape, which works for convex
    // shapes such as the box and sphere tested here.
    const glm::vec3 centre = mesh.LocalBounds().center;
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    // Writing i + 2 < size avoids subtracting from an unsigned size, which would wrap round for an
    // empty list.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        // The cross product gives the facing that follows from the index order. Its dot product
        // with the line from the centre to the triangle's middle is positive when the triangle
        // faces outwards.
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) continue;  // degenerate pole triangles
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << mesh.Name() << " triangle " << i / 3;
    }
}
}  // namespace

TEST(Mesh, KeepsBoundsAndCountsChanges) {
    Mesh mesh("Tri");
    EXPECT_EQ(mesh.LocalBounds().Size(), glm::vec3(0.0f));
    // Versions are compared only as greater than before, so a change may raise the number by more
    // than one.
    const auto v0 = mesh.Version();
    mesh.SetPositions({{-1, 0, 0}, {2, 1, 0}, {0, 3, -1}});
    EXPECT_GT(mesh.Version(), v0);
    EXPECT_EQ(mesh.LocalBounds().Min(), glm::vec3(-1, 0, -1));
    EXPECT_EQ(mesh.LocalBounds().Max(), glm::vec3(2, 3, 0));
    const auto v1 = mesh.Version();
    mesh.SetIndices({0, 1, 2});
    EXPECT_GT(mesh.Version(), v1);
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    // Setting indices without naming sub-meshes yields one that covers the whole list.
    ASSERT_EQ(mesh.SubMeshes().size(), 1u);
    EXPECT_EQ(mesh.SubMeshes()[0].indexCount, 3u);
    mesh.Clear();
    EXPECT_EQ(mesh.VertexCount(), 0u);
    EXPECT_EQ(mesh.TriangleCount(), 0u);
}

TEST(Mesh, ValidityChecksIndicesAndAttributeLists) {
    // The numbers for normals and colors are list lengths. With three vertices a list passes when
    // it is empty or has exactly three entries; a mesh without indices is valid as well.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        std::size_t normals, colors;
        bool valid;
    };
    const Case cases[] = {
        {"good", {0, 1, 2}, 3, 0, true},
        {"index out of range", {0, 1, 3}, 3, 0, false},
        {"not whole triangles", {0, 1}, 3, 0, false},
        {"normals short", {0, 1, 2}, 2, 0, false},
        {"colours short", {0, 1, 2}, 3, 1, false},
        {"no normals is fine", {0, 1, 2}, 0, 3, true},
        {"empty", {}, 3, 0, true},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh.SetIndices(c.indices);
        mesh.SetNormals(std::vector<glm::vec3>(c.normals, glm::vec3(0, 0, -1)));
        mesh.SetColors(std::vector<Color>(c.colors, Color::White()));
        EXPECT_EQ(mesh.IsValid(), c.valid) << c.name;
    }
}

TEST(Mesh, SubMeshesAreCutToTheIndexList) {
    Mesh mesh;
    mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.SetIndices({0, 1, 2, 1, 3, 2});
    // There are 6 indices. The second range starts at 3 and is cut from 30 to 3; the third starts
    // past the end, so it is moved to 6 with nothing in it. No entry is dropped, so the sub-mesh
    // numbers stay as given.
    mesh.SetSubMeshes({{0, 3}, {3, 30}, {100, 3}});
    ASSERT_EQ(mesh.SubMeshes().size(), 3u);
    EXPECT_EQ(mesh.SubMeshes()[1].indexCount, 3u);
    EXPECT_EQ(mesh.SubMeshes()[2].indexStart, 6u);
    EXPECT_EQ(mesh.SubMeshes()[2].indexCount, 0u);
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
    Mesh mesh;
    // cross(b - a, c - a) = (0, 0, -1): the triangle faces -z.
    mesh.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetIndices({0, 1, 2});
    mesh.RecalculateNormals();
    for (const glm::vec3& n : mesh.Normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(MeshShapes, AreClosedAndFaceOutwards) {
    auto box = MeshShapes::Box({1, 2, 3});
    EXPECT_TRUE(box->IsValid());
    // Six faces of two triangles each.
    EXPECT_EQ(box->TriangleCount(), 12u);
    EXPECT_EQ(box->LocalBounds().Size(), glm::vec3(1, 2, 3));
    ExpectOutwardWinding(*box);
    auto sphere = MeshShapes::Sphere({1, 2, 1}, 8, 12);
    EXPECT_TRUE(sphere->IsValid());
    ExpectOutwardWinding(*sphere);
    // The shape is centred on the origin, so a position also serves as the outward direction. The
    // small negative bound leaves room for rounding.
    for (std::size_t i = 0; i < sphere->VertexCount(); ++i)
        EXPECT_GT(glm::dot(sphere->Normals()[i], sphere->Positions()[i]), -1e-5f);
    auto quad = MeshShapes::Quad({2, 1});
    EXPECT_EQ(quad->TriangleCount(), 2u);
    const auto& p = quad->Positions();
    const auto& i = quad->Indices();
    EXPECT_LT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).z, 0.0f);  // faces -z
}

TEST(Bounds, EncapsulatesContainsAndIntersects) {
    // The arguments are centre and full size, so this box runs from -1 to 1 on each axis. A point
    // on its surface, such as (1, 1, 1), counts as contained.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.1f, 0, 0}));
    b.Encapsulate(glm::vec3(3, 0, 0));
    EXPECT_EQ(b.Min(), glm::vec3(-1, -1, -1));
    EXPECT_EQ(b.Max(), glm::vec3(3, 1, 1));
    // A box of size 1 centred at y = 5 reaches up to 5.5.
    b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.Max().y, 5.5f);
    // The bounds now end at x = 3. A unit box at 3.4 starts at 2.9 and overlaps, while one at 3.6
    // starts at 3.1 and does not.
    EXPECT_TRUE(b.Intersects(Bounds({3.4f, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds({3.6f, 0, 0}, {1, 1, 1})));
}

// A mesh made with its contents to come gives the bounds and triangles it was told,
// reads its contents once, the first time its vertices or indices are asked for, and keeps
// its version; copies and changes read them first.
TEST(Mesh, ContentsToComeAreReadOnceWhenFirstWanted) {
    const auto contents = [] {
        Engine::Mesh::Contents c;
        c.positions = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, -3}};
        c.normals.assign(4, glm::vec3(0, 0, 1));
        c.indices = {0, 1, 2, 0, 2, 3};
        return c;
    };
    // These match the bounds of the four positions above, so the answer is the same before and
    // after the contents are read.
    const Engine::Bounds promised = Engine::Bounds::FromMinMax({0, 0, -3}, {1, 2, 0});
    using Read = void (*)(const Engine::Mesh&);
    // Each entry is a different first request that must trigger the reading; every case starts
    // with a fresh mesh.
    const std::pair<const char*, Read> firstReads[] = {
        {"positions", [](const Engine::Mesh& m) { EXPECT_EQ(m.Positions().size(), 4u); }},
        {"normals", [](const Engine::Mesh& m) { EXPECT_EQ(m.Normals().size(), 4u); }},
        {"indices", [](const Engine::Mesh& m) { EXPECT_EQ(m.Indices().size(), 6u); }},
        {"sub-meshes", [](const Engine::Mesh& m) { EXPECT_EQ(m.SubMeshes().at(0).indexCount, 6u); }},
        {"vertex count", [](const Engine::Mesh& m) { EXPECT_EQ(m.VertexCount(), 4u); }},
        {"validity", [](const Engine::Mesh& m) { EXPECT_TRUE(m.IsValid()); }},
        {"a copy", [](const Engine::Mesh& m) {
             // Copying makes the source read its contents, so the copy holds real data and the
             // supplier is not called a second time for it.
             const Engine::Mesh copy = m;
             EXPECT_FALSE(copy.Later());
             EXPECT_EQ(copy.Positions().size(), 4u);
         }},
    };
    for (const auto& [what, read] : firstReads) {
        SCOPED_TRACE(what);
        int reads = 0;
        Engine::Mesh mesh("Later");
        mesh.SetLater(promised, 2, [&] {
            ++reads;
            return contents();
        });
        // Taken after SetLater, so the later comparison shows that reading the contents alone does
        // not count as a change.
        const std::uint64_t version = mesh.Version();
        EXPECT_TRUE(mesh.Later());
        EXPECT_EQ(mesh.LocalBounds(), promised);
        EXPECT_EQ(mesh.TriangleCount(), 2u);
        EXPECT_EQ(reads, 0);
        read(mesh);
        EXPECT_EQ(reads, 1);
        EXPECT_FALSE(mesh.Later());
        EXPECT_EQ(mesh.LocalBounds(), promised);
        EXPECT_EQ(mesh.TriangleCount(), 2u);
        EXPECT_EQ(mesh.Version(), version);
        EXPECT_EQ(mesh.Positions()[2], glm::vec3(0, 2, 0));
        // The Positions call just above asked again and was answered without another read.
        EXPECT_EQ(reads, 1);
    }
    // A change replaces contents still to come, which are read first.
    int reads = 0;
    Engine::Mesh mesh;
    mesh.SetLater(promised, 2, [&] {
        ++reads;
        return contents();
    });
    // Only the indices are replaced. The contents must be read before that, or the four positions
    // that come with them would be lost.
    mesh.SetIndices({0, 1, 2});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_EQ(mesh.Positions().size(), 4u);
}
