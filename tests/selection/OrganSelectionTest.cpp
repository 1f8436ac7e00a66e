// What a selection means for the organs: fades, material modes, the camera lock, the
// host's messages and the shared selected body part; with groups opening and closing.
#include "SelectionFixture.h"

namespace {

using namespace SelectionTests;

constexpr float OPEN_ZOOM = 0.75f;  // camera 0.85 in front of the chest: inside its threshold, above 50 %

class OrganSelection : public SelectionFixture {
protected:
    // Organs are marked visible before the zoom, since a hidden one cannot be selected. The zoom
    // then opens the chest group, and the host's record is cleared last so that a test sees just
    // the messages it causes.
    void Open() {
        BuildSelection();
        ShowAllOrgans();
        ZoomTo(OPEN_ZOOM);
        ASSERT_TRUE(organs["Heart"]->IsSelectionInitiated());
        host.Clear();
    }
    bool Locked() const { return gestures->LockCamera(); }
};

TEST_F(OrganSelection, SelectingTheHeartFadesItInAndTheOpenLungsOutAndTellsTheHost) {
    Open();
    TapOrgan("Heart");
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "2"}}));
    EXPECT_EQ(OrganPropertyHandler::SELECTED_BODY_PART(), BodyParts::heart);
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(organs["Heart"]->Selected());
    // The fixture starts the organs in queue 3000, so 2000 shows that selection moved the heart
    // out of the transparent setup while the lungs stay in it.
    EXPECT_EQ(Queue("Heart"), 2000);
    EXPECT_EQ(materials["Heart"]->GetFloat("_Mode"), 0.0f);
    for (const char* lung : {"LungL", "LungR"}) {
        EXPECT_EQ(Queue(lung), 3000) << lung;
        EXPECT_EQ(materials[lung]->GetFloat("_Mode"), 2.0f) << lung;
    }
    Frames(70);  // the fades take about one second of frame time
    EXPECT_NEAR(TextureState("Heart"), 1.0f, 1e-5f);
    EXPECT_NEAR(TextureState("LungL"), 0.1f, 1e-5f);
    EXPECT_FALSE(organs["Heart"]->FadeRoutine()) << "a fade that ran to its end is cleared";
}

TEST_F(OrganSelection, ASecondTapOnTheSelectedOrganDeselectsIt) {
    Open();
    TapOrgan("Heart");
    // Lets the fade-in finish, so the second tap acts on a settled selection.
    Frames(70);
    host.Clear();
    TapOrgan("Heart");
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_DESELECT_ORGAN, std::nullopt}}));
    EXPECT_EQ(OrganPropertyHandler::SELECTED_BODY_PART(), BodyParts::none);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Queue("Heart"), 3000);
    EXPECT_FALSE(organs["Heart"]->Selected());
    Frames(1);
    EXPECT_TRUE(organs["Heart"]->IsSelectionInitiated()) << "its open group reopens it";
}

TEST_F(OrganSelection, SelectingAnotherOrganMovesTheSelectionWithoutADeselectMessage) {
    Open();
    TapOrgan("Heart");
    host.Clear();
    TapOrgan("Liver");
    // Comparing the whole record, not just the select messages, is what proves that no deselect
    // was sent in between.
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "5"}}));
    EXPECT_FALSE(organs["Heart"]->Selected());
    EXPECT_TRUE(organs["Liver"]->Selected());
    EXPECT_TRUE(Locked());
    EXPECT_EQ(OrganPropertyHandler::SELECTED_BODY_PART(), BodyParts::liver);
}

// The two lung objects share one organ name, and that name ties them together: a tap on the right
// one selects the left one too, with a single message.
TEST_F(OrganSelection, BothObjectsOfOneOrganAreSelectedTogetherAndReportedOnce) {
    Open();
    TapOrgan("LungR");
    EXPECT_TRUE(organs["LungL"]->Selected());
    EXPECT_TRUE(organs["LungR"]->Selected());
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "3"}}));
    host.Clear();
    // The host's own request is answered with one deselect message, although two objects are
    // released.
    ARAPI::OnDeSelectOrganEvent.Raise();
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_DESELECT_ORGAN, std::nullopt}}));
    EXPECT_FALSE(organs["LungL"]->Selected());
    EXPECT_FALSE(organs["LungR"]->Selected());
}

TEST_F(OrganSelection, TheHostsDeselectWithNothingSelectedChangesNothing) {
    Open();
    const int queue = Queue("Heart");
    ARAPI::OnDeSelectOrganEvent.Raise();
    Frames(2);
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(Queue("Heart"), queue);
    EXPECT_TRUE(organs["Heart"]->IsSelectionInitiated());
}

TEST_F(OrganSelection, AnOrganHiddenByTheHostIsNotSelectableUntilShownAgain) {
    Open();
    ARAPI::OrganVisibilityMap map;
    map.Add(BodyParts::heart, false);
    ARAPI::OnSetOrganVisibilityEvent.Raise(map);
    EXPECT_FALSE(organs["Heart"]->Visible());
    EXPECT_TRUE(organs["Liver"]->Visible()) << "organs the map leaves out keep their flag";
    TapOrgan("Heart");
    Frames(70);
    EXPECT_TRUE(Sent(ARAPI::ZEPHRON_SELECT_ORGAN).empty());
    EXPECT_FALSE(organs["Heart"]->Selected());
    EXPECT_EQ(Queue("Heart"), 3000);
    // The heart is still at its starting value after 110 frames, long enough for a fade to have
    // shown.
    EXPECT_NEAR(TextureState("Heart"), 0.1f, 1e-6f);

    // A fresh map, so that it carries nothing but the heart's new flag.
    map = {};
    map.Add(BodyParts::heart, true);
    ARAPI::OnSetOrganVisibilityEvent.Raise(map);
    TapOrgan("Heart");
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "2"}}));
}

TEST_F(OrganSelection, AnOrganThatNeverChangesTransparencyStillFades) {
    BuildSelection();
    // Set before the group opens, which is why Open() is not used here: opening must already see
    // the flag.
    organs["Heart"]->m_DontChangeTransparency = true;
    ShowAllOrgans();
    ZoomTo(OPEN_ZOOM);
    TapOrgan("Heart");
    EXPECT_EQ(Queue("Heart"), 3000);
    Frames(70);
    // The fade still runs to full strength, but the queue stays at 3000 where a normal organ would
    // go to 2000.
    EXPECT_NEAR(TextureState("Heart"), 1.0f, 1e-5f);
    TapOrgan("Heart");
    EXPECT_EQ(Queue("Heart"), 3000);
    EXPECT_EQ(materials["Heart"]->GetFloat("_Mode"), 2.0f);
}

TEST_F(OrganSelection, DuringASelectionTutorialOnlyItsOrganCanBeSelected) {
    Open();
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::liver);
    TapOrgan("Heart");
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_FALSE(organs["Heart"]->Selected());
    // A selected heart would have started fades on the lungs as well, so they are checked for
    // being untouched.
    EXPECT_NEAR(TextureState("LungL"), 0.1f, 1e-6f);
    EXPECT_EQ(Queue("LungL"), 3000);
    TapOrgan("Liver");
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "5"}}));
    ARAPI::OnSelectionTutorialCompleteEvent.Raise();
    EXPECT_FALSE(organs["Heart"]->TutorialBlockInput());
    // A zoom tutorial blocks input too but names no organ, so the liver from the earlier tutorial
    // must not linger as the allowed one.
    ARAPI::OnRequestZoomTutorialEvent.Raise(true);
    EXPECT_TRUE(organs["Heart"]->TutorialBlockInput());
    EXPECT_EQ(organs["Heart"]->TutorialBodyPart(), BodyParts::none);
}

TEST_F(OrganSelection, ZoomingOutBelowTheSelectionZoomClosesTheGroupAndDeselects) {
    Open();
    TapOrgan("Heart");
    host.Clear();
    // At 0.3 the zoom is under the required 50 %, and the camera is 2.38 from the chest, well
    // beyond its threshold of 1.
    ZoomTo(0.3f);
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_DESELECT_ORGAN, std::nullopt}}));
    EXPECT_FALSE(chest->IsGroupSelectionInitiated());
    // The group's box and the organs' boxes trade places: the chest box lies in front of the
    // organs and would stop a tap's ray, so it is on just while they are off.
    EXPECT_TRUE(group->FindComponent<Engine::BoxCollider>()->Enabled());
    for (auto& [name, organ] : organs) {
        EXPECT_FALSE(organ->IsSelectionInitiated()) << name;
        EXPECT_FALSE(organ->OrganCollider()->Enabled()) << name;
    }
    host.Clear();
    Frames(3);
    EXPECT_TRUE(host.Calls().empty()) << "the group closes once";
}

TEST_F(OrganSelection, AtSelectionZoomTheGroupOpensOnlyInsideItsThreshold) {
    BuildSelection();
    struct Row {
        float fraction;
        bool open;
    };
    // Camera z = -3.4 (1 - f); the chest is at z 0 with a threshold of 1.
    for (Row r : {Row{0.55f, false}, Row{0.70f, false}, Row{0.72f, true}, Row{0.9f, true}}) {
        ZoomTo(r.fraction);
        EXPECT_EQ(organs["Heart"]->IsSelectionInitiated(), r.open) << r.fraction;
        EXPECT_EQ(group->FindComponent<Engine::BoxCollider>()->Enabled(), !r.open) << r.fraction;
    }
}

TEST_F(OrganSelection, TheSelectedBodyPartOutlivesTheScene) {
    Open();
    TapOrgan("Heart");
    // Builds a second scene with new organ objects; the frames after it give their start-up a
    // chance to reset the shared value, which must still be the heart.
    BuildSelection();
    Frames(2);
    EXPECT_EQ(OrganPropertyHandler::SELECTED_BODY_PART(), BodyParts::heart);
}

}  // namespace
