/*
 * Checks the rotation and scalar helpers against values worked out by hand. Rotations are judged
 * by where they send a vector or by the angle between two of them, so two Euler triples that
 * describe the same turn count as equal. The scalar tests look mostly at range ends and empty
 * ranges, and the damping test carries a value and its velocity through 600 steps of 1/60, ten
 * seconds in all.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/math/Rotation.h"

using namespace Engine;

namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RotationTest, LeftHandedTurns) {
    // A positive turn about y is clockwise seen from above: forward goes to the right.
    ExpectVec(Rotation::AboutAxis(90, {0, 1, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectVec(Rotation::FromEuler(0, 90, 0) * glm::vec3(0, 0, 1), {1, 0, 0});
    // A positive turn about x tips forward downwards.
    ExpectVec(Rotation::FromEuler(90, 0, 0) * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectVec(Rotation::Facing({1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // Facing backwards is a half turn about y, so local right ends up at -x.
    ExpectVec(Rotation::Facing({0, 0, -1}) * glm::vec3(1, 0, 0), {-1, 0, 0});
}

TEST(RotationTest, EulerRoundTripsWithYawInRange) {
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {0, -90, 0}, {30, 180, 0}};
    for (const glm::vec3& e : cases) {
        glm::vec3 back = Rotation::ToEuler(Rotation::FromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Comparing the triples would fail: a yaw of -90 comes back as 270.
        EXPECT_LT(Rotation::Angle(Rotation::FromEuler(back), Rotation::FromEuler(e)), 0.01f);
    }
    EXPECT_NEAR(Rotation::ToEuler(Rotation::FromEuler(0, -90, 0)).y, 270.0f, 1e-3f);
}

TEST(RotationTest, InterpolationIsClampedAndNormalised) {
    glm::quat a = Rotation::Identity(), b = Rotation::FromEuler(0, 90, 0);
    EXPECT_NEAR(Rotation::Angle(Rotation::Slerp(a, b, 0.5f), Rotation::FromEuler(0, 45, 0)), 0.0f, 0.01f);
    // The factor 2 is clamped to 1; unclamped it would turn by 180 degrees.
    EXPECT_NEAR(Rotation::Angle(Rotation::Slerp(a, b, 2.0f), b), 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(Rotation::Lerp(a, b, 0.3f)), 1.0f, 1e-5f);
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Math::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Math::FractionBetween(2, 4, 3), 0.5f);
    // An empty range would divide by zero, so 0 is expected.
    EXPECT_FLOAT_EQ(Math::FractionBetween(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Math::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Math::StepTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Math::StepTowards(9, 10, 3), 10);
    EXPECT_TRUE(Math::NearlyEqual(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Math::NearlyEqual(1.0f, 1.001f));
    // The short way from 350 to 10 crosses 0: +20, not -340.
    EXPECT_FLOAT_EQ(Math::AngleDifference(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::Wrap360(-90), 270);
}

TEST(MathTest, DampTowardsConvergesWithoutOvershoot) {
    float v = 0, x = 0;
    for (int i = 0; i < 600; ++i) {
        x = Math::DampTowards(x, 1.0f, v, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(x, 1.0f);
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
    glm::vec3 vel(0), p(0);
    for (int i = 0; i < 600; ++i) p = Math::DampTowards(p, glm::vec3(1, 2, 3), vel, 0.3f, 1.0f / 60.0f);
    ExpectVec(p, {1, 2, 3}, 1e-3f);
}

}  // namespace
