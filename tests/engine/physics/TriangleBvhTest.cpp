#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/TriangleBvh.h"
#include "../../support/RayReference.h"

using namespace Engine;

namespace {

struct Soup {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};

// Random small triangles in a cube of side 2 around the origin.
Soup RandomSoup(int triangles, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-1.0f, 1.0f), off(-0.15f, 0.15f);
    Soup s;
    for (int i = 0; i < triangles; ++i) {
        const glm::vec3 c(pos(rng), pos(rng), pos(rng));
        for (int k = 0; k < 3; ++k) {
            s.indices.push_back(static_cast<std::uint32_t>(s.positions.size()));
            s.positions.push_back(c + glm::vec3(off(rng), off(rng), off(rng)));
        }
    }
    return s;
}

// A closed, bumpy ball made of rings of vertices.
Soup BumpyBall(int rings, int segments) {
    Soup s;
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const float th = pi * r / rings, ph = 2 * pi * k / segments;
            const float radius = 1.0f + 0.2f * std::sin(5 * ph) * std::sin(3 * th);
            s.positions.push_back(radius * glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)));
        }
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const auto at = [&](int rr, int kk) { return static_cast<std::uint32_t>(rr * segments + kk % segments); };
            s.indices.insert(s.indices.end(), {at(r, k), at(r, k + 1), at(r + 1, k), at(r + 1, k), at(r, k + 1), at(r + 1, k + 1)});
        }
    return s;
}

RayReference::Mesh AsMesh(const Soup& s) { return {s.positions, s.indices}; }

// Casts every ray and judges the answer against the plain reference (every triangle, in
// double precision). Returns how many hit.
int ExpectSameAsReference(const RayReference::Mesh& mesh, const std::vector<RayReference::Ray>& rays,
                          float limit = INFINITY) {
    const TriangleBvh bvh(mesh.positions, mesh.indices);
    int hits = 0, wrong = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const RayReference::Ray& ray = rays[i];
        TriangleBvh::Hit hit;
        const bool got = bvh.NearestHit(ray.origin, ray.direction, limit, hit);
        if (std::isinf(limit)) {
            const RayReference::Verdict verdict = RayReference::Judge(mesh, ray, got, hit.distance, hit.triangle);
            if (!verdict.agrees && ++wrong <= 5)
                ADD_FAILURE() << "ray " << i << ": reference " << (verdict.wanted ? verdict.want.distance : -1.0)
                              << ", cast " << (got ? hit.distance : -1.0f);
        } else {
            RayReference::Hit want;
            const bool wanted = RayReference::Nearest(mesh, ray.origin, ray.direction, limit, want);
            if (!RayReference::Matches(ray, got, hit.distance, wanted, want) && ++wrong <= 5)
                ADD_FAILURE() << "ray " << i << " (limit " << limit << ")";
        }
        if (!got) continue;
        ++hits;
        const glm::vec3 a = mesh.Corner(hit.triangle, 0), b = mesh.Corner(hit.triangle, 1), c = mesh.Corner(hit.triangle, 2);
        // The reported triangle and weights give back the hit point.
        const glm::vec3 p = a + (b - a) * hit.u + (c - a) * hit.v;
        const glm::vec3 q = ray.origin + ray.direction * hit.distance;
        EXPECT_NEAR(glm::length(p - q), 0.0f, 1e-4f) << "ray " << i;
        EXPECT_LT(glm::dot(hit.normal, ray.direction), 0.0f) << "ray " << i;
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
    }
    EXPECT_EQ(wrong, 0);
    return hits;
}

// Rays from a sphere of radius 3 towards the middle of the cube, of mixed lengths.
std::vector<RayReference::Ray> RaysThroughTheMiddle(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<RayReference::Ray> rays;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 origin = glm::normalize(glm::vec3(u(rng), u(rng), u(rng))) * 3.0f;
        const glm::vec3 target(u(rng) * 0.8f, u(rng) * 0.8f, u(rng) * 0.8f);
        rays.push_back({origin, (target - origin) * (0.5f + 0.5f * static_cast<float>(i % 3))});
    }
    return rays;
}

TEST(TriangleBvh, FindsTheSameNearestHitAsTestingEveryTriangle) {
    const RayReference::Mesh soup = AsMesh(RandomSoup(3000, 7));
    const auto rays = RaysThroughTheMiddle(11, 2000);
    EXPECT_GT(ExpectSameAsReference(soup, rays), 500);
    EXPECT_GT(ExpectSameAsReference(soup, rays, 1.5f), 100);  // and within a limit
}

TEST(TriangleBvh, FindsTheSameNearestHitOnAClosedSurface) {
    ExpectSameAsReference(AsMesh(BumpyBall(40, 60)), RaysThroughTheMiddle(5, 2000));
    const glm::vec3 centre(0.3f, 1.0f, -0.5f);
    const RayReference::Mesh body = RayReference::ClosedBody(6000, centre);
    const auto rays = RayReference::RandomRays(body, 3000, 3, centre, 4.0f);
    EXPECT_GT(ExpectSameAsReference(body, rays), 2000);
}

// Rays aimed exactly at corners and edge middles of closed meshes are where a test that
// rounds each triangle on its own lets a ray slip between two of them, and a tap on an
// edge then picks what lies behind.
TEST(TriangleBvh, RaysAimedAtEdgesAndCornersOfClosedMeshesDoNotSlipThrough) {
    const glm::vec3 centre(0.3f, 1.0f, -0.5f);
    const RayReference::Mesh body = RayReference::ClosedBody(6000, centre);
    const auto rays = RayReference::EdgeAimedRays(body, 4000, 9, centre, 4.0f);
    // Only rays that touch the surface at its rim may miss it.
    EXPECT_GT(ExpectSameAsReference(body, rays), 3950);
    const RayReference::Mesh ball = AsMesh(BumpyBall(30, 50));
    ExpectSameAsReference(ball, RayReference::EdgeAimedRays(ball, 2000, 4, glm::vec3(0.0f), 3.0f));
}

TEST(TriangleBvh, RaysStraightThroughTheCornersOfAGridHitIt) {
    // A flat grid of squares cut into two triangles each, crossed exactly at its corners
    // and along its edges by rays parallel to an axis and slanted ones.
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    const int n = 16;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) positions.push_back({0.1f * x, 0.1f * y, 2.0f});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const auto at = [&](int xx, int yy) { return static_cast<std::uint32_t>(yy * (n + 1) + xx); };
            indices.insert(indices.end(), {at(x, y), at(x + 1, y), at(x, y + 1), at(x, y + 1), at(x + 1, y), at(x + 1, y + 1)});
        }
    const TriangleBvh bvh(positions, indices);
    int misses = 0;
    for (int y = 1; y < n; ++y)
        for (int x = 1; x < n; ++x)
            for (const glm::vec3& slant : {glm::vec3(0, 0, 1), glm::vec3(0.3f, -0.1f, 1), glm::vec3(-0.7f, 0.45f, 1)}) {
                const glm::vec3 corner = positions[static_cast<std::size_t>(y * (n + 1) + x)];
                const glm::vec3 edge = (corner + positions[static_cast<std::size_t>(y * (n + 1) + x + 1)]) * 0.5f;
                for (const glm::vec3& target : {corner, edge}) {
                    TriangleBvh::Hit hit;
                    const glm::vec3 origin = target - slant * 2.0f;
                    if (!bvh.NearestHit(origin, target - origin, INFINITY, hit)) ++misses;
                    else EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
                }
            }
    EXPECT_EQ(misses, 0);
}

TEST(TriangleBvh, BuildsOverManyTrianglesAtOnePoint) {
    // Identical centres cannot be told apart by position; the build halves them instead.
    Soup s;
    for (int i = 0; i < 500; ++i) {
        const auto base = static_cast<std::uint32_t>(s.positions.size());
        s.positions.insert(s.positions.end(), {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
        s.indices.insert(s.indices.end(), {base, base + 1, base + 2});
    }
    const TriangleBvh bvh(s.positions, s.indices);
    EXPECT_EQ(bvh.TriangleCount(), 500u);
    TriangleBvh::Hit hit;
    ASSERT_TRUE(bvh.NearestHit({0, 0, -5}, {0, 0, 1}, INFINITY, hit));
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    EXPECT_LT(hit.triangle, 500u);
    EXPECT_LE(bvh.ComputeStats().depth, 40);
}

TEST(TriangleBvh, LeavesOutBrokenTriangles) {
    const float nan = std::nanf("");
    const std::vector<glm::vec3> positions = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {nan, 0, 5}, {0, INFINITY, 5}};
    const std::vector<std::uint32_t> indices = {0, 1, 2,  // kept
                                                0, 1, 9,  // index out of range
                                                0, 3, 2,  // not a number
                                                4, 1, 2,  // infinite
                                                0, 1};    // partial triple
    const TriangleBvh bvh(positions, indices);
    EXPECT_EQ(bvh.TriangleCount(), 1u);
    TriangleBvh::Hit hit;
    ASSERT_TRUE(bvh.NearestHit({0.2f, 0.2f, 0}, {0, 0, 1}, INFINITY, hit));
    EXPECT_EQ(hit.triangle, 0u);
    EXPECT_EQ(bvh.BoundsMin(), glm::vec3(0, 0, 5));
    EXPECT_EQ(bvh.BoundsMax(), glm::vec3(1, 1, 5));
}

// An index equal to the vertex count is one past the end: left out, never read.
TEST(TriangleBvh, LeavesOutAnIndexEqualToTheVertexCount) {
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 1, 3};
    // A fourth point past the count, which a wrong bound would take for a vertex.
    const std::vector<glm::vec3> buffer = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {5, 5, 5}};
    EXPECT_EQ(TriangleBvh(buffer.data(), 3, indices.data(), indices.size()).TriangleCount(), 1u);
    // Exactly three points on the heap: the sanitizers catch a read of the fourth.
    const std::vector<glm::vec3> exact(buffer.begin(), buffer.begin() + 3);
    ASSERT_EQ(exact.capacity(), 3u);
    const TriangleBvh bvh(exact, indices);
    EXPECT_EQ(bvh.TriangleCount(), 1u);
    EXPECT_EQ(bvh.BoundsMax(), glm::vec3(1, 1, 5));
}

TEST(TriangleBvh, EmptyMeshHitsNothing) {
    const TriangleBvh none;
    const TriangleBvh fromNothing(std::vector<glm::vec3>{}, std::vector<std::uint32_t>{});
    TriangleBvh::Hit hit;
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(fromNothing.Empty());
    EXPECT_FALSE(none.NearestHit({0, 0, 0}, {0, 0, 1}, INFINITY, hit));
    EXPECT_FALSE(fromNothing.NearestHit({0, 0, 0}, {0, 0, 1}, INFINITY, hit));
}

TEST(TriangleBvh, SingleTriangleAndLimits) {
    const std::vector<glm::vec3> positions = {{-1, -1, 2}, {1, -1, 2}, {0, 1, 2}};
    const TriangleBvh bvh(positions, {0, 1, 2});
    TriangleBvh::Hit hit;
    EXPECT_TRUE(bvh.NearestHit({0, 0, 0}, {0, 0, 1}, 2.0f, hit));
    EXPECT_FALSE(bvh.NearestHit({0, 0, 0}, {0, 0, 1}, 1.99f, hit));
    EXPECT_FALSE(bvh.NearestHit({0, 0, 0}, {0, 0, 1}, 0.0f, hit));
    EXPECT_FALSE(bvh.NearestHit({0, 0, 0}, {0, 0, -1}, INFINITY, hit));
    // A flat mesh (zero thickness) is still hit from either side.
    ASSERT_TRUE(bvh.NearestHit({0, 0, 4}, {0, 0, -1}, INFINITY, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    EXPECT_FLOAT_EQ(hit.normal.z, 1.0f);
}

// The packets' lane test, as this build has it (four lanes in SSE, or one by one with
// Intersect::RayTriangle as the web build does): rays exactly through each edge's
// middle, both windings and both sides, and hits exactly at the limit.
TEST(TriangleBvh, RaysExactlyOnAnEdgeAndAtTheLimitHit) {
#if defined(ZEPHRON_SCALAR_RAYS)
    EXPECT_FALSE(TriangleBvh::LanesInSimd()) << "this program checks the scalar path";
#endif
    const std::vector<glm::vec3> positions = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    const glm::vec2 middle[3] = {{0.5f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.0f}};
    for (const std::vector<std::uint32_t>& indices : {std::vector<std::uint32_t>{0, 1, 2}, {0, 2, 1}}) {
        const TriangleBvh bvh(positions, indices);
        TriangleBvh::Hit hit;
        for (const glm::vec2& m : middle)
            for (const float side : {1.0f, -1.0f}) {
                ASSERT_TRUE(bvh.NearestHit(glm::vec3(m, side > 0.0f ? 0.0f : 10.0f), {0, 0, side}, INFINITY, hit))
                    << m.x << "," << m.y << " side " << side << " winding " << indices[1];
                EXPECT_EQ(hit.distance, 5.0f);
            }
        EXPECT_TRUE(bvh.NearestHit({0.25f, 0.25f, 0}, {0, 0, 1}, 5.0f, hit));
        EXPECT_FALSE(bvh.NearestHit({0.25f, 0.25f, 0}, {0, 0, 1}, std::nextafter(5.0f, 0.0f), hit));
    }
}

TEST(TriangleBvh, AxisAlignedRaysAlongFlatBoxes) {
    // Triangles lying exactly in box planes, hit by rays with zero direction components.
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < 64; ++i) {
        const float x = static_cast<float>(i % 8), y = static_cast<float>(i / 8);
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {{x, y, 3}, {x + 1, y, 3}, {x, y + 1, 3}, {x + 1, y + 1, 3}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    const TriangleBvh bvh(positions, indices);
    TriangleBvh::Hit hit;
    for (int i = 0; i < 8; ++i) {
        const float x = i + 0.3f, y = 7.0f - i + 0.6f;
        ASSERT_TRUE(bvh.NearestHit({x, y, -1}, {0, 0, 1}, INFINITY, hit)) << i;
        EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    }
    EXPECT_FALSE(bvh.NearestHit({-1, 1, 3}, {1, 0, 0}, INFINITY, hit));  // in the plane: parallel
    // Rays along the outermost planes of the mesh still find the triangles' edges there.
    ASSERT_TRUE(bvh.NearestHit({8, 4.5f, -1}, {0, 0, 1}, INFINITY, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    ASSERT_TRUE(bvh.NearestHit({0, 8, -1}, {0, 0, 1}, INFINITY, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
}

}  // namespace
