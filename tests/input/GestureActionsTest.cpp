#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "support/GestureFixture.h"
#include "bridge/ARAPI.h"
#include "input/CameraBounds.h"

namespace {

using namespace InputTests;
using KeltavoAR::CameraBounds;

// Wide limits, so that only the zoom limits and the gestures themselves show.
CameraBounds WideBounds() {
    CameraBounds b;
    b.m_MaxZoomValuesPos = {10.0f, 10.0f};
    b.m_MinZoomValuesPos = {10.0f, 10.0f};
    b.m_MaxZoomValuesNeg = {-10.0f, -10.0f};
    b.m_MinZoomValuesNeg = {-10.0f, -10.0f};
    b.m_XSideViewMultiplier = 1.0f;
    return b;
}

class TwoFingers : public GestureFixture {
protected:
    void SetUp() override {
        GestureFixture::SetUp();
        withActions = true;
    }
    void BuildWide() {
        Build();
        actions->m_CameraBounds = WideBounds();
    }
    // Both fingers down at a and b (recorded in the frame after).
    void Press(glm::vec2 a, glm::vec2 b) {
        Down(0, a);
        Down(1, b);
        Frames(1);
    }
    void MoveBoth(glm::vec2 a, glm::vec2 b) {
        Move(0, a);
        Move(1, b);
        Frames(1);
    }
    // The zoom fraction of the camera as GestureActions measures it.
    float Fraction() const { return (-DEFAULT_Z - (0.0f - CameraPos().z)) / -DEFAULT_Z; }
};

TEST_F(TwoFingers, FirstFrameOnlyRecords) {
    BuildWide();
    SetZoom(0.5f);
    const glm::vec3 before = CameraPos();
    Press({400, 900}, {700, 900});
    EXPECT_NEAR(actions->CurrentZoomDistance(), 300.0f, 1e-4f);
    EXPECT_EQ(CameraPos(), before);
    EXPECT_EQ(actions->Momentum(), glm::vec3(0.0f));
}

TEST_F(TwoFingers, SpreadingZoomsInButNeverReachesNineTenths) {
    BuildWide();
    Press({500, 960}, {580, 960});
    float last = Fraction();
    float spread = 40.0f;
    for (int i = 0; i < 200; ++i) {
        spread += 1.0f;  // the distance grows by 2 px a frame: 10 % of the camera distance
        MoveBoth({540 - spread, 960}, {540 + spread, 960});
        EXPECT_GE(Fraction(), last - 1e-6f);
        EXPECT_LT(Fraction(), 0.9f);
        last = Fraction();
    }
    EXPECT_GT(last, 0.75f);  // it got close to the limit
    // Pinched about the middle of the screen, the zoom heads straight in.
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-5f);
    EXPECT_NEAR(CameraPos().y, 0.0f, 1e-5f);
    EXPECT_TRUE(gestures->UserInput());
}

TEST_F(TwoFingers, SpreadingHeadsTowardsThePinchPoint) {
    BuildWide();
    // Pinched about a point right of and above the middle: the camera moves in along
    // the ray through it (the far plane's point of the pinch centre, at the far distance).
    const glm::vec2 centre{800.0f, 1400.0f};
    const Engine::Ray ray = Engine::Camera::Main()->RayThroughPixel(centre);
    Press(centre - glm::vec2(40, 0), centre + glm::vec2(40, 0));
    for (int i = 1; i <= 10; ++i) MoveBoth(centre - glm::vec2(40 + i, 0), centre + glm::vec2(40 + i, 0));
    const glm::vec3 moved = CameraPos() - glm::vec3(0, 0, DEFAULT_Z);
    ASSERT_GT(moved.z, 0.5f);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_GT(moved.y, 0.0f);
    // Along the pinch ray within the small difference of aiming at z = F rather than at F in front.
    EXPECT_NEAR(moved.x / moved.z, ray.direction.x / ray.direction.z, 0.01f);
    EXPECT_NEAR(moved.y / moved.z, ray.direction.y / ray.direction.z, 0.01f);
}

TEST_F(TwoFingers, ClosingZoomsOutAndTheStepThatWouldReachTheDefaultIsDropped) {
    BuildWide();
    SetZoom(0.3f);
    Press({200, 900}, {880, 900});
    float last = Fraction();
    float half = 340.0f;
    for (int i = 0; i < 30; ++i) {
        half -= 10.0f;
        MoveBoth({540 - half, 900}, {540 + half, 900});
        EXPECT_LE(Fraction(), last + 1e-6f);
        EXPECT_GT(Fraction(), 0.0f);
        last = Fraction();
    }
    EXPECT_LT(last, 0.3f);
    EXPECT_GT(CameraPos().z, DEFAULT_Z);
}

// Lifting the fingers forgets the spread: a second pinch records its own in its first
// frame, so the camera does not jump by the difference between the two.
TEST_F(TwoFingers, ASecondPinchStartsFromItsOwnSpread) {
    BuildWide();
    SetZoom(0.3f);
    Press({500, 960}, {580, 960});
    MoveBoth({400, 960}, {680, 960});  // spread to 280 px
    Up(0, {400, 960});
    Up(1, {680, 960});
    Frames(2);
    EXPECT_EQ(actions->CurrentZoomDistance(), 0.0f);
    const glm::vec3 before = CameraPos();
    Press({520, 960}, {560, 960});  // 40 px apart
    EXPECT_NEAR(actions->CurrentZoomDistance(), 40.0f, 1e-4f);
    EXPECT_EQ(CameraPos(), before);
}

TEST_F(TwoFingers, ZoomStepsDoNotPanAndPanStepsDoNotZoom) {
    BuildWide();
    SetZoom(0.5f);
    Press({400, 900}, {700, 900});
    // Distance grows by 3, common movement 1: a zoom step of 3 × 1.7 × 0.05, nearly along +z.
    MoveBoth({399, 900}, {702, 900});
    EXPECT_NEAR(CameraPos().z, -1.7f + 3.0f * 1.7f * 0.05f, 1e-3f);
    const glm::vec3 zoomed = CameraPos();
    // Both right by 30 and 50 (distance +20 < movement 30): a pan by the smaller, camera left.
    MoveBoth({429, 900}, {752, 900});
    EXPECT_NEAR(CameraPos().z, zoomed.z, 1e-6f);
    const float distance = -zoomed.z;
    EXPECT_NEAR(CameraPos().x - zoomed.x, -30.0f / SCREEN_W * distance * 0.025f, 1e-6f);
    EXPECT_NEAR(actions->Momentum().x, -30.0f / SCREEN_W * 10.0f, 1e-5f);
}

TEST_F(TwoFingers, FingersMovingOppositeWaysOnAnAxisDoNotPanAlongIt) {
    BuildWide();
    SetZoom(0.5f);
    Press({400, 900}, {700, 900});
    // Up together by 40 and 60, apart sideways by 2 each: y pans, x does not.
    MoveBoth({398, 940}, {702, 960});
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-7f);
    EXPECT_NEAR(CameraPos().y, -40.0f / SCREEN_W * 1.7f * 0.025f, 1e-6f);
}

TEST_F(TwoFingers, BelowOneTenthNoPanButTheBoundsStillPull) {
    Build();  // every bound zero
    SetCameraPos({0.3f, 0.4f, DEFAULT_Z * 0.95f});
    Press({400, 900}, {700, 900});
    MoveBoth({450, 900}, {750, 900});
    const float f = 0.05f;
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-6f);
    EXPECT_NEAR(CameraPos().y, (1.0f - f) * (0.0f + 0.099f), 1e-5f);
}

TEST_F(TwoFingers, AllBoundsZeroClampToTheCalibrationLine) {
    Build();
    SetZoom(0.6f);
    Press({400, 900}, {700, 900});
    MoveBoth({300, 700}, {600, 700});
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-6f);
    EXPECT_NEAR(CameraPos().y, 0.4f * 0.099f, 1e-5f);
}

TEST_F(TwoFingers, MomentumGlidesAfterReleaseWithinTheBoundsAndDecays) {
    BuildWide();
    SetZoom(0.5f);
    Press({400, 900}, {700, 900});
    MoveBoth({400 - 600, 900}, {700 - 600, 900});  // left by 600: momentum x = +5 (bounded)
    ASSERT_NEAR(actions->Momentum().x, 5.0f, 1e-6f);
    Up(0, {-200, 900});
    Up(1, {100, 900});
    float x = CameraPos().x;
    float m = 5.0f;
    int frames = 0;
    // (a remainder within float tolerance of 0 is left alone by the decay)
    while (actions->Momentum().x > 1e-5f && frames < 100) {
        Frames(1);
        x += m * kStep * (1.7f * 0.025f);
        m = std::max(0.0f, m - kStep * 10.0f);
        EXPECT_NEAR(CameraPos().x, x, 1e-5f);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);  // about half a second
    const float resting = CameraPos().x;
    Frames(10);
    EXPECT_NEAR(CameraPos().x, resting, 1e-6f);
}

TEST_F(TwoFingers, LockFreezesEverythingIncludingTheTracking) {
    BuildWide();
    SetZoom(0.5f);
    Press({400, 900}, {700, 900});
    MoveBoth({300, 900}, {600, 900});
    ASSERT_GT(glm::length(actions->Momentum()), 0.0f);
    gestures->SetLockCamera(true);
    const glm::vec3 locked = CameraPos();
    MoveBoth({200, 900}, {900, 900});
    EXPECT_EQ(CameraPos(), locked);
    EXPECT_EQ(actions->Momentum(), glm::vec3(0.0f));
    gestures->SetLockCamera(false);
    // The next step compares with the distance recorded before the lock (300 → 304).
    MoveBoth({299, 900}, {603, 900});
    EXPECT_GT(CameraPos().z, locked.z);
}

TEST_F(TwoFingers, TutorialsBlockPanOrBoth) {
    BuildWide();
    SetZoom(0.5f);
    ARAPI::OnRequestZoomTutorialEvent.Raise(true);
    EXPECT_TRUE(actions->TutorialBlockPan());
    EXPECT_FALSE(actions->TutorialBlockZoom());
    Press({400, 900}, {700, 900});
    MoveBoth({420, 900}, {740, 900});  // pan step: blocked
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-7f);
    MoveBoth({419, 900}, {743, 900});  // zoom step: allowed
    EXPECT_GT(CameraPos().z, DEFAULT_Z * 0.5f);
    ARAPI::OnZoomTutorialCompleteEvent.Raise();
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, ARAPI::BodyParts::heart);
    EXPECT_TRUE(actions->TutorialBlockZoom());
    const glm::vec3 before = CameraPos();
    MoveBoth({300, 900}, {880, 900});
    EXPECT_EQ(CameraPos().z, before.z);
    ARAPI::OnSelectionTutorialCompleteEvent.Raise();
    EXPECT_FALSE(actions->TutorialBlockPan());
    EXPECT_FALSE(actions->TutorialBlockZoom());
}

TEST_F(TwoFingers, OnlyFingersZeroAndOneMakeAGesture) {
    BuildWide();
    SetZoom(0.5f);
    Down(1, {700, 900});
    Down(2, {400, 900});
    Frames(1);
    Move(1, {800, 900});
    Move(2, {300, 900});
    Frames(1);
    EXPECT_EQ(actions->CurrentZoomDistance(), 0.0f);
    EXPECT_NEAR(CameraPos().z, DEFAULT_Z * 0.5f, 1e-6f);
}

// ---- The clamp against a plain reference ----

float ReferenceLimit(double v, double lo, double hi) { return static_cast<float>(v < lo ? lo : (v > hi ? hi : v)); }

TEST(CameraBoundsClamp, MatchesAReferenceOnRandomAndEdgeInputs) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    std::uniform_real_distribution<float> zoom(-0.5f, 1.5f);
    for (int i = 0; i < 20000; ++i) {
        CameraBounds b;
        b.m_MaxZoomValuesPos = {u(rng), u(rng)};
        b.m_MaxZoomValuesNeg = {u(rng), u(rng)};
        b.m_MinZoomValuesPos = {u(rng), u(rng)};
        b.m_MinZoomValuesNeg = {u(rng), u(rng)};
        b.m_XSideViewMultiplier = u(rng);
        const glm::vec3 p{u(rng) * 2, u(rng) * 2, u(rng)};
        float z = zoom(rng);
        if (i % 10 == 0) z = static_cast<float>(i % 3) * 0.5f;  // 0, 0.5, 1 exactly
        const float dot = i % 7 == 0 ? 0.0f : u(rng) / 3.0f;
        const float centreY = u(rng);
        const double t = std::clamp(static_cast<double>(z), 0.0, 1.0);
        auto mix = [t](double a, double c) { return a + (c - a) * t; };
        const double k = b.m_XSideViewMultiplier +
                         (1.0 - b.m_XSideViewMultiplier) * std::clamp(std::fabs(static_cast<double>(dot)), 0.0, 1.0);
        const double e = (1.0 - z) * (centreY + 0.099);
        const float x = ReferenceLimit(p.x, mix(b.m_MinZoomValuesNeg.x, b.m_MaxZoomValuesNeg.x) * k,
                                       mix(b.m_MinZoomValuesPos.x, b.m_MaxZoomValuesPos.x) * k);
        const float y = ReferenceLimit(p.y, e + mix(b.m_MinZoomValuesNeg.y, b.m_MaxZoomValuesNeg.y),
                                       e + mix(b.m_MinZoomValuesPos.y, b.m_MaxZoomValuesPos.y));
        const glm::vec3 r = b.ClampXYPositionForZoom(p, z, dot, centreY);
        ASSERT_NEAR(r.x, x, 1e-4f) << i;
        ASSERT_NEAR(r.y, y, 1e-4f) << i;
        ASSERT_EQ(r.z, p.z);
    }
}

TEST(CameraBoundsClamp, ReversedBoundsGiveTheLowerOneFirstAndZeroBoundsGiveTheCalibrationLine) {
    CameraBounds b;
    b.m_MinZoomValuesPos = {-1.0f, -1.0f};
    b.m_MinZoomValuesNeg = {1.0f, 1.0f};
    b.m_XSideViewMultiplier = 1.0f;
    EXPECT_EQ(b.ClampXYPositionForZoom({-5, -5, 2}, 0.0f, 1.0f, -0.099f), glm::vec3(1, 1, 2));
    EXPECT_EQ(b.ClampXYPositionForZoom({5, 5, 2}, 0.0f, 1.0f, -0.099f), glm::vec3(-1, -1, 2));
    CameraBounds zero;
    const glm::vec3 r = zero.ClampXYPositionForZoom({4, 4, 1}, 0.25f, 0.3f, 0.5f);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 0.75f * (0.5f + 0.099f));
}

}  // namespace
