// BeamInAnimation: the intro's timeline, cutting it short, the layer transitions and AR mode.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "AnatomyFixture.h"
#include "engine/scene/SceneManager.h"
#include "input/GestureManager.h"

namespace AnatomyTest {
namespace {

// Every routine step waits for the end of a frame, so each phase ends a frame or two
// after its nominal time: a few frames over the whole intro.
constexpr float kFrameSlack = 0.2f;

// Reads the intro's effects from outside: material values, stage numbers and active flags after a
// stretch of frames. The nominal times are sweeps starting between 0 and 4.8 s, stage 1 at 8.8 s,
// stage 2 at 10.4 s and stage 3 at 12.4 s, and the tests stop at moments placed around these.
class BeamInTest : public AnatomyFixture {
protected:
    bool Shown(const Side& side, SceneObject* Side::*group) const { return (side.*group)->ActiveFlag(); }
    // A finished sweep leaves _FadeInHeight and _MaxHeight both at the marker's height, 1.25, on
    // the material of each layer.
    void ExpectRevealedAtTop() {
        for (const MaterialPtr& m : {m_OrganA, m_OrganB, m_Bone, m_Muscle, m_Skin}) {
            EXPECT_FLOAT_EQ(Height(m), kTop) << m->Name();
            EXPECT_FLOAT_EQ(m->GetFloat("_MaxHeight"), kTop) << m->Name();
        }
    }
};

TEST_F(BeamInTest, TheIntroRunsItsTimelineAndEndsWithTheOrgansOnShow) {
    Build();
    std::map<std::string, float> firstSeen;
    // Only the first sighting is kept, since a condition can stay true for many frames and a later
    // one would overwrite the start time.
    const auto note = [&](const std::string& what, bool happened) {
        if (happened && !firstSeen.count(what)) firstSeen[what] = Engine::Time::SinceStart();
    };
    bool checkedEnd = false;
    while (Engine::Time::SinceStart() < 13.0f) {
        Frames(1);
        note("organ sweep", Height(m_OrganA) > -2.0f);
        note("skeleton sweep", Height(m_Bone) > -2.0f);
        note("muscle sweep", Height(m_Muscle) > -2.0f);
        note("skin sweep", Height(m_Skin) > -2.0f);
        note("stage 1", m_BeamIn->IntroStage() >= 1);
        note("stage 2", m_BeamIn->IntroStage() >= 2);
        note("muscle fade", State(m_Muscle) < 1.0f);
        note("skeleton fade", State(m_Bone) < 1.0f);
        note("organ fade", State(m_OrganA) < 1.0f);
        note("muscles hidden", !m_Male.muscles->ActiveFlag());
        note("stage 3", m_BeamIn->IntroStage() >= 3);
        // These checks run once, on the first frame seen at stage 3, because the organ zoom fade
        // goes on changing the organs' strength afterwards.
        if (m_BeamIn->IntroStage() == 3 && !checkedEnd) {
            checkedEnd = true;
            EXPECT_TRUE(m_BeamIn->IntroFinished());
            EXPECT_TRUE(m_Detail->IsActive());
            // The organ zoom fade has taken its first blend step from 0.5.
            EXPECT_NEAR(State(m_OrganA), 0.5f, 0.01f);
            EXPECT_EQ(m_OrganA->RenderQueue(), 3000);
            EXPECT_NEAR(State(m_Bone), 0.1f, 1e-5f);
            EXPECT_EQ(m_Bone->RenderQueue(), 3001);
            EXPECT_NEAR(State(m_Muscle), 0.1f, 1e-5f);
            EXPECT_FALSE(m_Female.muscles->ActiveFlag());
            EXPECT_TRUE(m_Male.skeleton->ActiveFlag());
            EXPECT_TRUE(m_BeamIn->OrganShow());
            EXPECT_FALSE(m_BeamIn->SkeletalShow() || m_BeamIn->MuscularShow());
            ExpectRevealedAtTop();
        }
    }
    // Without this the checks inside the loop could be missed silently if stage 3 never came.
    ASSERT_TRUE(checkedEnd);
    // The sweeps start 1.6 s apart. The muscle and skeleton fade runs from 10.4 to 11.4 s, where
    // the muscles are hidden and the organ fade begins, lasting until stage 3 at 12.4 s.
    const std::map<std::string, float> expected = {
        {"organ sweep", 0.0f},    {"skeleton sweep", 1.6f}, {"muscle sweep", 3.2f},  {"skin sweep", 4.8f},
        {"stage 1", 8.8f},        {"stage 2", 10.4f},       {"muscle fade", 10.4f},  {"skeleton fade", 10.4f},
        {"muscles hidden", 11.4f}, {"organ fade", 11.4f},   {"stage 3", 12.4f},
    };
    for (const auto& [what, at] : expected) {
        ASSERT_TRUE(firstSeen.count(what)) << what;
        // An event may be late by the slack but not early beyond rounding: the skin sweep passes
        // when first seen between 4.799 and 5.0 s.
        EXPECT_GE(firstSeen[what], at - 0.001f) << what;
        EXPECT_LE(firstSeen[what], at + kFrameSlack) << what;
    }
}

// The camera stays locked (by the scene, or a selection) until the intro ends, by its
// own course or cut short by a layer selection; then the lock is released.
TEST_F(BeamInTest, TheIntrosEndReleasesTheCameraLock) {
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short by a skeleton selection" : "to its end");
        Build();
        Frames(1);
        auto* gestures = Engine::SceneManager::Current()->CreateObject("Gestures")->Attach<KeltavoAR::GestureManager>();
        gestures->SetLockCamera(true);
        const float start = Engine::Time::SinceStart();
        RunUntil(start + 2.0f);
        EXPECT_TRUE(gestures->LockCamera());
        if (cutShort) {
            SelectLayer(1);
            Frames(1);
        } else {
            // 12.0 s is before the nominal end at 12.4 s and 13.0 s is after it even with the
            // slack, so the two checks bracket the release.
            RunUntil(start + 12.0f);
            EXPECT_TRUE(gestures->LockCamera()) << "still in the intro";
            RunUntil(start + 13.0f);
        }
        EXPECT_TRUE(m_BeamIn->IntroFinished());
        EXPECT_FALSE(gestures->LockCamera());
    }
}

TEST_F(BeamInTest, ASkeletonSelectionTwoSecondsInRevealsEverythingAndRunsTheSkeletonRoutine) {
    Build();
    RunUntil(2.0f);
    ASSERT_EQ(m_BeamIn->IntroStage(), 0);
    SelectLayer(1);
    // Checked before another frame runs: the selection itself has to complete the reveal.
    ExpectRevealedAtTop();
    EXPECT_TRUE(m_BeamIn->IntroFinished());
    EXPECT_TRUE(m_Detail->IsActive());
    EXPECT_TRUE(m_BeamIn->SkeletalShow());
    EXPECT_FALSE(m_BeamIn->OrganShow() || m_BeamIn->MuscularShow());
    Frames(70);
    ExpectRevealedAtTop();  // the stopped sweeps do not go on
    EXPECT_FLOAT_EQ(State(m_Bone), 1.0f);
    EXPECT_EQ(m_Bone->RenderQueue(), 2000);
    EXPECT_FLOAT_EQ(State(m_Muscle), 0.0f);
    EXPECT_FLOAT_EQ(m_OrganB->GetFloat("_Scale"), 0.0f);
    for (const Side* side : {&m_Male, &m_Female}) {
        EXPECT_FALSE(side->organs->ActiveFlag());
        EXPECT_FALSE(side->muscles->ActiveFlag());
        EXPECT_TRUE(side->skeleton->ActiveFlag());
    }
    EXPECT_EQ(m_BeamIn->IntroStage(), 0);  // cutting short leaves the stage where it was
}

TEST_F(BeamInTest, AMuscleSelectionDuringTheFadePhaseGoesOnFromTheValuesReached) {
    Build();
    // 10.9 s is halfway through the fade from 1 towards 0.1 that runs from 10.4 to 11.4 s, so a
    // straight fade would stand near 0.55; the asserts below only need it well inside the range.
    RunUntil(10.9f);
    ASSERT_EQ(m_BeamIn->IntroStage(), 2);
    const float bone = State(m_Bone), muscle = State(m_Muscle);
    ASSERT_LT(bone, 0.9f);
    ASSERT_GT(bone, 0.2f);
    SelectLayer(2);
    EXPECT_TRUE(m_BeamIn->IntroFinished());
    EXPECT_TRUE(m_Detail->IsActive());
    Frames(1);
    // No jump: both fades go on from where the intro left them, towards full strength.
    EXPECT_NEAR(State(m_Bone), bone, 0.05f);
    EXPECT_GT(State(m_Bone), bone);
    EXPECT_NEAR(State(m_Muscle), muscle, 0.05f);
    EXPECT_GT(State(m_Muscle), muscle);
    Frames(70);
    EXPECT_FLOAT_EQ(State(m_Muscle), 1.0f);
    EXPECT_EQ(m_Muscle->RenderQueue(), 2000);
    EXPECT_FLOAT_EQ(State(m_Bone), 1.0f);
    // The bones keep queue 3001 even at full strength here, whereas a skeleton selection gives
    // them 2000.
    EXPECT_EQ(m_Bone->RenderQueue(), 3001);
    EXPECT_FALSE(m_Male.organs->ActiveFlag());
    EXPECT_TRUE(m_Male.muscles->ActiveFlag());
    EXPECT_EQ(m_BeamIn->IntroStage(), 2);
}

// The organs are what the intro ends on, so selecting them must not cut it short; it still reaches
// stage 3 by 12.6 s, the nominal 12.4 plus the slack.
TEST_F(BeamInTest, SelectingTheOrgansDuringTheIntroChangesNothing) {
    Build();
    RunUntil(5.0f);
    SelectLayer(0);
    EXPECT_FALSE(m_BeamIn->IntroFinished());
    RunUntil(12.6f);
    EXPECT_EQ(m_BeamIn->IntroStage(), 3);
    EXPECT_TRUE(m_BeamIn->IntroFinished());
}

TEST_F(BeamInTest, LeavingTheMusclesDuringTheirFadeInFadesThemOutFromTheirStrength) {
    Build();
    RunUntil(12.6f);
    SelectLayer(2);
    Frames(18);
    const float reached = State(m_Muscle);
    // Makes sure the fade-in was stopped partway: at either end of its range the no-jump check
    // below would prove little.
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 0.8f);
    ASSERT_TRUE(m_Male.muscles->ActiveFlag());
    SelectLayer(1);
    Frames(1);
    EXPECT_NEAR(State(m_Muscle), reached, 0.05f);
    EXPECT_LT(State(m_Muscle), reached);
    Frames(70);
    EXPECT_FLOAT_EQ(State(m_Muscle), 0.0f);
    EXPECT_FALSE(m_Male.muscles->ActiveFlag());
    EXPECT_FALSE(m_Female.muscles->ActiveFlag());
    EXPECT_FLOAT_EQ(State(m_Bone), 1.0f);
}

TEST_F(BeamInTest, BackToTheOrgansRestoresTheirScaleAndShowsThemAtOnce) {
    Build();
    RunUntil(12.6f);
    SelectLayer(1);
    Frames(70);
    ASSERT_FALSE(m_Male.organs->ActiveFlag());
    SelectLayer(0);
    // The groups must be active before a frame runs, since an organ growing back in a hidden group
    // would not be seen.
    EXPECT_TRUE(m_Male.organs->ActiveFlag());
    EXPECT_TRUE(m_Female.organs->ActiveFlag());
    Frames(40);
    EXPECT_FLOAT_EQ(m_OrganA->GetFloat("_Scale"), 1.0f);
    // OrganB returns to its own 0.8 and not to 1, so the scale from before the shrink has to be
    // remembered.
    EXPECT_FLOAT_EQ(m_OrganB->GetFloat("_Scale"), 0.8f);
    Frames(30);
    EXPECT_FLOAT_EQ(State(m_Bone), 0.1f);
    EXPECT_EQ(m_Bone->RenderQueue(), 3001);
    EXPECT_TRUE(m_Male.skeleton->ActiveFlag());
}

TEST_F(BeamInTest, AlwaysOpaqueMaterialsStayOpaqueWhileTheirLayerFades) {
    // OrganA and OrganB are on the same layer, so only this list can account for their different
    // queues below.
    Build(false, [this](KeltavoAR::BeamInAnimation& b) { b.m_AlwaysOpaqueMaterials = {m_OrganB}; });
    RunUntil(12.6f);
    EXPECT_EQ(m_OrganA->RenderQueue(), 3000);
    EXPECT_EQ(m_OrganB->RenderQueue(), 2000);
    EXPECT_FLOAT_EQ(m_OrganB->GetFloat("_Mode"), 0.0f);
}

TEST_F(BeamInTest, InARModeTheIntroWaitsAndTheFirstSelectionRevealsEveryLayer) {
    Build(true);
    // Taken before the wait, so the later comparison shows that no sweep started in 14 s, longer
    // than the whole timeline.
    const float untouched = Height(m_OrganA);
    RunUntil(14.0f);
    EXPECT_EQ(m_BeamIn->IntroStage(), 0);
    EXPECT_FALSE(m_BeamIn->IntroFinished());
    EXPECT_FLOAT_EQ(Height(m_OrganA), untouched);
    SelectLayer(1);
    ExpectRevealedAtTop();
    EXPECT_TRUE(m_BeamIn->IntroFinished());
    Frames(70);
    EXPECT_FLOAT_EQ(State(m_Bone), 1.0f);
    EXPECT_TRUE(m_BeamIn->SkeletalShow());
    EXPECT_FALSE(m_BeamIn->OrganShow() || m_BeamIn->MuscularShow());
}

TEST_F(BeamInTest, InARModeACompletedRevealKeepsEveryLayerAndTheTogglesDoNothing) {
    Build(true);
    Frames(1);
    // AR mode does not start the intro by itself, so the test starts it. One frame has passed, so
    // stage 1 falls a little after 8.8 s, and 9.2 s leaves room for that.
    m_BeamIn->StartAnimation();
    RunUntil(9.2f);
    EXPECT_EQ(m_BeamIn->IntroStage(), 1);
    EXPECT_FALSE(m_BeamIn->IntroFinished());
    EXPECT_TRUE(m_BeamIn->OrganShow() && m_BeamIn->SkeletalShow() && m_BeamIn->MuscularShow());
    ExpectRevealedAtTop();
    RunUntil(13.0f);
    EXPECT_FLOAT_EQ(State(m_Muscle), 1.0f);  // nothing fades in AR
    SelectLayer(1);
    Frames(70);
    EXPECT_FLOAT_EQ(State(m_Muscle), 1.0f);
    EXPECT_TRUE(m_Male.organs->ActiveFlag());
}

TEST_F(BeamInTest, DestructionPutsTheSharedMaterialsBackIntoTheirStartState) {
    Build();
    RunUntil(12.6f);
    // Moves values away from their start first: OrganB's scale and the muscle strength both go to
    // 0, so the checks below see a real restore.
    SelectLayer(1);
    Frames(70);
    // The component pointers are not used after this; the materials outlive the scene because the
    // fixture holds them.
    Engine::SceneManager::Unload();
    for (const MaterialPtr& m : {m_OrganA, m_OrganB, m_Bone, m_Muscle, m_Skin}) EXPECT_FLOAT_EQ(Height(m), -2.0f);
    for (const MaterialPtr& m : {m_OrganA, m_OrganB, m_Bone, m_Muscle}) EXPECT_FLOAT_EQ(State(m), 1.0f);
    EXPECT_FLOAT_EQ(m_OrganB->GetFloat("_Scale"), 0.8f);
    EXPECT_EQ(m_Muscle->RenderQueue(), 3002);
    EXPECT_EQ(m_Skin->RenderQueue(), 2000);
    EXPECT_TRUE(m_Skin->IsKeywordEnabled("_ALPHABLEND_ON"));
}

}  // namespace
}  // namespace AnatomyTest
