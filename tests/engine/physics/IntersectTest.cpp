/*
 * Checks ray tests against boxes, spheres, capsules, triangles and axis-aligned box entry. The
 * first three run from tables of cases, each giving a ray, a distance limit and the expected
 * result, and share one function that compares them. Distances are counted in multiples of the
 * direction vector, which need not have length 1. The triangle tests dwell on rays that meet
 * edges, corners and the distance limit exactly, where rounding could otherwise open gaps between
 * neighbours.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Intersect.h"

using namespace Engine;
using namespace Engine::Intersect;

namespace {

// The expected distance and normal are ignored when hits is false, so the miss cases leave them at
// zero.
struct ShapeCase {
    const char* name;
    glm::vec3 origin, dir;
    float maxDistance;
    bool hits;
    float distance;  // expected when it hits
    glm::vec3 normal;
};

// GoogleTest finds this function by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// For an expected miss the result is not looked at, so nothing is required of what the ray
// function leaves in it.
void ExpectCase(const ShapeCase& c, bool hit, const ShapeHit& result) {
    ASSERT_EQ(hit, c.hits) << c.name;
    if (!c.hits) return;
    EXPECT_NEAR(result.distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(result.normal.x, c.normal.x, 1e-4f) << c.name;
    EXPECT_NEAR(result.normal.y, c.normal.y, 1e-4f) << c.name;
    EXPECT_NEAR(result.normal.z, c.normal.z, 1e-4f) << c.name;
}

const float kInf = INFINITY;

// Box centred at (0, 0, 5) with half size (1, 2, 1).
class RayBoxCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RayBoxCases, HitsWhereExpected) {
    const ShapeCase& c = GetParam();
    ShapeHit hit;
    const bool h = RayBox(c.origin, c.dir, {0, 0, 5}, {1, 2, 1}, c.maxDistance, hit);
    ExpectCase(c, h, hit);
}

// The box spans x -1 to 1, y -2 to 2 and z 4 to 6. The diagonal ray enters the x range at 2 and
// the z range at 1; the later entry, 2, is the hit, so the normal belongs to the x face. A hit
// exactly at the limit counts, and a ray that starts inside reports none.
INSTANTIATE_TEST_SUITE_P(
    Intersect, RayBoxCases,
    ::testing::Values(ShapeCase{"front face", {0, 0, 0}, {0, 0, 1}, kInf, true, 4.0f, {0, 0, -1}},
                      ShapeCase{"top face from above", {0, 10, 5}, {0, -1, 0}, kInf, true, 8.0f, {0, 1, 0}},
                      ShapeCase{"side face", {-5, 1, 5}, {1, 0, 0}, kInf, true, 4.0f, {-1, 0, 0}},
                      ShapeCase{"scaled direction counts in its multiples", {0, 0, 0}, {0, 0, 2}, kInf, true, 2.0f,
                                {0, 0, -1}},
                      ShapeCase{"diagonal through an edge region", {-3, 0, 3}, {1, 0, 1}, kInf, true, 2.0f,
                                {-1, 0, 0}},
                      ShapeCase{"misses beside", {2, 0, 0}, {0, 0, 1}, kInf, false, 0, {}},
                      ShapeCase{"points away", {0, 0, 0}, {0, 0, -1}, kInf, false, 0, {}},
                      ShapeCase{"too short", {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
                      ShapeCase{"exactly long enough", {0, 0, 0}, {0, 0, 1}, 4.0f, true, 4.0f, {0, 0, -1}},
                      ShapeCase{"starts inside", {0, 0, 5}, {0, 0, 1}, kInf, false, 0, {}},
                      ShapeCase{"parallel outside a slab", {0, 3, 0}, {0, 0, 1}, kInf, false, 0, {}}));

// Sphere of radius 1 at (0, 0, 5).
class RaySphereCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RaySphereCases, HitsWhereExpected) {
    const ShapeCase& c = GetParam();
    ShapeHit hit;
    ExpectCase(c, RaySphere(c.origin, c.dir, {0, 0, 5}, 1.0f, c.maxDistance, hit), hit);
}

// For the off-centre ray, x = 0.6 on a unit sphere leaves a depth of sqrt(1 - 0.36) = 0.8, so the
// hit lies at 5 - 0.8 = 4.2 with normal (0.6, 0, -0.8). With a direction of length 0.5 the same 4
// units take 8 multiples.
INSTANTIATE_TEST_SUITE_P(
    Intersect, RaySphereCases,
    ::testing::Values(ShapeCase{"head on", {0, 0, 0}, {0, 0, 1}, kInf, true, 4.0f, {0, 0, -1}},
                      ShapeCase{"half direction", {0, 0, 0}, {0, 0, 0.5f}, kInf, true, 8.0f, {0, 0, -1}},
                      ShapeCase{"off centre", {0.6f, 0, 0}, {0, 0, 1}, kInf, true, 5.0f - 0.8f, {0.6f, 0, -0.8f}},
                      ShapeCase{"grazes past", {1.01f, 0, 0}, {0, 0, 1}, kInf, false, 0, {}},
                      ShapeCase{"behind the origin", {0, 0, 10}, {0, 0, 1}, kInf, false, 0, {}},
                      ShapeCase{"starts inside", {0, 0, 5.5f}, {0, 0, 1}, kInf, false, 0, {}},
                      ShapeCase{"too short", {0, 0, 0}, {0, 0, 1}, 3.0f, false, 0, {}},
                      ShapeCase{"zero direction", {0, 0, 0}, {0, 0, 0}, kInf, false, 0, {}}));

// Capsule from (0, -1, 5) to (0, 1, 5) with radius 0.5.
class RayCapsuleCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RayCapsuleCases, HitsWhereExpected) {
    const ShapeCase& c = GetParam();
    ShapeHit hit;
    ExpectCase(c, RayCapsule(c.origin, c.dir, {0, -1, 5}, {0, 1, 5}, 0.5f, c.maxDistance, hit), hit);
}

// The caps reach y = 1.5 and -1.5, so a ray from 10 above travels 8.5. At y = 1.3 the ray passes
// 0.3 above the upper cap's centre: sqrt(0.25 - 0.09) = 0.4 gives a distance of 4.6, and dividing
// the offsets by the radius 0.5 gives the normal (0, 0.6, -0.8).
INSTANTIATE_TEST_SUITE_P(
    Intersect, RayCapsuleCases,
    ::testing::Values(ShapeCase{"side of the body", {0, 0.5f, 0}, {0, 0, 1}, kInf, true, 4.5f, {0, 0, -1}},
                      ShapeCase{"top cap from above", {0, 10, 5}, {0, -1, 0}, kInf, true, 8.5f, {0, 1, 0}},
                      ShapeCase{"bottom cap from below", {0, -10, 5}, {0, 1, 0}, kInf, true, 8.5f, {0, -1, 0}},
                      ShapeCase{"cap at an angle", {0, 1.3f, 0}, {0, 0, 1}, kInf, true, 5.0f - 0.4f, {0, 0.6f, -0.8f}},
                      ShapeCase{"above the top cap", {0, 1.6f, 0}, {0, 0, 1}, kInf, false, 0, {}},
                      ShapeCase{"starts inside", {0, 0, 5}, {1, 0, 0}, kInf, false, 0, {}},
                      ShapeCase{"beside the body", {0.6f, 0, 0}, {0, 0, 1}, kInf, false, 0, {}}));

TEST(Intersect, CapsuleWithoutLengthIsABall) {
    ShapeHit hit;
    // Both ends are the same point, so the axis has no length and no direction; the answer must be
    // that of a sphere of radius 1.
    ASSERT_TRUE(RayCapsule({0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 5}, 1.0f, kInf, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
}

TEST(Intersect, TriangleHitsBothFacesAndReportsWeights) {
    const glm::vec3 a(0, 0, 5), b(1, 0, 5), c(0, 1, 5);
    float t, u, v;
    // The weights u and v belong to b and c, and a has the rest. The hit (0.25, 0.5) therefore
    // gives u = 0.25 and v = 0.5, leaving 0.25 for a.
    ASSERT_TRUE(RayTriangle({0.25f, 0.5f, 0}, {0, 0, 1}, a, b, c, kInf, t, u, v));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    ASSERT_TRUE(RayTriangle({0.25f, 0.5f, 10}, {0, 0, -1}, a, b, c, kInf, t, u, v));
    EXPECT_FLOAT_EQ(t, 5.0f);
    ASSERT_TRUE(RayTriangle({0.25f, 0.5f, 10}, {0, 0, -2}, a, b, c, kInf, t, u, v));
    EXPECT_FLOAT_EQ(t, 2.5f);  // in multiples of the direction
    // The weights would be 0.6 and 0.6, whose sum is above 1.
    EXPECT_FALSE(RayTriangle({0.6f, 0.6f, 0}, {0, 0, 1}, a, b, c, kInf, t, u, v));  // outside
    EXPECT_FALSE(RayTriangle({0.2f, 0.2f, 0}, {0, 0, 1}, a, b, c, 4.0f, t, u, v));  // too short
    EXPECT_FALSE(RayTriangle({0.2f, 0.2f, 0}, {1, 0, 0}, a, b, c, kInf, t, u, v));  // parallel
    EXPECT_FALSE(RayTriangle({0.2f, 0.2f, 6}, {0, 0, 1}, a, b, c, kInf, t, u, v));  // behind
    EXPECT_FALSE(RayTriangle({0.2f, 0.2f, 0}, {0, 0, 0}, a, b, c, kInf, t, u, v));  // no direction
    // A direction with NaN must count as a miss. Comparisons with NaN are false, so a test written
    // only to reject bad values could let it through.
    EXPECT_FALSE(RayTriangle({0.2f, 0.2f, 0}, {NAN, 0, 1}, a, b, c, kInf, t, u, v));
    // Two corners coincide, so the triangle has no plane to meet.
    EXPECT_FALSE(RayTriangle({0.2f, 0.2f, 0}, {0, 0, 1}, a, a, c, kInf, t, u, v));  // no area
}

// Rays exactly through the middle of each edge, where that edge's weight is exactly
// zero and the other two are not, with the triangle wound both ways (so the other
// weights are positive for one winding and negative for the other), from both sides.
TEST(Intersect, TriangleRayExactlyOnAnEdgeHitsWhicheverWeightIsZero) {
    const glm::vec3 corner[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    const glm::vec2 middle[3] = {{0.5f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.0f}};  // opposite corners 0, 1, 2
    for (int edge = 0; edge < 3; ++edge)
        for (const bool reversed : {false, true})
            for (const float side : {1.0f, -1.0f}) {
                // The two origins lie at z = 0 and z = 10, each 5 away from the triangle's plane,
                // so the expected distance is the same from both sides.
                const glm::vec3 origin(middle[edge], side > 0.0f ? 0.0f : 10.0f);
                const glm::vec3 &a = corner[0], &b = reversed ? corner[2] : corner[1], &c = reversed ? corner[1] : corner[2];
                // The weights start at -1 so that a value never written cannot pass for the
                // expected zero.
                float t = 0.0f, u = -1.0f, v = -1.0f;
                ASSERT_TRUE(RayTriangle(origin, {0, 0, side}, a, b, c, kInf, t, u, v))
                    << "edge " << edge << (reversed ? " reversed" : "") << " side " << side;
                EXPECT_EQ(t, 5.0f);
                // Swapping b and c swaps the meaning of u and v, and this puts them back in corner
                // order. For edge 1 the point is (0, 0.5): u = 0 and v = 0.5 normally, u = 0.5 and
                // v = 0 when reversed, and both give corner 1 the weight 0.
                const float weights[3] = {1.0f - u - v, reversed ? v : u, reversed ? u : v};  // of corners 0, 1, 2
                EXPECT_EQ(weights[edge], 0.0f) << "edge " << edge;
            }
}

// A hit exactly at the distance limit counts; one just beyond it does not.
TEST(Intersect, TriangleHitExactlyAtTheLimitCounts) {
    const glm::vec3 a(0, 0, 5), b(1, 0, 5), c(0, 1, 5);
    float t, u, v;
    EXPECT_TRUE(RayTriangle({0.25f, 0.25f, 0}, {0, 0, 1}, a, b, c, 5.0f, t, u, v));
    EXPECT_EQ(t, 5.0f);
    // The limit here is the largest float below 5, the smallest possible step under the hit
    // distance.
    EXPECT_FALSE(RayTriangle({0.25f, 0.25f, 0}, {0, 0, 1}, a, b, c, std::nextafter(5.0f, 0.0f), t, u, v));
    EXPECT_TRUE(RayTriangle({0.25f, 0.25f, 0}, {0, 0, 2}, a, b, c, 2.5f, t, u, v));  // in multiples of the direction
}

TEST(Intersect, TriangleRayOnAnEdgeOrACornerHitsEveryTriangleThere) {
    // Four triangles round the corner (0, 0, 2), wound both ways; rays through the corner
    // and through the middles of the shared edges, from several slanted directions.
    const glm::vec3 centre(0, 0, 2);
    // The rim points differ in height, so the four triangles do not share one plane and the rays
    // meet them at different slants.
    const glm::vec3 rim[4] = {{1, 0, 2}, {0, 1, 2.5f}, {-1, 0, 2}, {0, -1, 1.5f}};
    const glm::vec3 origins[] = {{0.3f, 0.7f, -1}, {-0.9f, 0.1f, -3}, {0.1f, -0.2f, 7}, {0, 0, -1}};
    for (const glm::vec3& origin : origins)
        for (int k = 0; k < 5; ++k) {
            // Targets 0 to 3 are the middles of the edges from the centre to each rim point, and
            // target 4 is the centre itself.
            const glm::vec3 target = k == 4 ? centre : (centre + rim[k]) * 0.5f;
            int hits = 0;
            for (int j = 0; j < 4; ++j) {
                const glm::vec3 &b = rim[j], &c = rim[(j + 1) % 4];
                float t, u, v;
                // Odd triangles get their last two corners swapped, which alternates the winding
                // between neighbours. The direction is the whole way from origin to target, so a
                // hit there has t = 1.
                if (j % 2 == 0 ? RayTriangle(origin, target - origin, centre, b, c, kInf, t, u, v)
                               : RayTriangle(origin, target - origin, centre, c, b, kInf, t, u, v)) {
                    ++hits;
                    EXPECT_NEAR(t, 1.0f, 1e-5f);
                }
            }
            // Exactly through the corner (the last origin lies straight below it) every
            // triangle is hit; elsewhere rounding may leave the ray on either side.
            const bool exact = k == 4 && origin.x == 0.0f && origin.y == 0.0f;
            // At least one hit means the ray cannot slip between two triangles that share the
            // edge.
            EXPECT_GE(hits, exact ? 4 : 1) << "origin " << origin.x << " target " << k;
        }
}

TEST(Intersect, BoxEntryTakesZeroInsideAndRespectsTheLimit) {
    // The entry test takes the inverse of the direction, and two components are zero here.
    // SafeInverse has to give values for them that can be multiplied without producing NaN.
    const glm::vec3 inv = SafeInverse({0, 0, 1});
    EXPECT_FLOAT_EQ(RayAabbEntry({0, 0, 0}, inv, {-1, -1, 2}, {1, 1, 3}, kInf), 2.0f);
    // The origin is already between z = 2 and z = 3, so the entry distance is 0 and not a negative
    // number, which would mean a miss.
    EXPECT_FLOAT_EQ(RayAabbEntry({0, 0, 2.5f}, inv, {-1, -1, 2}, {1, 1, 3}, kInf), 0.0f);
    // The box begins at 2, past the limit of 1, and the miss is reported as a negative value.
    EXPECT_LT(RayAabbEntry({0, 0, 0}, inv, {-1, -1, 2}, {1, 1, 3}, 1.0f), 0.0f);
    // A zero direction component produces no NaN: inside the slab hits, outside misses.
    EXPECT_FLOAT_EQ(RayAabbEntry({0.5f, 0, 0}, inv, {-1, -1, 2}, {1, 1, 3}, kInf), 2.0f);
    // The origin lies exactly on the side x = -1 and the ray runs along it; the boundary counts as
    // inside.
    EXPECT_FLOAT_EQ(RayAabbEntry({-1, 0, 0}, inv, {-1, -1, 2}, {1, 1, 3}, kInf), 2.0f);
    EXPECT_LT(RayAabbEntry({1.5f, 0, 0}, inv, {-1, -1, 2}, {1, 1, 3}, kInf), 0.0f);
}

}  // namespace
