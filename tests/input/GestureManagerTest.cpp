/*
 * Drives the gesture manager with simulated fingers, frame by frame, and checks the camera, the
 * pivot's heading and the momentum. The fixture builds a scene, sets the zoom through the camera's
 * depth and plays drags and taps; expected positions are worked out in the tests, partly by
 * following the decay of the momentum step by step. Zoom decides what a gesture does: pans need
 * more than 10 %, and single and double taps change their effect at 20 % and 70 %. Expected tap
 * targets depend on the camera's pose, so they are computed before the tap moves it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/GestureFixture.h"
#include "bridge/ARAPI.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace InputTests;
using KeltavoAR::GestureManager;
using KeltavoAR::OrganPropertyHandler;

class Gestures : public GestureFixture {};

// Compares axis by axis, so a failure shows which coordinate is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reference of the momentum decay: towards 0 by step, never past it.
float Decay(float m, float step) { return m < 0.0f ? std::min(0.0f, m + step) : std::max(0.0f, m - step); }

TEST_F(Gestures, ZoomMeasuresFollowTheCameraDepth) {
    Build();
    struct Row {
        float cameraZ, percentage;
    };
    // Zoom is the share of the way from the default depth -3.4 to 0: -1.7 gives 50 % and -0.34
    // gives 90 %. Depths beyond either end are held at 0 % or 100 %, as the rows -5 and 0.7 show.
    for (Row r : {Row{-3.4f, 0.0f}, Row{-5.0f, 0.0f}, Row{-1.7f, 50.0f}, Row{-0.34f, 90.0f}, Row{0.0f, 100.0f},
                  Row{0.7f, 100.0f}}) {
        SetCameraPos({0.3f, -0.2f, r.cameraZ});
        EXPECT_NEAR(gestures->ZoomPercentage(), r.percentage, 1e-3f) << r.cameraZ;
        EXPECT_NEAR(gestures->ZoomPercentage01(), r.percentage / 100.0f, 1e-5f) << r.cameraZ;
        EXPECT_NEAR(gestures->CameraDistance(), std::fabs(r.cameraZ), 1e-6f);
        // Proportional to the camera's depth, whatever its x and y: 0.01 at the default view,
        // 0.005 at -1.7.
        EXPECT_NEAR(gestures->VelocityForPanning(), std::fabs(0.01f * -r.cameraZ / 3.4f), 1e-6f);
    }
    // Stays at the default view although the loop has moved the camera.
    ExpectNear(gestures->InitialCameraPos(), {0.0f, 0.0f, DEFAULT_Z});
}

struct PanRow {
    const char* name;
    float zoom, startY, dy;  // dy: the finger's vertical movement in one frame, pixels
    float expectY, expectMomentum;
};

class VerticalPan : public GestureFixture, public ::testing::WithParamInterface<PanRow> {};

TEST_P(VerticalPan, MovesAgainstTheFingerWithinTheHeightRange) {
    const PanRow r = GetParam();
    Build();
    // Turns the zoom fraction into a depth: 0.5 gives -3.4 × 0.5 = -1.7.
    SetCameraPos({0.0f, r.startY, DEFAULT_Z * (1.0f - r.zoom)});
    // The finger stays down, so the values read below are those of the drag frame, before any
    // glide.
    Drag({540.0f, 900.0f}, {540.0f, 900.0f + r.dy}, 1, kStep, /*lift=*/false);
    EXPECT_NEAR(CameraPos().y, r.expectY, 1e-5f);
    EXPECT_NEAR(gestures->Momentum().y, r.expectMomentum, 1e-5f);
    EXPECT_EQ(gestures->Momentum().x, 0.0f);
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 1e-6f);  // a pan, not a turn
}

INSTANTIATE_TEST_SUITE_P(
    Table, VerticalPan,
    ::testing::Values(PanRow{"BelowTenPercentNothing", 0.05f, 0.0f, -108.0f, 0.0f, 0.0f},
                      // s = -0.1 screen widths: camera up by 0.1 × 1.7 × 0.01, momentum -1.
                      PanRow{"FingerDownCameraUp", 0.5f, 0.0f, -108.0f, 0.0017f, -1.0f},
                      // The gate is at 10 %: between 10 % and 20 % (where taps still zoom) it pans.
                      PanRow{"JustAboveTenPercent", 0.11f, 0.0f, -108.0f, 0.1f * 3.4f * 0.89f * 0.01f, -1.0f},
                      PanRow{"BetweenTenAndTwentyPercent", 0.15f, 0.0f, -108.0f, 0.1f * 3.4f * 0.85f * 0.01f, -1.0f},
                      PanRow{"JustBelowTenPercentNothing", 0.095f, 0.0f, -108.0f, 0.0f, 0.0f},
                      PanRow{"AboveTheRangeIsPulledIn", 0.5f, 2.0f, -1.5f, 0.8f, -1.5f / 1080.0f * 10.0f},
                      PanRow{"LowerLimitAndMomentumBound", 0.5f, -0.95f, 5400.0f, -1.0f, 5.0f}),
    [](const ::testing::TestParamInfo<PanRow>& info) { return std::string(info.param.name); });

TEST_F(Gestures, EqualMovementRotatesAndTwoFingersIgnoreOneFingerPans) {
    Build();
    SetZoom(0.5f);
    // Sideways and vertical movement are both 100 px; the tie goes to the turn, and the camera's
    // height stays.
    Drag({500.0f, 900.0f}, {600.0f, 1000.0f}, 1);
    EXPECT_LT(Heading(PivotRotation()), 0.0f);
    EXPECT_NEAR(CameraPos().y, 0.0f, 1e-7f);

    rotation->ResetRotation(0.0f);
    // The idle spin serves as a detector: a one-finger pan would stop it, so it must still be on
    // after finger 0 has moved with finger 1 down.
    rotation->SetIntroRotate(true);
    Down(0, {300.0f, 900.0f});
    Down(1, {700.0f, 900.0f});
    Frames(1);
    Move(0, {400.0f, 900.0f});
    Frames(1);
    EXPECT_TRUE(rotation->IntroRotate());  // the idle spin is not stopped
}

TEST_F(Gestures, MomentumCarriesTheCameraAfterReleaseAndDecaysWhileHeld) {
    Build();
    SetZoom(0.5f);
    Drag({540.0f, 900.0f}, {540.0f, 792.0f}, 1, kStep, /*lift=*/false);  // s = -0.1
    float y = CameraPos().y;
    float m = -1.0f;
    ASSERT_NEAR(gestures->Momentum().y, m, 1e-6f);
    Frames(2);  // held still: decays, does not move
    // Each frame takes 10 × kStep off the momentum, even while the finger rests.
    m = Decay(Decay(m, kStep * 10.0f), kStep * 10.0f);
    EXPECT_NEAR(gestures->Momentum().y, m, 1e-5f);
    EXPECT_NEAR(CameraPos().y, y, 1e-7f);
    Up(0, {540.0f, 792.0f});
    Frames(1);  // the lift frame still lists the touch
    m = Decay(m, kStep * 10.0f);
    EXPECT_NEAR(CameraPos().y, y, 1e-7f);
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        // The order matters: the momentum decays first and the camera then moves by what is left.
        // The negative momentum raises y.
        m = Decay(m, kStep * 10.0f);
        y += -m * (1.7f * 0.01f);  // one step per frame, not scaled by the frame time
        EXPECT_NEAR(CameraPos().y, y, 1e-5f) << i;
    }
    // Exactly 0, since the decay stops there instead of swinging past; ten frames are more than it
    // needs.
    EXPECT_EQ(gestures->Momentum().y, 0.0f);
}

TEST_F(Gestures, FingerDownHaltsTheGlideAndLockClearsTheMomentum) {
    Build();
    SetZoom(0.5f);
    // 600 px are 0.56 screen widths, which would give a momentum of 5.6; it is bounded to 5.
    Drag({540.0f, 900.0f}, {540.0f, 1500.0f}, 1);  // s = 0.5 → momentum 5
    Frames(2);
    const float gliding = CameraPos().y;
    Down(0, {100.0f, 100.0f});
    Frames(3);
    EXPECT_NEAR(CameraPos().y, gliding, 1e-7f);
    // The new finger stops the movement but not the decay, and a few frames take only a small part
    // of 5. Locking the camera, in contrast, clears it at once.
    EXPECT_GT(gestures->Momentum().y, 0.0f);
    gestures->SetLockCamera(true);
    Frames(1);
    EXPECT_EQ(gestures->Momentum(), glm::vec2(0.0f));
}

struct TapRow {
    const char* name;
    float zoom;
    glm::vec2 tap;
    bool doubleTap;
    bool organSelected;
    // Surface is the point in front of the touched skin, Default the starting view, Stay the
    // position before the tap.
    enum { Surface, Default, Stay } lands;
};

class TapZoom : public GestureFixture, public ::testing::WithParamInterface<TapRow> {};

// Where the camera ends 0.25 units before the skin box's front face along the touch ray.
glm::vec3 SurfaceTarget(glm::vec2 tap) {
    const Engine::Ray ray = Engine::Camera::Main()->RayThroughPixel(tap);
    // Solves origin.z + t × direction.z = front face for t. The camera looks along +z from
    // negative z, so the near face is at minus half the depth.
    const float t = (-SKIN_SIZE.z * 0.5f - ray.origin.z) / ray.direction.z;
    return ray.origin + ray.direction * t - ray.direction * 0.25f;
}

TEST_P(TapZoom, LandsWhereTheZoomLevelSays) {
    const TapRow r = GetParam();
    Build();
    SetZoom(r.zoom);
    const glm::vec3 start = CameraPos();
    // Has to come before the taps, because the ray starts at the camera's current position.
    const glm::vec3 surface = SurfaceTarget(r.tap);
    // Static and therefore kept between tests, so rows without a selection set it to none as well.
    OrganPropertyHandler::M_SELECTED_BODY_PART = r.organSelected ? ARAPI::BodyParts::heart : ARAPI::BodyParts::none;
    TapAt(r.tap);
    if (r.doubleTap) TapAt(r.tap);
    // Turns the camera while the move is running; without this the check for the identity at the
    // end would hold even if nothing reset the rotation.
    camera->GetTransform().SetRotation(Engine::Rotation::FromEuler(0.0f, 5.0f, 0.0f));
    // The move takes 30 frames, so 40 leave a margin.
    Frames(40);
    switch (r.lands) {
        case TapRow::Surface: ExpectNear(CameraPos(), surface); break;
        case TapRow::Default: ExpectNear(CameraPos(), {0.0f, 0.0f, DEFAULT_Z}); break;
        case TapRow::Stay: ExpectNear(CameraPos(), start, 1e-6f); break;
    }
    // A quaternion and its negative are the same rotation, hence the absolute value. A leftover
    // turn of 5 degrees would give cos 2.5° = 0.999 and fail. Stay rows have no move that could
    // reset the turn.
    if (r.lands != TapRow::Stay) {
        // The rotation is set to identity once the move has ended.
        EXPECT_GT(std::fabs(glm::dot(camera->GetTransform().Rotation(), Engine::Rotation::Identity())), 1.0f - 1e-7f);
    }
}

// In the last row each of the two taps counts as a single tap below 20 %, so the body is
// approached without the double tap's rule. The tap at (50, 1800) misses the body, which sends the
// camera to the default view.
INSTANTIATE_TEST_SUITE_P(
    Table, TapZoom,
    ::testing::Values(TapRow{"SingleAtZeroOnTheBody", 0.0f, {540, 960}, false, false, TapRow::Surface},
                      TapRow{"SingleAtNineteenOffCentre", 0.19f, {700, 1100}, false, false, TapRow::Surface},
                      TapRow{"SingleOnEmptySpaceGoesToDefault", 0.19f, {50, 1800}, false, false, TapRow::Default},
                      TapRow{"SingleAboveTwentyDoesNothing", 0.21f, {540, 960}, false, false, TapRow::Stay},
                      TapRow{"DoubleBetweenTwentyAndSeventyZooms", 0.5f, {600, 1000}, true, false, TapRow::Surface},
                      TapRow{"DoubleAtSixtyNineZooms", 0.69f, {540, 960}, true, false, TapRow::Surface},
                      TapRow{"DoubleAboveSeventyGoesToDefault", 0.71f, {540, 960}, true, false, TapRow::Default},
                      TapRow{"DoubleWithAnOrganSelectedDoesNothing", 0.75f, {540, 960}, true, true, TapRow::Stay},
                      TapRow{"DoubleAtTenZoomsByItsSingleTaps", 0.1f, {540, 960}, true, false, TapRow::Surface}),
    [](const ::testing::TestParamInfo<TapRow>& info) { return std::string(info.param.name); });

// At exactly 70 % a double tap still zooms in towards the touched point.
TEST_F(Gestures, DoubleTapAtExactlySeventyZoomsIn) {
    Build();
    float z = DEFAULT_Z * 0.3f;
    SetCameraPos({0.0f, 0.0f, z});
    // The float nearest to 70 % from below or at it: step the camera until the measure is 70 or just under.
    while (gestures->ZoomPercentage() > 70.0f) {
        // Towards -10 means away from the body, so each step lowers the percentage by the smallest
        // amount a float allows.
        z = std::nextafter(z, -10.0f);
        SetCameraPos({0.0f, 0.0f, z});
    }
    // Proves that the loop stopped right at the limit and did not run far below it.
    ASSERT_GT(gestures->ZoomPercentage(), 69.9999f);
    const glm::vec3 target = SurfaceTarget({540, 960});
    TapAt({540, 960});
    TapAt({540, 960});
    Frames(40);
    ExpectNear(CameraPos(), target);
}

TEST_F(Gestures, TapZoomTakesHalfASecondOnASmoothCurve) {
    Build();
    TapAt({540, 960});  // the move's first two steps ran in the lift frame (the second at its end)
    const glm::vec3 target = SurfaceTarget({540, 960});
    Frames(13);  // 15 steps: t = 0.5
    // A curve symmetric about its middle is halfway at t = 0.5, so this checks the duration: 2 +
    // 13 of 30 steps.
    EXPECT_NEAR(CameraPos().z, DEFAULT_Z + (target.z - DEFAULT_Z) * 0.5f, 1e-4f);
    Frames(20);
    ExpectNear(CameraPos(), target);
}

TEST_F(Gestures, LockCameraAndTutorialBlockStopTapsAndPans) {
    Build();
    gestures->SetLockCamera(true);
    TapAt({540, 960});
    Frames(40);
    ExpectNear(CameraPos(), {0.0f, 0.0f, DEFAULT_Z}, 1e-6f);
    gestures->SetLockCamera(false);

    ARAPI::OnRequestZoomTutorialEvent.Raise(true);
    EXPECT_TRUE(gestures->TutorialBlockInput());
    rotation->SetIntroRotate(true);
    Drag({500.0f, 900.0f}, {700.0f, 900.0f}, 2);
    EXPECT_FALSE(rotation->IntroRotate());  // a pan only stops the idle spin
    // At 4 per screen width, an unblocked drag of 200 px would turn the pivot by 0.74, more than
    // the tolerance.
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 0.5f);
    EXPECT_EQ(rotation->Momentum(), glm::vec2(0.0f));
    TapAt({540, 960});
    Frames(40);
    ExpectNear(CameraPos(), {0.0f, 0.0f, DEFAULT_Z}, 1e-6f);
    ARAPI::OnZoomTutorialCompleteEvent.Raise();
    EXPECT_FALSE(gestures->TutorialBlockInput());
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, ARAPI::BodyParts::heart);
    EXPECT_TRUE(gestures->TutorialBlockInput());
    ARAPI::OnSelectionTutorialCompleteEvent.Raise();
    EXPECT_FALSE(gestures->TutorialBlockInput());
}

// Records the manager's UserInput after all updates and gestures of each frame.
struct UserInputProbe : Engine::Component {
    std::vector<bool> seen;
    void OnLateUpdate() override { seen.push_back(GestureManager::Instance()->UserInput()); }
};

TEST_F(Gestures, UserInputIsSetInTheFrameOfADragAndClearedInTheNext) {
    UserInputProbe* probe = nullptr;
    Build([&](Engine::Scene& scene) { probe = scene.CreateObject("Probe")->Attach<UserInputProbe>(); });
    SetZoom(0.5f);
    // Drops the entries of the frames run during the setup, so the list starts with the drag.
    probe->seen.clear();
    Drag({500.0f, 900.0f}, {700.0f, 900.0f}, 1, kStep, false);  // down, rotate
    Frames(1);                                                  // nothing new
    Move(0, {700.0f, 600.0f});                                  // vertical pan
    Frames(2);
    // In order: finger down, turn, no movement, vertical pan, no movement.
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(Gestures, ResetWhileAFingerIsDownDeliversOnlyToTheNewScene) {
    Build();
    Down(0, {500.0f, 900.0f});
    Frames(1);
    Move(0, {600.0f, 900.0f});
    Frames(1);
    ASSERT_LT(Heading(PivotRotation()), 0.0f);
    // From here on the fixture's pointers belong to the old scene, so the checks below go through
    // Instance().
    Engine::SceneManager::LoadScene(0);  // the new scene is built in the next frame
    Move(0, {700.0f, 900.0f});
    Frames(1);
    ASSERT_NE(GestureManager::Instance(), nullptr);
    // Only the step from 600 to 700 px counts, giving -0.37. The earlier step turned the old
    // pivot, and a second delivery would double the value.
    EXPECT_NEAR(Heading(GestureManager::Instance()->m_TouchRotationBehaviour->GetTransform().Rotation()),
                -100.0f / SCREEN_W * 4.0f, 1e-4f);
    Up(0, {700.0f, 900.0f});
    Frames(2);
}

TEST_F(Gestures, ResetAllTurnsBackAndReturnsToTheDefaultView) {
    Build();
    SetCameraPos({0.2f, 0.5f, -1.0f});
    camera->GetTransform().SetRotation(Engine::Rotation::FromEuler(10.0f, 20.0f, 0.0f));
    pivot->GetTransform().SetRotation(Yaw(70.0f));
    gestures->ResetAll();
    // The pivot is back within 29 frames; the camera is checked only after 40 more.
    Frames(29);
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 1e-3f);
    Frames(40);
    ExpectNear(CameraPos(), {0.0f, 0.0f, DEFAULT_Z});
    EXPECT_GT(std::fabs(glm::dot(camera->GetTransform().Rotation(), Engine::Rotation::Identity())), 1.0f - 1e-7f);
}

TEST_F(Gestures, MoveCameraTowardsPointTakesAboutThreeFrames) {
    Build();
    gestures->MoveCameraTowardsPoint({0.0f, 0.1f, -2.0f});
    Frames(3);
    ExpectNear(CameraPos(), {0.0f, 0.1f, -2.0f});
}

}  // namespace
