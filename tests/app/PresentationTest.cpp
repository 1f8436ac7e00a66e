// UIPanelAnimation's slides, PlaneBehaviour's outline fade and RotateQuad's turn.
#include "AppShellFixture.h"

#include <cmath>

#include "app/PlaneBehaviour.h"
#include "app/RotateQuad.h"
#include "app/UIPanelAnimation.h"
#include "engine/graphics/QuadRenderer.h"
#include "engine/math/Math.h"
#include "engine/math/Rotation.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRect.h"
#include "engine/view/Camera.h"

namespace AppShellTest {
namespace {

using KeltavoAR::UIPanelAnimation;
using Status = UIPanelAnimation::PanelUIStatus;

// Holds one panel on a canvas and steps it in coarse frames, so that a slide can be followed
// position by position. StartPanel places the panel at its designed position, which is where it is
// when open; its first frame then moves it down by its own height to the closed position. Tests
// start slides with ShowPanel and watch status and local position together.
class PanelTest : public AppShellFixture {
protected:
    static constexpr float kDt = 0.1f;
    // Five frames of kDt, long enough to interrupt a slide halfway.
    static constexpr float kDuration = 0.5f;

    // Without the rectangle the component has no height to slide by; the object still has one, it
    // is just not handed over.
    void StartPanel(bool withRect = true, glm::vec3 designed = glm::vec3(0.0f)) {
        Load([&](Engine::Scene& s) {
            Engine::SceneObject* canvas = s.CreateObject("Canvas");
            canvas->Attach<Engine::UICanvas>();
            Engine::SceneObject* panel = s.CreateObject("Panel", canvas);
            Engine::UIRect& rect = Engine::EnsureRect(*panel);
            // The height of 300 is the length of the slide and gives the -300 and -260 in the
            // tests.
            rect.SetSize({800, 300});
            panel->GetTransform().SetLocalPosition(designed);
            m_Panel = panel->Attach<UIPanelAnimation>();
            if (withRect) m_Panel->m_PanelRectTransform = &rect;
            m_Panel->m_AnimationDurationTime = kDuration;
        });
        Frame(kDt);
    }
    glm::vec3 Position() const { return m_Panel->GetTransform().LocalPosition(); }

    UIPanelAnimation* m_Panel = nullptr;
};

TEST_F(PanelTest, StartsClosedOneHeightBelowItsDesignedPosition) {
    StartPanel(true, {20, 40, 0});
    // 40 less the height of 300; x and z are left alone.
    EXPECT_EQ(Position(), glm::vec3(20, -260, 0));
    EXPECT_EQ(m_Panel->FinalPanelPosition(), glm::vec3(20, 40, 0));
    EXPECT_EQ(m_Panel->InitialPanelPosition(), glm::vec3(20, -260, 0));
    EXPECT_EQ(m_Panel->Status(), Status::CLOSED);
}

TEST_F(PanelTest, WithoutItsRectangleThePanelStaysWhereItWasDesigned) {
    StartPanel(false, {0, 50, 0});
    EXPECT_EQ(Position(), glm::vec3(0, 50, 0));
    EXPECT_EQ(m_Panel->Status(), Status::CLOSED);
}

TEST_F(PanelTest, ShowPanelSlidesUpInTheDurationAndEndsExactlyOpen) {
    StartPanel();
    ASSERT_EQ(Position(), glm::vec3(0, -300, 0));
    m_Panel->ShowPanel(true);
    EXPECT_EQ(m_Panel->Status(), Status::OPENING);
    float last = Position().y;
    // Read before a frame has run, so the step comes from ShowPanel itself.
    EXPECT_GT(last, -300.0f) << "the first step is taken at once";
    int frames = 0;
    // The frame limit keeps a slide that does not finish from hanging the test; the status check
    // after the loop then fails instead.
    while (m_Panel->Status() == Status::OPENING && frames < 20) {
        Frame(kDt);
        ++frames;
        EXPECT_GE(Position().y, last);
        last = Position().y;
    }
    EXPECT_EQ(m_Panel->Status(), Status::OPEN);
    // Compared exactly: the last step must land on the target, with no rounding remainder or
    // overshoot.
    EXPECT_EQ(Position(), glm::vec3(0, 0, 0));
    // One frame of slack either way, so 4 to 6 frames, because the step taken at once and the
    // frame that finishes may each shift the count. The small extra term absorbs float error.
    EXPECT_LE(frames * kDt, kDuration + kDt + 1e-4f);
    EXPECT_GE(frames * kDt, kDuration - kDt - 1e-4f);
}

TEST_F(PanelTest, ClosingDuringAnOpeningSlideStopsItAndSlidesBackFromWhereItIs) {
    StartPanel();
    m_Panel->ShowPanel(true);
    // Two frames into a slide of five, the panel is between its ends, which the assertions make
    // sure of before the direction is changed.
    Frames(2, kDt);
    const float reached = Position().y;
    ASSERT_GT(reached, -300.0f);
    ASSERT_LT(reached, 0.0f);

    m_Panel->ShowPanel(false);
    EXPECT_EQ(m_Panel->Status(), Status::CLOSING);
    // Closing also takes its first step at once, and it starts from the height reached: the panel
    // neither jumps to the open position nor straight to the closed one.
    EXPECT_LT(Position().y, reached);
    EXPECT_GT(Position().y, -300.0f);
    for (int i = 0; i < 20 && m_Panel->Status() == Status::CLOSING; ++i) {
        Frame(kDt);
        EXPECT_LE(Position().y, reached) << "the stopped opening slide no longer moves it";
    }
    EXPECT_EQ(m_Panel->Status(), Status::CLOSED);
    EXPECT_EQ(Position(), glm::vec3(0, -300, 0));
    // Further frames after closing would reveal an opening slide that was still running and pulled
    // the panel up again.
    Frames(5, kDt);
    EXPECT_EQ(Position(), glm::vec3(0, -300, 0));
}

TEST_F(PanelTest, ASlideOfNoDurationJumpsToItsTarget) {
    StartPanel();
    m_Panel->m_AnimationDurationTime = 0.0f;
    m_Panel->ShowPanel(true);
    // No frame runs between the call and these checks, so the jump has to happen inside ShowPanel.
    EXPECT_EQ(m_Panel->Status(), Status::OPEN);
    EXPECT_EQ(Position(), glm::vec3(0, 0, 0));
}

TEST_F(PanelTest, TheViewersPanelStartsClosed) {
    StartProcess();
    auto* panel = Find(Zephron::AppShellObjects::InfoPanel)->FindComponent<UIPanelAnimation>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Status(), Status::CLOSED);
    EXPECT_EQ(panel->GetTransform().LocalPosition().y, -300.0f);
    panel->ShowPanel(true);
    // A second of frames rather than a fixed count of steps, as this panel uses the app shell's
    // own duration.
    Frames(60);
    EXPECT_EQ(panel->Status(), Status::OPEN);
    EXPECT_EQ(panel->GetTransform().LocalPosition().y, 0.0f);
}

// Covers the fade that a plane's outline plays when it appears and whenever the plane is flashed
// or updated. The alpha of the renderer's colour is the only output read, together with the
// scheduler's count of running routines, which shows whether an old fade was really stopped.
class OutlineTest : public AppShellFixture {
protected:
    void StartPlane(float duration) {
        Load([&](Engine::Scene& s) {
            Engine::SceneObject* plane = s.CreateObject("Plane");
            // The alpha of 0.3 is deliberately not 1, so a fade that began from the designed alpha
            // would be caught.
            m_Outline = plane->Attach<Engine::QuadRenderer>(Engine::Color(0.2f, 0.6f, 1.0f, 0.3f));
            m_Plane = plane->Attach<KeltavoAR::PlaneBehaviour>();
            m_Plane->m_OutlineRenderer = m_Outline;
            m_Plane->m_AnimDuration = duration;
        });
        // The first frame starts the fade without an explicit flash, so the duration has to be set
        // before it.
        Frame(0.1f);
    }
    float Alpha() const { return m_Outline->GetColor().a; }

    Engine::QuadRenderer* m_Outline = nullptr;
    KeltavoAR::PlaneBehaviour* m_Plane = nullptr;
};

TEST_F(OutlineTest, FadesFromFullOpacityToTransparentKeepingItsColour) {
    StartPlane(1.0f);
    EXPECT_EQ(Alpha(), 1.0f) << "starts at full opacity whatever the alpha was";
    float last = Alpha();
    int frames = 0;
    while (Alpha() > 0.0f && frames < 30) {
        Frame(0.1f);
        ++frames;
        EXPECT_LE(Alpha(), last);
        last = Alpha();
    }
    EXPECT_EQ(Alpha(), 0.0f);
    // One second in steps of 0.1 is ten frames; up to two more are allowed for rounding and the
    // finishing step.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    const Engine::Color c = m_Outline->GetColor();
    // Only alpha may change, so the other three channels are compared exactly.
    EXPECT_EQ(glm::vec3(c.r, c.g, c.b), glm::vec3(0.2f, 0.6f, 1.0f));
}

TEST_F(OutlineTest, FlashingDuringAFadeRestartsItAtFullOpacity) {
    StartPlane(1.0f);
    Frames(5, 0.1f);
    ASSERT_LT(Alpha(), 0.7f);
    m_Plane->FlashOutline();
    EXPECT_EQ(Alpha(), 1.0f);
    // Two running fades would both write the alpha, and the older one would keep pulling it down.
    EXPECT_EQ(Engine::RoutineScheduler::RunningCount(), 1u) << "one fade runs, not two";
    Frames(3, 0.1f);
    // Three frames after the restart about 0.7 is left; had the first fade simply gone on, eight
    // frames would have brought it near 0.2.
    EXPECT_GT(Alpha(), 0.65f);
    EXPECT_LT(Alpha(), 1.0f);
    // An update of the plane restarts the fade just as a direct flash does.
    m_Plane->OnPlaneUpdated();
    EXPECT_EQ(Alpha(), 1.0f);
    Frames(15, 0.1f);
    EXPECT_EQ(Alpha(), 0.0f);
}

// A fade of no length (or a negative one) ends at once instead of never.
class OutlineWithoutDuration : public OutlineTest, public ::testing::WithParamInterface<float> {};

TEST_P(OutlineWithoutDuration, EndsTransparentAtOnce) {
    StartPlane(GetParam());
    EXPECT_EQ(Alpha(), 0.0f);
    // The routine must be gone as well, not merely be holding the alpha at 0.
    EXPECT_EQ(Engine::RoutineScheduler::RunningCount(), 0u);
}

// NaN fails every ordered comparison, so a loop that waits for the elapsed time to reach the
// duration would not end with it.
INSTANTIATE_TEST_SUITE_P(Table, OutlineWithoutDuration, ::testing::Values(0.0f, -1.0f, NAN));

// Places a camera object and a quad and lets one frame turn the quad; the tests then judge the
// quad by its axes rather than by raw angles.
class RotateQuadTest : public AppShellFixture {
protected:
    void StartQuad(glm::vec3 camera, glm::vec3 quad) {
        Load([&](Engine::Scene& s) {
            // This object carries no Camera component, yet the quad turns away from it, so these
            // cases cover a scene without a main camera component.
            s.CreateObject("Main Camera")->GetTransform().SetPosition(camera);
            Engine::SceneObject* q = s.CreateObject("Quad");
            q->GetTransform().SetPosition(quad);
            m_Quad = q->Attach<KeltavoAR::RotateQuad>();
        });
        Frame();
    }
    KeltavoAR::RotateQuad* m_Quad = nullptr;
};

// The forward axis points away from the camera, horizontally, within the one
// degree of extra turn the rule adds.
class RotateQuadPlaces : public RotateQuadTest,
                         public ::testing::WithParamInterface<std::pair<glm::vec3, glm::vec3>> {};

TEST_P(RotateQuadPlaces, TurnsAboutTheVerticalAxisToPointAwayFromTheCamera) {
    const auto& [camera, quad] = GetParam();
    StartQuad(camera, quad);
    const Engine::Transform& t = m_Quad->GetTransform();
    glm::vec3 away = quad - camera;
    // The height difference is dropped because the quad turns only about the vertical: from (0,
    // 1.5, -4) to (3, -1, 0) the direction is (3, 0, 4), normalised to (0.6, 0, 0.8).
    away.y = 0;
    away = glm::normalize(away);
    EXPECT_NEAR(t.Forward().y, 0.0f, 1e-5f);
    EXPECT_NEAR(t.Up().y, 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(t.Forward(), away), std::cos(1.01f * Engine::Math::RadiansPerDegree));
    // Frame after frame it stays put.
    const glm::quat once = t.Rotation();
    // The extra degree must not add up: if each frame turned the quad from where it stood, five
    // frames would move it about five degrees.
    Frames(5);
    EXPECT_LT(Engine::Rotation::Angle(once, t.Rotation()), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Table, RotateQuadPlaces,
                         ::testing::Values(std::pair<glm::vec3, glm::vec3>{{0, 0, -4}, {0, 0, 0}},
                                           std::pair<glm::vec3, glm::vec3>{{0, 1.5f, -4}, {3, -1, 0}},
                                           std::pair<glm::vec3, glm::vec3>{{2, 0, 5}, {0, 0, 0}},
                                           std::pair<glm::vec3, glm::vec3>{{-3, 10, 0}, {1, 0, 0.5f}}));

TEST_F(RotateQuadTest, FollowsTheMainCameraComponent) {
    Load([&](Engine::Scene& s) {
        // A decoy: turning away from this object would give a forward axis of +z and a dot product
        // near 0, while the eye at x = 5 gives -x.
        s.CreateObject("Main Camera")->GetTransform().SetPosition({0, 0, -4});
        Engine::SceneObject* eye = s.CreateObject("Eye");
        eye->GetTransform().SetPosition({5, 0, 0});
        eye->Attach<Engine::Camera>()->SetMain(true);
        Engine::SceneObject* q = s.CreateObject("Quad");
        m_Quad = q->Attach<KeltavoAR::RotateQuad>();
    });
    Frame();
    // The bound allows about 2.5 degrees, enough for the one degree of extra turn.
    EXPECT_GT(glm::dot(m_Quad->GetTransform().Forward(), glm::vec3(-1, 0, 0)), 0.999f);
}

TEST_F(RotateQuadTest, StraightBelowTheCameraItKeepsItsRotation) {
    // Camera and quad differ only in height, so the horizontal direction has length zero and
    // cannot be normalised; the quad must keep its rotation instead of taking on NaN.
    StartQuad({1, 5, 2}, {1, 0, 2});
    EXPECT_LT(Engine::Rotation::Angle(m_Quad->GetTransform().Rotation(), Engine::Rotation::Identity()), 1e-4f);
}

}  // namespace
}  // namespace AppShellTest
