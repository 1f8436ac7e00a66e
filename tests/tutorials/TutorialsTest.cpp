// The two guided tutorials: start, restart, cancel, completion and the blocks they
// leave behind (none).
#include "../selection/SelectionFixture.h"

#include "engine/app/Log.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "tutorials/PinchToZoomTutorial.h"
#include "tutorials/TapToSelectTutorial.h"

namespace {

using namespace SelectionTests;
using KeltavoAR::PinchToZoomTutorial;
using KeltavoAR::TapToSelectTutorial;

// The selection scene with a full-screen canvas holding one viewer button, the
// selection tutorial's marker (with its two images) and the zoom tutorial's fingers.
class Tutorials : public SelectionFixture {
protected:
    // Adds the canvas, both tutorials and their sprites while BuildSelection sets up the scene,
    // wiring the components' fields by hand. Pieces hang under Area so that marker and fingers
    // share one full-size rect, while the button sits straight under the canvas. Both tutorials
    // are given the same button, so each test can tell from that one button whether a tutorial has
    // switched the viewer's buttons off.
    void BuildTutorials() {
        BuildSelection([this](Engine::Scene& scene) {
            Engine::SceneObject* canvas = scene.CreateObject("Canvas");
            canvas->Attach<Engine::UICanvas>();
            Engine::SceneObject* area = scene.CreateObject("Area", canvas);
            areaRect = &Engine::EnsureRect(*area);
            areaRect->Stretch();
            Engine::SceneObject* buttonObject = scene.CreateObject("LayersButton", canvas);
            Engine::EnsureRect(*buttonObject).SetSize({100, 100});
            button = buttonObject->Attach<Engine::UIButton>();

            // The marker object itself stays active; just its two images start hidden, since the
            // tutorial component lives on the marker and switches the images on when it starts.
            Engine::SceneObject* marker = scene.CreateObject("Marker", area);
            Engine::EnsureRect(*marker).SetSize({10, 10});
            mainImage = MakeImage(scene, "MarkerMain", marker);
            maskImage = MakeImage(scene, "MarkerRing", marker);
            select = marker->Attach<TapToSelectTutorial>();
            select->m_MainSprite = mainImage;
            select->m_MaskSprite = maskImage;
            select->m_TargetSize = 2.0f;
            select->m_ParentRectTransform = areaRect;
            select->m_UIButtons = {button};

            Engine::SceneObject* fingers = scene.CreateObject("Fingers", area);
            upper = MakeImage(scene, "UpperFinger", fingers);
            lower = MakeImage(scene, "LowerFinger", fingers);
            // The fingers start at y 50 and -50 and head for 300 and -300, so each has 250 units
            // to travel. The finger cycle test relies on these numbers for its bounds.
            upper->GetTransform().SetLocalPosition({0, 50, 0});
            lower->GetTransform().SetLocalPosition({0, -50, 0});
            Engine::SceneObject* upperTarget = scene.CreateObject("UpperTarget", fingers);
            upperTarget->GetTransform().SetLocalPosition({0, 300, 0});
            Engine::SceneObject* lowerTarget = scene.CreateObject("LowerTarget", fingers);
            lowerTarget->GetTransform().SetLocalPosition({0, -300, 0});
            pinch = fingers->Attach<PinchToZoomTutorial>();
            pinch->m_UpperSprite = upper;
            pinch->m_LowerSprite = lower;
            pinch->m_UpperTargetPos = upperTarget;
            pinch->m_LowerTargetPos = lowerTarget;
            pinch->m_UIButtons = {button};
        });
        // One frame runs before the record of host calls is emptied, so anything sent while the
        // scene starts up cannot upset tests that compare the whole list of calls.
        Frames(1);
        host.Clear();
    }
    static Engine::UIImage* MakeImage(Engine::Scene& scene, const char* name, Engine::SceneObject* parent) {
        Engine::SceneObject* o = scene.CreateObject(name, parent);
        Engine::EnsureRect(*o).SetSize({40, 40});
        o->SetActive(false);  // hidden until a tutorial starts
        auto* image = o->Attach<Engine::UIImage>();
        image->SetHitTestTarget(false);  // taps go through to the body
        return image;
    }

    // Null until BuildTutorials fills them. A second call within one test, as in the loop over
    // hiddenFirst, points them at the newly made objects.
    Engine::UIRect* areaRect = nullptr;
    Engine::UIButton* button = nullptr;
    Engine::UIImage* mainImage = nullptr;
    Engine::UIImage* maskImage = nullptr;
    Engine::UIImage* upper = nullptr;
    Engine::UIImage* lower = nullptr;
    TapToSelectTutorial* select = nullptr;
    PinchToZoomTutorial* pinch = nullptr;
};

// Walks through a whole selection tutorial: the request takes effect at once, before a frame has
// run, a wrong organ leaves it going, and the right one ends it and lifts what it had blocked.
TEST_F(Tutorials, TheSelectionTutorialMarksTheOrganUntilItIsTapped) {
    BuildTutorials();
    ShowAllOrgans();
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::heart);
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(mainImage->Owner().ActiveFlag());
    EXPECT_TRUE(maskImage->Owner().ActiveFlag());
    EXPECT_EQ(select->Target(), organs["Heart"]->FindComponent<Engine::Renderer>());
    ZoomTo(0.75f);
    Frames(1);
    // The marker sits over the heart's centre, in the area's units from its centre.
    const glm::vec3 v = Engine::Camera::Main()->ProjectToViewport(organs["Heart"]->GetTransform().Position());
    // The viewport runs from 0 to 1 while the marker's position counts from the area's centre,
    // hence the subtraction of half the size: in an area 400 wide, a viewport x of 0.75 gives 300
    // - 200 = 100.
    const glm::vec2 area = areaRect->RectSize();
    const glm::vec2 at = select->FindComponent<Engine::UIRect>()->LocalPosition();
    EXPECT_NEAR(at.x, v.x * area.x - area.x * 0.5f, 0.5f);
    EXPECT_NEAR(at.y, v.y * area.y - area.y * 0.5f, 0.5f);
    // A pulse: the marker grows to its target size in half a second.
    Frames(40);
    EXPECT_NEAR(mainImage->GetTransform().LocalScale().x, 2.0f, 1e-5f);
    TapOrgan("LungL");
    EXPECT_TRUE(Sent(ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE).empty()) << "only the tutorial's organ counts";
    TapOrgan("Heart");
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE).size(), 1u);
    // The whole list is compared, so a selection sent for another organ would fail here as well as
    // a missing one.
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "2"}}));
    EXPECT_TRUE(button->Interactable());
    EXPECT_FALSE(mainImage->Owner().ActiveFlag());
    EXPECT_FALSE(organs["Heart"]->TutorialBlockInput());
    EXPECT_FALSE(gestures->TutorialBlockInput());
}

// Cancelling is spread over two steps: the request itself logs the problem and still blocks the
// organs, and the next frame lifts the block. The empty call list at the end shows that the host
// is not told of a completion.
TEST_F(Tutorials, AnOrganThatIsNotInTheSceneCancelsTheTutorialAFrameLater) {
    BuildTutorials();
    // Capturing has to begin before the request, because the line is written while the event is
    // being raised and is checked before a frame runs.
    Engine::LogCapture log;
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::prostate);
    EXPECT_TRUE(log.Contains("Organ not set up for tutorial: prostate"));
    EXPECT_TRUE(organs["Heart"]->TutorialBlockInput());
    Frames(1);
    EXPECT_FALSE(organs["Heart"]->TutorialBlockInput());
    EXPECT_FALSE(gestures->TutorialBlockInput());
    EXPECT_TRUE(button->Interactable());
    EXPECT_FALSE(mainImage->Owner().ActiveFlag());
    EXPECT_TRUE(host.Calls().empty());
}

// The button is switched off by hand, with no tutorial running, to show that a stop request
// switches the buttons on whatever their state.
TEST_F(Tutorials, StoppingWithoutATutorialStillMakesTheButtonsInteractive) {
    BuildTutorials();
    button->SetInteractable(false);
    ARAPI::OnRequestSelectionTutorialEvent.Raise(false, BodyParts::none);
    EXPECT_TRUE(button->Interactable());
    // Switched off again because the first stop request has just switched it on; otherwise the
    // zoom tutorial's check would pass without its doing anything.
    button->SetInteractable(false);
    ARAPI::OnRequestZoomTutorialEvent.Raise(false);
    EXPECT_TRUE(button->Interactable());
    EXPECT_TRUE(host.Calls().empty());
}

// Before a request the tutorial's target body part is already brain, and it listens for selections
// all the same, so selecting a brain reports a completion although nothing was started.
TEST_F(Tutorials, SelectingTheBrainBeforeAnyRequestAlsoCompletesTheSelectionTutorial) {
    BuildTutorials();
    EXPECT_EQ(select->TargetBodyType(), BodyParts::brain);
    Engine::SceneObject* brain = Engine::SceneManager::Current()->CreateObject("Brain");
    auto* handler = brain->Attach<OrganPropertyHandler>();
    // Set before the frame below, so the handler already has its body part when it is first
    // updated.
    handler->m_BodyPart = BodyParts::brain;
    Frames(1);
    // Raised directly with the object instead of through a tap, so gestures and hit testing play
    // no part in this test.
    ModelSelectionManager::OnOrganSelected.Raise(brain);
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE).size(), 1u);
}

// The comparison with the threshold is strict: a zoom of 0.7 held for five frames leaves the
// tutorial running, and 0.71 completes it.
TEST_F(Tutorials, TheZoomTutorialCompletesOncePastItsThresholdAndNotAtIt) {
    BuildTutorials();
    ARAPI::OnRequestZoomTutorialEvent.Raise(true);
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(upper->Owner().ActiveFlag());
    EXPECT_TRUE(gestures->TutorialBlockInput());
    SetZoom(0.7f);
    Frames(5);
    EXPECT_TRUE(host.Calls().empty()) << "exactly 70 % does not complete it";
    SetZoom(0.71f);
    Frames(5);
    // Five frames have passed beyond the threshold, so a tutorial that reported its completion on
    // each frame would show up as extra entries. The call carries no argument.
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_TUTORIAL_COMPLETE, std::nullopt}}));
    EXPECT_TRUE(button->Interactable());
    EXPECT_FALSE(upper->Owner().ActiveFlag());
    EXPECT_FALSE(gestures->TutorialBlockInput());
    EXPECT_FALSE(organs["Heart"]->TutorialBlockInput());
}

// Here the zoom is past the threshold before the request, so starting and completing fall within a
// frame of each other. The blocks set by the start must still be lifted by the completion, or
// input would stay dead with no tutorial on screen.
TEST_F(Tutorials, AZoomTutorialAskedForPastItsThresholdCompletesAndLeavesNoBlock) {
    BuildTutorials();
    SetZoom(0.8f);
    Frames(1);
    ARAPI::OnRequestZoomTutorialEvent.Raise(true);
    Frames(1);
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_TUTORIAL_COMPLETE, std::nullopt}}));
    EXPECT_TRUE(button->Interactable());
    EXPECT_FALSE(upper->Owner().ActiveFlag());
    EXPECT_FALSE(gestures->TutorialBlockInput());
    EXPECT_FALSE(organs["Heart"]->TutorialBlockInput());
}

TEST_F(Tutorials, EachFingerCycleStartsAtTheRecordedPositionsAlmostTransparent) {
    BuildTutorials();
    ARAPI::OnRequestZoomTutorialEvent.Raise(true);
    // Checked before a frame has run: the request itself has to place the finger near its start at
    // y 50 and make it faint, or it would flash up at its old place.
    EXPECT_GE(upper->GetTransform().LocalPosition().y, 50.0f);
    EXPECT_LT(upper->GetTransform().LocalPosition().y, 60.0f);
    EXPECT_LT(upper->GetColor().a, 0.1f);
    bool returned = false;
    float lastY = upper->GetTransform().LocalPosition().y;
    // The finger moves upwards, so a y lower than the frame before marks the start of a new cycle.
    // The limit of 600 frames turns a finger that never returns into a failed test instead of an
    // endless loop.
    for (int i = 0; i < 600 && !returned; ++i) {
        Frames(1);
        const float y = upper->GetTransform().LocalPosition().y;
        returned = y < lastY;  // jumped back to the start for the next cycle
        lastY = y;
    }
    ASSERT_TRUE(returned);
    // The drop must be a real return and not a wobble at the end of the path, so y has to be well
    // short of the target at 300.
    EXPECT_LT(upper->GetTransform().LocalPosition().y, 300.0f - 10.0f);
    EXPECT_LT(upper->GetColor().a, 0.1f);
}

// The second request arrives with no stop in between. Winding up the first tutorial must not leave
// the buttons switched on or the images hidden for the second.
TEST_F(Tutorials, ARestartedSelectionTutorialFollowsTheNewOrganWithTheButtonsStillOff) {
    BuildTutorials();
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::heart);
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::liver);
    EXPECT_EQ(select->Target(), organs["Liver"]->FindComponent<Engine::Renderer>());
    EXPECT_EQ(select->TargetBodyType(), BodyParts::liver);
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(mainImage->Owner().ActiveFlag());
}

// The heart hidden by the host, before the request or while the tutorial runs: no
// marker over the empty place, nothing to select there, a log line, and one frame
// later the tutorial ends as for an organ missing from the scene.
TEST_F(Tutorials, AnOrganHiddenByTheHostIsNotMarkedNorSelectable) {
    for (const bool hiddenFirst : {true, false}) {
        SCOPED_TRACE(hiddenFirst ? "hidden before the request" : "hidden while it runs");
        BuildTutorials();
        ShowAllOrgans();
        // The map names just the heart; the same map serves both orders of events.
        ARAPI::OrganVisibilityMap hidden;
        hidden.Add(BodyParts::heart, false);
        // Made anew on each pass, so the line logged in the first cannot satisfy the check in the
        // second.
        Engine::LogCapture log;
        if (hiddenFirst) ARAPI::OnSetOrganVisibilityEvent.Raise(hidden);
        ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::heart);
        ZoomTo(0.75f);
        if (!hiddenFirst) {
            // The marker must be seen to be up first, otherwise its absence further down would
            // prove nothing about hiding an organ in mid-tutorial.
            EXPECT_TRUE(mainImage->Owner().ActiveFlag());
            ARAPI::OnSetOrganVisibilityEvent.Raise(hidden);
        }
        Frames(2);
        EXPECT_TRUE(log.Contains("Organ hidden by the host for tutorial: heart"));
        EXPECT_FALSE(mainImage->Owner().ActiveFlag());
        EXPECT_FALSE(organs["Heart"]->TutorialBlockInput());
        EXPECT_FALSE(gestures->TutorialBlockInput());
        EXPECT_TRUE(button->Interactable());
        // Tapped after the blocks are known to be lifted, so the silence comes from the organ
        // being hidden and not from the tutorial holding back input.
        TapOrgan("Heart");
        EXPECT_TRUE(Sent(ARAPI::ZEPHRON_SELECT_ORGAN).empty());
        EXPECT_TRUE(Sent(ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE).empty());
    }
}

// A gender switch during the tutorial: the marker leaves the hidden avatar's heart for
// the shown one's, which completes it.
TEST_F(Tutorials, TheMarkerFollowsTheOrganOfTheShownAvatar) {
    BuildTutorials();
    // A second organ with the same body part but another position, so the marker's place tells
    // which of the two hearts it follows.
    OrganPropertyHandler* other =
        AddOrgan(*Engine::SceneManager::Current(), "OtherHeart", "Heart", BodyParts::heart, {0.1f, -0.06f, -0.05f});
    other->Owner().SetActive(false);
    ShowAllOrgans();
    ARAPI::OnRequestSelectionTutorialEvent.Raise(true, BodyParts::heart);
    ZoomTo(0.75f);
    // Gives a yes or no for either heart, with the same conversion from viewport to area units as
    // in the first test and a tolerance of half a unit on each axis.
    const auto markerOver = [&](const std::string& object) {
        const glm::vec3 v = Engine::Camera::Main()->ProjectToViewport(organs[object]->GetTransform().Position());
        const glm::vec2 area = areaRect->RectSize();
        const glm::vec2 at = select->FindComponent<Engine::UIRect>()->LocalPosition();
        return std::abs(at.x - (v.x * area.x - area.x * 0.5f)) < 0.5f && std::abs(at.y - (v.y * area.y - area.y * 0.5f)) < 0.5f;
    };
    Frames(1);
    EXPECT_TRUE(markerOver("Heart"));
    // Both switches happen before the next frame, so no frame runs with two hearts shown or with
    // none.
    organs["Heart"]->Owner().SetActive(false);  // as the gender switch does
    other->Owner().SetActive(true);
    Frames(2);
    EXPECT_EQ(select->Target(), other->FindComponent<Engine::Renderer>());
    EXPECT_TRUE(markerOver("OtherHeart"));
    EXPECT_TRUE(mainImage->Owner().ActiveFlag());
    TapOrgan("OtherHeart");
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE).size(), 1u);
}

}  // namespace
