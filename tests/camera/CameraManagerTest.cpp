/*
 * Runs a CameraManager in a small gesture scene and checks where the camera and the avatar go and
 * in which frame the host gets its answers. Requests enter as raised events, either a zoom to a
 * body part or a screen band for the avatar; the tests then step frames and read the camera, the
 * pivot, the log and the host's results. Zoom results travel out through the bridge to FrameHost,
 * which stamps them with the frame number. A test sets its flags first, then calls BuildCamera,
 * and only then raises events, because the scene is built from those flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/RecordingHostLink.h"
#include "camera/CameraManager.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "scenes/AddBridge.h"
#include "selection/ModelSelectionManager.h"
#include "support/GestureFixture.h"

namespace {

using namespace InputTests;
using KeltavoAR::CameraManager;
using KeltavoAR::CameraTargetObject;
using Behaviour = CameraManager::CameraBehaviours;

// A host that notes the frame of every zoom result.
class FrameHost : public RecordingHostLink {
public:
    // The code is kept as the text that went out: "0" for success, "2" for a body part without a
    // record.
    struct Result {
        int frame;
        std::string code;
    };
    std::vector<Result> results;
    // Notes zoom responses only, but passes every call on, so the base class still records the
    // full traffic.
    void ArDataRequest(int id, const std::string& param) override {
        if (id == ARAPI::ZEPHRON_ZOOM_RESPONSE) results.push_back({Engine::Time::FrameCount(), param});
        RecordingHostLink::ArDataRequest(id, param);
    }
    using RecordingHostLink::ArDataRequest;
};

const glm::vec3 HEART_POS{0.05f, 0.3f, -0.8f};
const glm::vec3 KIDNEYS_POS{0.0f, 0.0f, -0.9f};
// Differs from the male position in y and z, so a test can tell from the camera position alone
// which anchor was used.
const glm::vec3 FEMALE_HEART_POS{0.0f, 0.25f, -0.7f};

// The gesture scene with the gesture actions, markers 1.8 apart about the pivot, and a
// camera manager with a default anchor, the heart (male and female) and the kidneys
// (seen from the back).
class Camera : public GestureFixture {
protected:
    // This and the scene objects below stay null until BuildCamera has run.
    CameraManager* manager = nullptr;
    Engine::SceneObject* heart = nullptr;
    Engine::SceneObject* top = nullptr;
    Engine::SceneObject* bottom = nullptr;
    FrameHost host;
    Engine::LogCapture log;
    // Both flags are read while the scene is built, so setting them after BuildCamera has no
    // effect. duplicateTargets counts only while emptyTargets is false.
    bool emptyTargets = false;
    // Adds a second heart record and, behind it, one for the lungs, which shows whether
    // registration goes on after the clash.
    bool duplicateTargets = false;

    void SetUp() override {
        GestureFixture::SetUp();
        withActions = true;
        // The gender is static and outlives the scene, so it is set here and again in TearDown; a
        // test that switches to Female would otherwise change the anchors of the next one.
        KeltavoAR::ModelSelectionManager::s_Gender = ARAPI::Gender::Male;
    }
    void TearDown() override {
        KeltavoAR::ModelSelectionManager::s_Gender = ARAPI::Gender::Male;
        GestureFixture::TearDown();
    }
    // The field of view matters to the band tests, where it decides the fitted distance. The zoom
    // tests leave it at the default.
    void BuildCamera(float fieldOfView = 40.0f) {
        Build([&](Engine::Scene& scene) {
            camera->FindComponent<Engine::Camera>()->SetFieldOfView(fieldOfView);
            auto anchor = [&](const char* name, glm::vec3 p, glm::quat q = Engine::Rotation::Identity()) {
                Engine::SceneObject* o = scene.CreateObject(name);
                o->GetTransform().SetPosition(p);
                o->GetTransform().SetRotation(q);
                return o;
            };
            Engine::SceneObject* overview = anchor("Default", {0.0f, 0.0f, DEFAULT_Z});
            heart = anchor("Heart", HEART_POS, Engine::Rotation::FromEuler(0.0f, 10.0f, 0.0f));
            Engine::SceneObject* femaleHeart = anchor("HeartFemale", FEMALE_HEART_POS);
            Engine::SceneObject* kidneys = anchor("Kidneys", KIDNEYS_POS);
            top = scene.CreateObject("Top", pivot);
            // Local to the pivot and on its vertical axis, so a turn of the avatar about that axis
            // leaves both markers in place.
            top->GetTransform().SetLocalPosition({0.0f, 0.9f, 0.0f});
            bottom = scene.CreateObject("Bottom", pivot);
            bottom->GetTransform().SetLocalPosition({0.0f, -0.9f, 0.0f});
            manager = scene.CreateObject("CameraManager")->Attach<CameraManager>();
            // The target for a request for no body part. It stands apart from m_Targets and so is
            // there even when that list is empty.
            manager->m_DefaultTarget = {overview, overview, ARAPI::BodyParts::none, false};
            if (!emptyTargets) {
                manager->m_Targets.push_back({heart, femaleHeart, ARAPI::BodyParts::heart, false});
                manager->m_Targets.push_back({kidneys, kidneys, ARAPI::BodyParts::kidneys, true});
                if (duplicateTargets) {
                    manager->m_Targets.push_back({kidneys, kidneys, ARAPI::BodyParts::heart, false});
                    manager->m_Targets.push_back({kidneys, kidneys, ARAPI::BodyParts::lungs, false});
                }
            }
            manager->m_RotationBehaviour = rotation;
            manager->m_TopMarker = top;
            manager->m_BottomMarker = bottom;
            manager->m_GestureActions = actions;
            Zephron::AddBridge(scene);  // the zoom results go out through the bridge
        });
        // Forgets what building the scene logged and sent. A test that wants the creation messages
        // needs a LogCapture of its own, made before this method is called.
        host.Clear();
        host.results.clear();
        log.Clear();
    }
    // A host request, delivered as the host's messages are: before the next frame.
    // Returns the number of that frame.
    int Request(int objectID, int type, float duration) {
        // Raises the event directly, without the bridge's message parsing. Whatever the manager
        // does at once has happened when this returns.
        ARAPI::OnZoomtoObjectEvent.Raise(objectID, type, duration);
        return Engine::Time::FrameCount();
    }
    glm::quat CameraRotation() const { return camera->GetTransform().Rotation(); }
};

// Steps of a transition of this duration at this frame step, as the routines count them.
int StepsOf(float duration, float dt = 1.0f / 60.0f) {
    // Adds up in float just as a transition does, because the rounding can cost one more step than
    // duration / dt suggests. The duration must not be negative, or the loop would not end.
    float t = 0.0f;
    int steps = 0;
    while (t < 1.0f) {
        t += dt / duration;
        ++steps;
    }
    return steps;
}

// Compares each component by itself. A tolerance of 0 demands exact equality.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The event itself moves nothing; the jump and its answer both belong to the frame that follows,
// numbered n.
TEST_F(Camera, SnapJumpsAtTheEndOfTheRequestFrame) {
    BuildCamera();
    const int n = Request(2, 0, 0.0f);
    ExpectNear(CameraPos(), {0, 0, DEFAULT_Z}, 1e-6f);  // nothing yet
    Frames(1);
    ExpectNear(CameraPos(), HEART_POS, 1e-6f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit of
    // 1 - 1e-6 allows a difference of about 0.16 degrees.
    EXPECT_GT(std::fabs(glm::dot(CameraRotation(), heart->GetTransform().Rotation())), 1.0f - 1e-6f);
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0].frame, n);
    EXPECT_EQ(host.results[0].code, "0");
}

struct StyleRow {
    const char* name;
    int type;
    float duration;
};

class Transitions : public Camera, public ::testing::WithParamInterface<StyleRow> {};

// The Success of a moving style arrives one frame after its last step.
TEST_P(Transitions, SuccessArrivesTheFrameAfterTheLastStep) {
    // The first step is taken at the request and one more at the end of each frame, so steps - 1
    // frames finish the movement with no answer yet. The next frame, n + steps - 1, brings it, and
    // the five after that show that it is not repeated.
    const StyleRow r = GetParam();
    BuildCamera();
    const int n = Request(2, r.type, r.duration);
    const int steps = StepsOf(r.duration);
    Frames(steps - 1);
    EXPECT_TRUE(host.results.empty());
    Frames(1);
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0].frame, n + steps - 1);
    EXPECT_EQ(host.results[0].code, "0");
    Frames(5);
    EXPECT_EQ(host.results.size(), 1u);
}

// 0.37 s is no whole number of frames: 0.37 * 60 = 22.2, so the 23rd step goes past the end and
// the answer is due in frame n + 22.
INSTANTIATE_TEST_SUITE_P(Styles, Transitions,
                         ::testing::Values(StyleRow{"Linear1s", 1, 1.0f}, StyleRow{"Linear2s", 1, 2.0f},
                                           StyleRow{"SmoothHalf", 2, 0.5f}, StyleRow{"Smooth1_5", 2, 1.5f},
                                           StyleRow{"SmoothOddLength", 2, 0.37f}),
                         [](const ::testing::TestParamInfo<StyleRow>& info) { return std::string(info.param.name); });

TEST_F(Camera, LinearMovesEvenlyAndEndsExactlyOnTheAnchor) {
    BuildCamera();
    Request(2, 1, 2.0f);
    // Already the position after the first step, which the request takes itself. With the loop
    // below the list holds one position per step.
    std::vector<glm::vec3> positions{CameraPos()};
    for (int i = 0; i < StepsOf(2.0f) - 1; ++i) {
        Frames(1);
        positions.push_back(CameraPos());
    }
    // 2 s at 60 frames a second make 120 even steps over the whole way.
    const float step = glm::length(HEART_POS - glm::vec3(0, 0, DEFAULT_Z)) / 120.0f;
    // Every step but a last one that only takes up the float remainder of the progress.
    for (std::size_t i = 1; i + 1 < positions.size(); ++i)
        EXPECT_NEAR(glm::length(positions[i] - positions[i - 1]), step, 1e-4f) << i;
    EXPECT_LE(glm::length(positions.back() - positions[positions.size() - 2]), step + 1e-4f);
    ExpectNear(positions.back(), HEART_POS, 1e-6f);
}

// The smooth style stops 0.0001 short along the anchor's forward axis, where the linear one lands
// on the anchor. The lower bound of 0.00009 fails if the camera is put exactly on it.
TEST_F(Camera, SmoothEndsATenThousandthBehindTheAnchor) {
    BuildCamera();
    Request(2, 2, 1.0f);
    Frames(StepsOf(1.0f) + 2);
    const glm::vec3 forward = heart->GetTransform().Forward();
    ExpectNear(CameraPos(), HEART_POS - forward * 0.0001f, 1e-6f);
    EXPECT_GT(glm::length(CameraPos() - HEART_POS), 0.00009f);
    EXPECT_GT(std::fabs(glm::dot(CameraRotation(), heart->GetTransform().Rotation())), 1.0f - 1e-6f);
}

// Number 14 asks for no body part. The camera goes to the default anchor, again 0.0001 short,
// while the pivot keeps its 40 degrees; a request for a body part would turn it to 0 or 180.
TEST_F(Camera, NoneGlidesHomeWithIdentityRotationAndLeavesTheAvatarAlone) {
    BuildCamera();
    SetCameraPos({0.2f, 0.3f, -1.0f});
    camera->GetTransform().SetRotation(Engine::Rotation::FromEuler(0.0f, 20.0f, 0.0f));
    pivot->GetTransform().SetRotation(Yaw(40.0f));
    Request(14, 2, 1.5f);
    Frames(StepsOf(1.5f) + 3);
    ExpectNear(CameraPos(), glm::vec3(0, 0, DEFAULT_Z) - glm::vec3(0, 0, 0.0001f), 1e-5f);
    EXPECT_GT(std::fabs(glm::dot(CameraRotation(), Engine::Rotation::Identity())), 1.0f - 1e-6f);
    EXPECT_NEAR(Heading(PivotRotation()), 40.0f, 1e-3f);
    EXPECT_EQ(host.results.size(), 1u);
}

// Style 3 answers a single request more than once, so a count of answers is no count of requests.
// With S steps for each half, the way out answers in frame n + S - 1 and the way in twice in frame
// n + 2S - 1.
TEST_F(Camera, ZoomOutThenInAnswersTwiceNearTheOverviewAndThreeTimesFromCloseIn) {
    BuildCamera();
    // Near the overview: one smooth move over the whole duration, two answers.
    int n = Request(2, 3, 1.0f);
    Frames(StepsOf(1.0f) + 2);
    ASSERT_EQ(host.results.size(), 2u);
    EXPECT_EQ(host.results[0].frame, n + StepsOf(1.0f) - 1);
    EXPECT_EQ(host.results[1].frame, host.results[0].frame);
    // From close in: out in half the time, in for the other half, three answers.
    host.results.clear();
    n = Request(8, 3, 1.0f);
    Frames(2 * StepsOf(0.5f) + 2);
    ASSERT_EQ(host.results.size(), 3u);
    const int out = n + StepsOf(0.5f) - 1;
    EXPECT_EQ(host.results[0].frame, out);
    // The way in takes its first step at the end of the frame the way out ended in,
    // so its steps reach one frame further.
    EXPECT_EQ(host.results[1].frame, out + StepsOf(0.5f));
    EXPECT_EQ(host.results[2].frame, host.results[1].frame);
    ExpectNear(CameraPos(), KIDNEYS_POS - glm::vec3(0, 0, 0.0001f), 1e-5f);
}

// A new request does not cancel the running one. Both write the camera until the shorter is done,
// and answers come in the order of finishing, so the second request is answered first.
TEST_F(Camera, OverlappingTransitionsEachRunAndAnswer) {
    BuildCamera();
    const int first = Request(2, 2, 1.0f);
    Frames(10);
    const int second = Request(14, 2, 0.5f);
    Frames(StepsOf(1.0f) + 2);
    ASSERT_EQ(host.results.size(), 2u);
    EXPECT_EQ(host.results[0].frame, second + StepsOf(0.5f) - 1);
    EXPECT_EQ(host.results[1].frame, first + StepsOf(1.0f) - 1);
    // The longer one writes last and ends on its own target.
    ExpectNear(CameraPos(), HEART_POS - heart->GetTransform().Forward() * 0.0001f, 1e-5f);
}

// The kidneys' record has its last flag set and turns the avatar to 180 degrees; the heart's has
// not and turns it back to 0.
TEST_F(Camera, TheAvatarTurnsRoundForAReversedRecordAndBackOtherwise) {
    BuildCamera();
    pivot->GetTransform().SetRotation(Yaw(30.0f));
    Request(8, 2, 1.0f);
    Frames(30);  // 31 steps: one at the request, one at the end of each frame
    // The turn is even although the camera moves smoothly: 30 + 150 * 31 / 60 = 107.5 degrees.
    EXPECT_NEAR(Heading(PivotRotation()), 30.0f + 150.0f * 31.0f / 60.0f, 0.05f);
    Frames(40);
    // 180 and -180 are the same heading, and rounding may give either.
    EXPECT_NEAR(std::fabs(Heading(PivotRotation())), 180.0f, 1e-3f);
    Request(2, 1, 0.5f);
    Frames(40);
    EXPECT_NEAR(Heading(PivotRotation()), 0.0f, 1e-3f);
}

// The gender is changed after the scene is built, so the choice between the two anchors is made at
// the request. GetTransformForBodyPart follows the same setting and returns null for a part
// without a record.
TEST_F(Camera, TheFemaleAnchorServesTheFemaleAvatar) {
    BuildCamera();
    KeltavoAR::ModelSelectionManager::s_Gender = ARAPI::Gender::Female;
    Request(2, 0, 0.0f);
    Frames(1);
    ExpectNear(CameraPos(), FEMALE_HEART_POS, 1e-6f);
    EXPECT_EQ(manager->GetTransformForBodyPart(ARAPI::BodyParts::heart)->Name(), "HeartFemale");
    EXPECT_EQ(manager->GetTransformForBodyPart(ARAPI::BodyParts::lungs), nullptr);
}

// Each mistake still gets an answer. A moving style without a duration and an unknown style both
// snap and report success, while a body part without a record is refused.
TEST_F(Camera, HostMistakesAreLoggedAndAnswered) {
    BuildCamera();
    // A moving style without a duration snaps.
    int n = Request(2, 2, 0.0f);
    EXPECT_TRUE(log.Contains("Duration given to camera transition was <= 0, will snap instead"));
    Frames(1);
    ExpectNear(CameraPos(), HEART_POS, 1e-6f);
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0].frame, n);
    // An unknown style snaps after an error line.
    SetZoom(0.0f);
    n = Request(8, 7, 1.0f);
    EXPECT_TRUE(log.Contains("No Zephron camera behaviour implemented for 7"));
    Frames(1);
    ExpectNear(CameraPos(), KIDNEYS_POS, 1e-6f);
    EXPECT_EQ(host.results.back().code, "0");
    // A body part without a record: an information line and ZephronError at once.
    host.results.clear();
    const glm::vec3 before = CameraPos();
    Request(3, 2, 1.0f);
    // Checked without running a frame, since the refusal is answered inside the event.
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0].code, "2");
    EXPECT_TRUE(log.Contains("Zephron does not have a camera target for requested body part: lungs"));
    Frames(30);
    EXPECT_EQ(CameraPos(), before);
}

TEST_F(Camera, WithoutTargetsEveryBodyPartFailsButNoneStillWorks) {
    emptyTargets = true;
    // BuildCamera clears the fixture's own log at its end, so the warning given during creation
    // has to be caught here.
    Engine::LogCapture creation;
    BuildCamera();
    EXPECT_TRUE(creation.Contains("No camera targets set up in CameraManager"));
    Request(2, 0, 0.0f);
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0].code, "2");
    SetCameraPos({0, 0, -1});
    Request(14, 0, 0.0f);
    Frames(1);
    ExpectNear(CameraPos(), {0, 0, DEFAULT_Z}, 1e-6f);
    EXPECT_EQ(host.results.back().code, "0");
}

// The second heart record raises an exception that ends the registration. The heart and the
// kidneys registered before it stay usable, the first heart record wins, and the lungs behind it
// are not reached.
TEST_F(Camera, ASecondRecordForABodyPartStopsTheRegistration) {
    duplicateTargets = true;
    Engine::LogCapture creation;
    BuildCamera();
    EXPECT_EQ(manager->TargetCount(), 2u);
    EXPECT_EQ(manager->GetTransformForBodyPart(ARAPI::BodyParts::heart), heart);
    EXPECT_EQ(manager->GetTransformForBodyPart(ARAPI::BodyParts::lungs), nullptr);
    EXPECT_FALSE(creation.Texts(Engine::LogLevel::Exception).empty());
}

// Called directly, ZoomToObject passes over an unknown part without an answer, unlike the same
// request made through the event. UnfocusFromObject sends no result in either case.
TEST_F(Camera, ZoomToObjectIgnoresUnknownPartsAndUnfocusStopsAtATouch) {
    BuildCamera();
    manager->ZoomToObject(ARAPI::BodyParts::lungs, Behaviour::SmoothTransition, 1.0f);
    Frames(2);
    EXPECT_TRUE(host.results.empty());
    SetCameraPos({0.0f, 0.2f, -0.5f});
    manager->UnfocusFromObject(ARAPI::BodyParts::lungs, 1.0f);  // no record: nothing
    manager->UnfocusFromObject(ARAPI::BodyParts::heart, 1.0f);
    Frames(10);
    const glm::vec3 moving = CameraPos();
    EXPECT_GT(glm::length(moving - glm::vec3(0.0f, 0.2f, -0.5f)), 0.0f);
    Drag({500, 900}, {560, 900}, 1, kStep, false);  // a turn of the avatar sets UserInput
    const glm::vec3 stopped = CameraPos();
    // More frames than the rest of the one-second movement needs, so a movement that was merely
    // paused would show.
    Frames(60);
    EXPECT_EQ(CameraPos(), stopped);
    EXPECT_TRUE(host.results.empty());
}

// The camera takes the anchor's position but not its 10 degree turn; it ends facing straight
// ahead.
TEST_F(Camera, UnfocusWithoutATouchEndsOnTheAnchorWithIdentityRotation) {
    BuildCamera();
    SetCameraPos({0.0f, 0.2f, -0.5f});
    manager->UnfocusFromObject(ARAPI::BodyParts::heart, 1.0f);
    Frames(70);
    ExpectNear(CameraPos(), HEART_POS, 1e-6f);
    EXPECT_GT(std::fabs(glm::dot(CameraRotation(), Engine::Rotation::Identity())), 1.0f - 1e-6f);
    EXPECT_TRUE(host.results.empty());
}

// ---- Screen band ----

TEST_F(Camera, TheBandExampleInNumbers) {
    BuildCamera(60.0f);
    ARAPI::OnSetAvatarBoundsEvent.Raise(0.25f, 0.5f);
    // The whole view must be 1.8 / 0.5 = 3.6 high for the markers to fill half of it. At 60
    // degrees that takes a distance of 3.6 / (2 * tan 30) = 3.118, so z is about -3.118.
    const float z = 0.0f - 1.8f / (2.0f * std::tan(30.0f * 0.0174532924f)) / 0.5f;
    EXPECT_NEAR(CameraPos().z, z, 1e-5f);
    const Engine::Camera* cam = Engine::Camera::Main();
    EXPECT_NEAR(cam->ProjectToViewport(glm::vec3(0.0f)).y, 0.5f, 1e-5f);  // the midpoint in the middle
    EXPECT_NEAR(cam->ProjectToViewport(top->GetTransform().Position()).y, 0.75f, 1e-5f);
    EXPECT_NEAR(cam->ProjectToViewport(bottom->GetTransform().Position()).y, 0.25f, 1e-5f);
    // The gestures take the fitted pose as their default.
    ExpectNear(gestures->InitialCameraPos(), CameraPos(), 1e-7f);
    ExpectNear(actions->InitialCameraPos(), CameraPos(), 1e-7f);
    EXPECT_NEAR(gestures->ZoomPercentage(), 0.0f, 1e-4f);
    const Engine::Rect rect = manager->AvatarRect();
    // The event carries just y and height; x and width read 1 whatever the band.
    EXPECT_EQ(rect.x, 1.0f);
    EXPECT_EQ(rect.width, 1.0f);
    EXPECT_EQ(rect.y, 0.25f);
    EXPECT_EQ(rect.height, 0.5f);
}

// Field of view, marker positions, marker spacing and starting camera position all vary, so the
// fit must depend on none of its earlier state. The fixed seed makes a failing round, printed as
// i, repeatable.
TEST_F(Camera, AnyBandPutsTheMarkersAtItsEdges) {
    BuildCamera();
    std::mt19937 rng(51);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        const float height = 0.05f + unit(rng) * 0.95f;
        // Drawn from what the height leaves over, so that y + height does not go past 1 and the
        // band stays on the screen.
        const float y = unit(rng) * (1.0f - height);
        const float fov = 20.0f + unit(rng) * 70.0f;
        const glm::vec3 base{unit(rng) - 0.5f, unit(rng) - 0.5f, 0.0f};
        const float tall = 0.2f + unit(rng) * 2.0f;
        Engine::Camera::Main()->SetFieldOfView(fov);
        bottom->GetTransform().SetPosition(base);
        top->GetTransform().SetPosition(base + glm::vec3(0.0f, tall, 0.0f));
        SetCameraPos({unit(rng) - 0.5f, unit(rng) * 4.0f - 2.0f, -1.0f - unit(rng) * 5.0f});
        ARAPI::OnSetAvatarBoundsEvent.Raise(y, height);
        const Engine::Camera* cam = Engine::Camera::Main();
        // y runs from the top of the screen; viewport y from the bottom.
        const float topY = cam->ProjectToViewport(top->GetTransform().Position()).y;
        const float bottomY = cam->ProjectToViewport(bottom->GetTransform().Position()).y;
        ASSERT_NEAR(topY - bottomY, height, 2e-4f) << i;
        // Turns the band's middle from a top-down into a bottom-up value: y 0.1 and height 0.4
        // have their middle at 0.3 from the top, which is 0.7 in the viewport.
        ASSERT_NEAR((topY + bottomY) * 0.5f, 1.0f - (y + height * 0.5f), 2e-4f) << i;
    }
}

struct RefusedRow {
    const char* name;
    float y, height;
    // Puts the top marker on the bottom one, which leaves the avatar no height to fit.
    bool markersTogether;
    const char* line;
};

class RefusedBounds : public Camera, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedBounds, ChangeNothing) {
    const RefusedRow r = GetParam();
    BuildCamera();
    if (r.markersTogether) top->GetTransform().SetPosition(bottom->GetTransform().Position());
    // Done before the position is noted, so a refused band must keep the user's zoom as it is.
    SetZoom(0.3f);
    const glm::vec3 before = CameraPos();
    ARAPI::OnSetAvatarBoundsEvent.Raise(r.y, r.height);
    EXPECT_TRUE(log.Contains(r.line)) << r.line;
    EXPECT_EQ(CameraPos(), before);
    // A height of 0 shows that the refused band was not stored either.
    EXPECT_EQ(manager->AvatarRect().height, 0.0f);
    ExpectNear(gestures->InitialCameraPos(), {0, 0, DEFAULT_Z}, 0.0f);
    ExpectNear(actions->InitialCameraPos(), {0, 0, DEFAULT_Z}, 0.0f);
}

// 1e-39 is above zero but too small to divide by: at 40 degrees the distance is about 2.47 /
// 1e-39, more than a float can hold, so it becomes infinite. ZeroDistance has a valid band and
// fails because the markers coincide.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedBounds,
    ::testing::Values(RefusedRow{"ZeroHeight", 0.2f, 0.0f, false, "Avatar bounds refused: y 0.2, height 0"},
                      RefusedRow{"NegativeHeight", 0.0f, -0.5f, false, "Avatar bounds refused: y 0, height -0.5"},
                      RefusedRow{"InfiniteDistance", 0.1f, 1e-39f, false, "Avatar bounds refused: y 0.1, height 1e-39"},
                      RefusedRow{"ZeroDistance", 0.25f, 0.5f, true, "Avatar bounds refused: y 0.25, height 0.5"}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

}  // namespace
