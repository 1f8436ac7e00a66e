#include <gtest/gtest.h>

#include <cmath>

#include "support/GestureFixture.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace InputTests;
using KeltavoAR::OrganPropertyHandler;

class TouchRotation : public GestureFixture {};

struct DragCase {
    int steps;
    float dt;
};

class DragAcrossScreen : public GestureFixture, public ::testing::WithParamInterface<DragCase> {};

// A drag across one screen width turns the avatar by m_RotationSpeed degrees
// whatever the speed and frame rate; then it coasts on the last frame's momentum.
TEST_P(DragAcrossScreen, TurnsByRotationSpeedThenCoasts) {
    const DragCase c = GetParam();
    Build();
    const float rightEdge = SCREEN_W;
    Drag({0.0f, 900.0f}, {rightEdge, 900.0f}, c.steps, c.dt, /*lift=*/false);
    EXPECT_NEAR(Heading(PivotRotation()), -4.0f, 1e-3f);
    // The last frame's turn gives the momentum; the decay has not run on it yet.
    const float lastTurn = 4.0f / static_cast<float>(c.steps);
    EXPECT_NEAR(rotation->Momentum().x, lastTurn * 10.0f, 1e-4f);
    // Held still: no coasting, but the decay runs.
    Frames(3, c.dt);
    EXPECT_NEAR(Heading(PivotRotation()), -4.0f, 1e-3f);
    const float m0 = std::max(0.0f, lastTurn * 10.0f - 3.0f * c.dt * 10.0f);
    EXPECT_NEAR(rotation->Momentum().x, m0, 1e-4f);
    // Lifted: the lift frame only decays; then each frame turns by momentum × dt and decays.
    Up(0, {rightEdge, 900.0f});
    Frames(1, c.dt);
    float m = std::max(0.0f, m0 - c.dt * 10.0f);
    float expected = -4.0f;
    const int coastFrames = static_cast<int>(6.0f / c.dt);
    for (int i = 0; i < coastFrames; ++i) {
        expected -= m * c.dt;
        m = std::max(0.0f, m - c.dt * 10.0f);
    }
    Frames(coastFrames, c.dt);
    EXPECT_NEAR(Heading(PivotRotation()), expected, 1e-3f);
    EXPECT_EQ(rotation->Momentum().x, 0.0f);
    EXPECT_EQ(rotation->Momentum().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndRates, DragAcrossScreen,
                         ::testing::Values(DragCase{1, 1.0f / 60.0f}, DragCase{10, 1.0f / 60.0f},
                                           DragCase{36, 1.0f / 30.0f}, DragCase{120, 1.0f / 120.0f},
                                           DragCase{7, 0.05f}));

TEST_F(TouchRotation, MostlyHorizontalDragAlsoTiltsByItsVerticalShare) {
    Build();
    // 540 px right and 192 px up in one frame: still a rotation, not a pan.
    Drag({100.0f, 900.0f}, {640.0f, 1092.0f}, 1);
    const glm::quat expected =
        Engine::Rotation::AboutAxis(192.0f / SCREEN_H * 4.0f, {1, 0, 0}) * Yaw(-540.0f / SCREEN_W * 4.0f);
    EXPECT_GT(std::fabs(glm::dot(PivotRotation(), expected)), 1.0f - 1e-7f);
    EXPECT_NEAR(rotation->Momentum().y, 192.0f / SCREEN_H * 4.0f * 10.0f - kStep * 10.0f, 1e-4f);
}

TEST_F(TouchRotation, AxisSwitchesLimitTurnsAndMomentum) {
    Build();
    rotation->m_Y = false;
    Drag({100.0f, 900.0f}, {640.0f, 1092.0f}, 1, kStep, false);
    EXPECT_NEAR(Tilt(PivotRotation()), 0.0f, 1e-4f);
    EXPECT_EQ(rotation->Momentum().y, 0.0f);
    EXPECT_NEAR(Heading(PivotRotation()), -2.0f, 1e-3f);
}

TEST_F(TouchRotation, LockCameraIgnoresFingerAndClearsMomentumButNotTheIdleSpin) {
    Build();
    Drag({0.0f, 900.0f}, {540.0f, 900.0f}, 1, kStep, false);
    ASSERT_GT(rotation->Momentum().x, 0.0f);
    const glm::quat before = PivotRotation();
    gestures->SetLockCamera(true);
    Move(0, {1000.0f, 900.0f});
    Frames(1);
    EXPECT_EQ(rotation->Momentum(), glm::vec2(0.0f));
    EXPECT_GT(std::fabs(glm::dot(PivotRotation(), before)), 1.0f - 1e-7f);

    // Coasting frames also clear it.
    gestures->SetLockCamera(false);
    Move(0, {1500.0f, 900.0f});
    Frames(1);
    ASSERT_GT(rotation->Momentum().x, 0.0f);
    gestures->SetLockCamera(true);
    Up(0, {1500.0f, 900.0f});
    Frames(2);
    EXPECT_EQ(rotation->Momentum(), glm::vec2(0.0f));

    rotation->SetIntroRotate(true);
    const float heading = Heading(PivotRotation());
    Frames(60);
    EXPECT_LT(Heading(PivotRotation()), heading);  // the idle spin runs under the lock
}

TEST_F(TouchRotation, RotateToOperationsActAtOnceForZeroDuration) {
    Build();
    pivot->GetTransform().SetRotation(Yaw(33.0f));
    rotation->RotateToAngle(0.0f, 180.0f);
    EXPECT_NEAR(std::fabs(Heading(PivotRotation())), 180.0f, 1e-3f);
    rotation->ResetRotation(0.0f);
    EXPECT_GT(std::fabs(glm::dot(PivotRotation(), Engine::Rotation::Identity())), 1.0f - 1e-7f);
    rotation->ResetRotation(-1.0f);
    EXPECT_FALSE(rotation->RotatingTo());
}

TEST_F(TouchRotation, RotateToAngleSlerpsOverItsDurationAndARestartBeginsFromTheCurrentRotation) {
    Build();
    rotation->RotateToAngle(1.0f, 90.0f);  // the first step runs at once
    EXPECT_NEAR(Heading(PivotRotation()), 90.0f / 60.0f, 1e-3f);
    Frames(29);
    EXPECT_NEAR(Heading(PivotRotation()), 45.0f, 1e-2f);
    Frames(40);
    EXPECT_NEAR(Heading(PivotRotation()), 90.0f, 1e-3f);
    EXPECT_FALSE(rotation->RotatingTo());

    rotation->ResetRotation(1.0f);
    Frames(29);
    EXPECT_NEAR(Heading(PivotRotation()), 45.0f, 1e-2f);
    rotation->ResetRotation(1.0f);  // again from 45 degrees
    Frames(29);
    EXPECT_NEAR(Heading(PivotRotation()), 22.5f, 1e-2f);
    Frames(40);
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 1e-3f);
}

TEST_F(TouchRotation, StopRotationSnapsButARunningRotateToOverridesAtItsNextStep) {
    Build();
    rotation->RotateToAngle(1.0f, 90.0f);
    Frames(29);
    rotation->StopRotation();
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 1e-4f);
    EXPECT_TRUE(rotation->IdleTimerRunning());
    Frames(1);
    EXPECT_NEAR(Heading(PivotRotation()), 46.5f, 1e-2f);
}

TEST_F(TouchRotation, IdleSpinBuildsUpAndEndsAfterOneFullTurnFromTheDefault) {
    Build();
    rotation->SetIntroRotate(true);
    Frames(60);  // one second of build-up: 6/5 deg/s per second
    EXPECT_NEAR(rotation->IntroRotationSpeed(), 1.2f, 1e-3f);
    EXPECT_NEAR(Heading(PivotRotation()), -0.6f, 0.05f);
    // 5 s of build-up turn 15 degrees, the remaining 345 take 57.5 s at 6 deg/s.
    Frames(60 * 61);
    EXPECT_TRUE(rotation->IntroRotate());
    Frames(60 * 2);
    EXPECT_FALSE(rotation->IntroRotate());
    EXPECT_EQ(rotation->IntroRotateTotal(), 0.0f);
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 1.0f);
    EXPECT_FALSE(rotation->IdleTimerRunning());  // a completed turn starts no timer
}

TEST_F(TouchRotation, IdleTimerResumesTheSpinAfterThirtySecondsWhenNoOrganIsSelected) {
    Build();
    rotation->SetIntroRotate(false);
    OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::heart;
    Frames(60 * 31);
    EXPECT_FALSE(rotation->IntroRotate());
    EXPECT_TRUE(rotation->IdleTimerRunning());
    OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
    Frames(60 * 28);  // the next check comes 60 s after the start
    EXPECT_FALSE(rotation->IntroRotate());
    Frames(60 * 2);
    EXPECT_TRUE(rotation->IntroRotate());
    EXPECT_FALSE(rotation->IdleTimerRunning());
}

TEST_F(TouchRotation, EveryPanRestartsTheIdleWait) {
    Build();
    rotation->SetIntroRotate(true);
    Frames(10);
    Drag({500.0f, 900.0f}, {520.0f, 900.0f}, 1);  // a pan notification stops the spin
    EXPECT_FALSE(rotation->IntroRotate());
    Frames(60 * 20);
    Drag({500.0f, 900.0f}, {530.0f, 900.0f}, 1);
    Frames(60 * 20);  // 20 s after the last pan
    EXPECT_FALSE(rotation->IntroRotate());
    Frames(60 * 11);
    EXPECT_TRUE(rotation->IntroRotate());
}

}  // namespace
