/*
 * Feeds hand-written touch lists with explicit times into a GestureRecogniser and checks which
 * pan, tap, short tap and double tap notifications come out, in what order and with what values.
 * The table of cases turns notifications into text through Recorder and compares whole sequences;
 * the tests after it cover measured values, subscriptions and resets. Touches are matched across
 * calls by finger id, so a finger's press has to be seen before its moves or its lift count. One
 * test uses the shared instance and resets it before and after; the others own a local recogniser.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/touch/GestureRecogniser.h"

using namespace Engine;

namespace {

// Touch list entries.
Touch B(int id, float x, float y) { return {id, {x, y}, {0, 0}, TouchStage::Pressed}; }
// The delta is given separately and not derived from the previous entry, so a test has to keep
// position and delta consistent itself: a move from (100, 100) to (110, 100) needs dx = 10.
Touch M(int id, float x, float y, float dx, float dy) { return {id, {x, y}, {dx, dy}, TouchStage::Moving}; }
Touch S(int id, float x, float y) { return {id, {x, y}, {0, 0}, TouchStage::Resting}; }
// A finger can still move in the frame in which it lifts, hence the optional delta. Such a last
// step counts towards the travel but is not reported as a pan.
Touch E(int id, float x, float y, float dx = 0, float dy = 0) { return {id, {x, y}, {dx, dy}, TouchStage::Lifted}; }
Touch C(int id, float x, float y) { return {id, {x, y}, {0, 0}, TouchStage::Cancelled}; }

struct Frame {
    // Absolute seconds, rising from frame to frame; durations and double tap intervals come from
    // differences between these values.
    float time;
    std::vector<Touch> touches;
};

// Writes every notification as one line, in delivery order.
struct Recorder : Object {
    std::vector<std::string> lines;
    // The g format drops trailing zeros, so 10.0f is written as "10" and 24.5f as "24.5", which is
    // how the expected lines spell them.
    void OnPan(const PanGesture& g) { lines.push_back(fmt::format("pan {} {:g},{:g}", g.finger, g.delta.x, g.delta.y)); }
    void OnTap(const TapGesture& g) { lines.push_back(Line("tap", g)); }
    void OnShortTap(const TapGesture& g) { lines.push_back(Line("short", g)); }
    void OnDoubleTap(const TapGesture& g) { lines.push_back(Line("double", g)); }
    // Prints the position field, whose meaning depends on the notification: a tap carries where
    // the finger went down, a short tap where it lifted, and a double tap where the second touch
    // went down.
    static std::string Line(const char* kind, const TapGesture& g) {
        return fmt::format("{} {} {:g},{:g}", kind, g.finger, g.position.x, g.position.y);
    }
    void SubscribeAll(GestureRecogniser& r) {
        r.Panned.Subscribe(this, &Recorder::OnPan);
        r.Tapped.Subscribe(this, &Recorder::OnTap);
        r.ShortTapped.Subscribe(this, &Recorder::OnShortTap);
        r.DoubleTapped.Subscribe(this, &Recorder::OnDoubleTap);
    }
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
    // The complete list of lines, so an extra notification fails a case just as a missing one
    // does. An empty list means that nothing may be reported.
    std::vector<std::string> expected;
};

// A tap of finger 0 at (x, y) from time t0 to t1.
std::vector<Frame> Tap(float x, float y, float t0, float t1, int id = 0) {
    // Press and lift share one position, so the travel is zero and t1 - t0 alone decides whether
    // the tap is also a short one.
    return {{t0, {B(id, x, y)}}, {t1, {E(id, x, y)}}};
}
// Puts the parts one after another without shifting their times, so each part must already carry
// times later than those of the part before it.
std::vector<Frame> Join(std::initializer_list<std::vector<Frame>> parts) {
    std::vector<Frame> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Besides the single-finger limits, the cases fix how fingers affect each other. Two fingers down
// together rule out a tap for both and forget a pending first tap. When one of them lifts, the
// other stays silent until a new press re-arms its pans. A cancel silences the remaining fingers
// but keeps a pending first tap. Lifts are handled before presses of the same frame, so a finger
// landing as the last one leaves starts a touch of its own.
class GestureRules : public ::testing::TestWithParam<Case> {};

TEST_P(GestureRules, GiveTheseNotificationsInOrder) {
    GestureRecogniser recogniser;
    Recorder rec;
    rec.SubscribeAll(recogniser);
    for (const Frame& f : GetParam().frames) recogniser.Process(f.touches, f.time);
    EXPECT_EQ(rec.lines, GetParam().expected);
    // Each case has to end with its fingers lifted or cancelled. A touch whose press was not seen
    // must not be tracked either, even if it is still listed as resting.
    EXPECT_EQ(recogniser.TrackedTouchCount(), 0u);
}

const Case CASES[] = {
    {"PanDeltasEveryMovingFrame",
     {{0.0f, {B(0, 100, 100)}},
      {0.1f, {M(0, 110, 100, 10, 0)}},
      {0.2f, {S(0, 110, 100)}},
      {0.3f, {M(0, 110, 130, 0, 30)}},
      {0.4f, {E(0, 110, 130)}}},
     {"pan 0 10,0", "pan 0 0,30"}},
    {"TapCarriesFirstShortTapLastPosition",
     {{0.0f, {B(0, 100, 100)}}, {0.1f, {M(0, 110, 100, 10, 0)}}, {0.2f, {E(0, 110, 110, 0, 10)}}},
     {"pan 0 10,0", "tap 0 100,100", "short 0 110,110"}},
    {"TravelJustBelowLimitIsATap",
     {{0.0f, {B(0, 0, 0)}}, {0.1f, {M(0, 24.5f, 0, 24.5f, 0)}}, {0.2f, {E(0, 24.5f, 0)}}},
     {"pan 0 24.5,0", "tap 0 0,0", "short 0 24.5,0"}},
    {"TravelOf25IsNoTap",
     {{0.0f, {B(0, 0, 0)}}, {0.1f, {M(0, 25, 0, 25, 0)}}, {0.2f, {E(0, 25, 0)}}},
     {"pan 0 25,0"}},
    {"TravelSumsThePathNotTheDisplacement",
     {{0.0f, {B(0, 0, 0)}}, {0.1f, {M(0, 15, 0, 15, 0)}}, {0.2f, {M(0, 0, 0, -15, 0)}}, {0.3f, {E(0, 0, 0)}}},
     {"pan 0 15,0", "pan 0 -15,0"}},
    {"TheEndPositionIsRecorded",
     {{0.0f, {B(0, 0, 0)}}, {0.1f, {E(0, 30, 0, 30, 0)}}},
     {}},
    {"RestingFramesAddNoTravel",
     {{0.0f, {B(0, 5, 5)}}, {0.1f, {S(0, 5, 5)}}, {0.2f, {S(0, 5, 5)}}, {0.3f, {E(0, 5, 5)}}},
     {"tap 0 5,5", "short 0 5,5"}},
    {"HalfASecondIsTooLongForAShortTap", Tap(1, 2, 0.0f, 0.5f), {"tap 0 1,2"}},
    {"JustUnderHalfASecondIsAShortTap", Tap(1, 2, 0.0f, 0.49f), {"tap 0 1,2", "short 0 1,2"}},
    {"DoubleTapCarriesTheSecondTouchsFirstPosition",
     Join({Tap(10, 10, 0.0f, 0.1f), {{0.3f, {B(0, 20, 20)}}, {0.35f, {M(0, 30, 20, 10, 0)}}, {0.4f, {E(0, 30, 20)}}}}),
     {"tap 0 10,10", "short 0 10,10", "pan 0 10,0", "tap 0 20,20", "short 0 30,20", "double 0 20,20"}},
    {"DoubleTapIntervalOfExactlyHalfASecond",
     Join({Tap(1, 1, 0.0f, 0.25f), Tap(2, 2, 0.5f, 0.75f)}),
     {"tap 0 1,1", "short 0 1,1", "tap 0 2,2", "short 0 2,2", "double 0 2,2"}},
    {"SecondTapTooLateStartsANewPair",
     Join({Tap(1, 1, 0.0f, 0.1f), Tap(2, 2, 0.5f, 0.61f), Tap(3, 3, 0.8f, 0.9f)}),
     {"tap 0 1,1", "short 0 1,1", "tap 0 2,2", "short 0 2,2", "tap 0 3,3", "short 0 3,3", "double 0 3,3"}},
    {"CompletingTapDoesNotStartTheNextDoubleTap",
     Join({Tap(1, 1, 0.0f, 0.1f), Tap(2, 2, 0.2f, 0.3f), Tap(3, 3, 0.4f, 0.5f), Tap(4, 4, 0.6f, 0.7f)}),
     {"tap 0 1,1", "short 0 1,1", "tap 0 2,2", "short 0 2,2", "double 0 2,2", "tap 0 3,3", "short 0 3,3",
      "tap 0 4,4", "short 0 4,4", "double 0 4,4"}},
    {"LongTapsStillPairIntoADoubleTap",
     Join({Tap(1, 1, 0.0f, 0.6f), Tap(2, 2, 0.7f, 1.0f)}),
     {"tap 0 1,1", "tap 0 2,2", "short 0 2,2", "double 0 2,2"}},
    {"DragsInBetweenAreNotTapsAndDoNotBreakThePair",
     Join({Tap(1, 1, 0.0f, 0.1f), {{0.15f, {B(0, 0, 0)}}, {0.2f, {E(0, 40, 0, 40, 0)}}}, Tap(2, 2, 0.3f, 0.4f)}),
     {"tap 0 1,1", "short 0 1,1", "tap 0 2,2", "short 0 2,2", "double 0 2,2"}},
    {"EveryMovingFingerPans",
     {{0.0f, {B(0, 0, 0), B(1, 100, 0)}}, {0.1f, {M(0, 5, 0, 5, 0), M(1, 100, 7, 0, 7)}}, {0.2f, {C(0, 5, 0), C(1, 100, 7)}}},
     {"pan 0 5,0", "pan 1 0,7"}},
    {"AfterOneOfTwoFingersLiftsTheOtherReportsNothing",
     {{0.0f, {B(0, 0, 0), B(1, 100, 0)}},
      {0.1f, {E(0, 0, 0), S(1, 100, 0)}},
      {0.2f, {M(1, 110, 0, 10, 0)}},
      {0.3f, {E(1, 110, 0)}}},
     {}},
    {"TwoFingersLiftingInOneFrameGiveNoTap",
     {{0.0f, {B(0, 0, 0), B(1, 100, 0)}}, {0.1f, {E(0, 0, 0), E(1, 100, 0)}}},
     {}},
    // A real pinch of 5 px: each finger travels 2.5 px, and the fingers lift one by one.
    {"ASmallPinchIsNoTap",
     {{0.0f, {B(0, 100, 0)}},
      {0.05f, {S(0, 100, 0), B(1, 200, 0)}},
      {0.1f, {M(0, 97.5f, 0, -2.5f, 0), M(1, 202.5f, 0, 2.5f, 0)}},
      {0.15f, {S(0, 97.5f, 0), E(1, 202.5f, 0)}},
      {0.2f, {E(0, 97.5f, 0)}}},
     {"pan 0 -2.5,0", "pan 1 2.5,0"}},
    {"ASecondFingerTappingWhileTheFirstRestsIsNoTap",
     {{0.0f, {B(0, 100, 0)}}, {0.1f, {S(0, 100, 0), B(1, 200, 0)}}, {0.2f, {S(0, 100, 0), E(1, 200, 0)}},
      {0.3f, {E(0, 100, 0)}}},
     {}},
    {"ATwoFingerTouchForgetsAPendingFirstTapAndTheNextTapCountsAgain",
     Join({Tap(1, 1, 0.0f, 0.05f), {{0.1f, {B(0, 0, 0), B(1, 50, 0)}}, {0.15f, {E(0, 0, 0), E(1, 50, 0)}}},
           Tap(2, 2, 0.2f, 0.25f), Tap(3, 3, 0.3f, 0.35f)}),
     {"tap 0 1,1", "short 0 1,1", "tap 0 2,2", "short 0 2,2", "tap 0 3,3", "short 0 3,3", "double 0 3,3"}},
    {"AFingerDownAsTheLastOfTwoLiftsStartsAfresh",
     {{0.0f, {B(0, 0, 0), B(1, 100, 0)}}, {0.1f, {E(0, 0, 0), E(1, 100, 0), B(2, 50, 50)}},
      {0.2f, {E(2, 50, 50)}}},
     {"tap 2 50,50", "short 2 50,50"}},
    {"ANewTouchDownReArmsTheFingerStillDown",
     {{0.0f, {B(0, 0, 0), B(1, 100, 0)}},
      {0.1f, {E(0, 0, 0), S(1, 100, 0)}},
      {0.2f, {M(1, 150, 0, 50, 0)}},
      {0.7f, {S(1, 150, 0), B(2, 300, 300)}},
      {0.8f, {M(1, 160, 0, 10, 0), S(2, 300, 300)}},
      {0.9f, {S(1, 160, 0), E(2, 300, 300)}},
      {1.0f, {E(1, 160, 0)}}},
     {"pan 1 10,0"}},
    {"AFingerDownInTheFrameAnotherLiftsIsFollowed",
     {{0.0f, {B(0, 0, 0)}}, {0.1f, {E(0, 0, 0), B(1, 50, 50)}}, {0.2f, {E(1, 50, 50)}}},
     {"tap 0 0,0", "short 0 0,0", "tap 1 50,50", "short 1 50,50", "double 1 50,50"}},
    {"ACancelledTouchReportsNothing",
     {{0.0f, {B(0, 0, 0)}}, {0.1f, {M(0, 3, 0, 3, 0)}}, {0.2f, {C(0, 3, 0)}}},
     {"pan 0 3,0"}},
    {"ACancelSilencesTheOtherFingers",
     {{0.0f, {B(0, 0, 0), B(1, 100, 0)}}, {0.1f, {C(0, 0, 0), M(1, 105, 0, 5, 0)}}, {0.2f, {E(1, 105, 0)}}},
     {}},
    {"ACancelledTouchLeavesAPendingFirstTap",
     Join({Tap(1, 1, 0.0f, 0.1f), {{0.15f, {B(0, 5, 5)}}, {0.2f, {C(0, 5, 5)}}}, Tap(2, 2, 0.3f, 0.4f)}),
     {"tap 0 1,1", "short 0 1,1", "tap 0 2,2", "short 0 2,2", "double 0 2,2"}},
    {"ATouchWhoseBeginningWasNotSeenReportsNoTap",
     {{0.0f, {M(3, 10, 0, 10, 0)}}, {0.1f, {E(3, 10, 0)}}, {0.2f, {S(3, 10, 0)}}},
     {}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, GestureRules, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(GestureRecogniser, TapRecordsDurationTravelAndBothPositions) {
    GestureRecogniser recogniser;
    std::vector<TapGesture> taps;
    Recorder owner;
    // A lambda needs a receiver as well; the owner is the key under which the subscription is kept
    // and withdrawn.
    recogniser.Tapped.Subscribe(&owner, [&](const TapGesture& g) { taps.push_back(g); });
    recogniser.Process({B(4, 10, 20)}, 1.0f);
    recogniser.Process({M(4, 13, 24, 3, 4)}, 1.1f);
    recogniser.Process({E(4, 13, 24)}, 1.25f);
    // Stops the test here if the count is wrong, since the lines below index into the vector.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].finger, 4);
    EXPECT_EQ(taps[0].position, glm::vec2(10, 20));
    EXPECT_EQ(taps[0].firstPosition, glm::vec2(10, 20));
    EXPECT_EQ(taps[0].lastPosition, glm::vec2(13, 24));
    EXPECT_FLOAT_EQ(taps[0].duration, 0.25f);
    // The one move of (3, 4) has length 5, and the lift at the same place adds nothing.
    EXPECT_FLOAT_EQ(taps[0].travel, 5.0f);
}

// Durations and double taps keep their precision late in a long session (days of frame time).
TEST(GestureRecogniser, DurationsStayExactAfterDaysOfFrameTime) {
    GestureRecogniser recogniser;
    std::vector<TapGesture> taps;
    int doubles = 0;
    Recorder owner;
    recogniser.Tapped.Subscribe(&owner, [&](const TapGesture& g) { taps.push_back(g); });
    recogniser.DoubleTapped.Subscribe(&owner, [&](const TapGesture&) { ++doubles; });
    const double day = 86400.0;
    // Six days are 518400 s, where neighbouring single precision values lie 1/32 s apart. Times
    // held that way could not give a duration of 0.01 s within the tolerance below, so the values
    // are passed and must be kept as doubles.
    recogniser.Process({B(0, 10, 20)}, 6 * day);
    recogniser.Process({E(0, 10, 20)}, 6 * day + 0.1);
    recogniser.Process({B(0, 10, 20)}, 6 * day + 0.2);
    recogniser.Process({E(0, 10, 20)}, 6 * day + 0.21);
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_NEAR(taps[0].duration, 0.1f, 1e-4f);
    EXPECT_NEAR(taps[1].duration, 0.01f, 1e-4f);
    // The lifts are 0.11 s apart, well inside the double tap interval.
    EXPECT_EQ(doubles, 1);
}

TEST(GestureRecogniser, HandlersRunInSubscriptionOrderAndCanBeWithdrawn) {
    GestureRecogniser recogniser;
    Recorder a, b;
    std::vector<std::string> order;
    recogniser.Tapped.Subscribe(&a, [&](const TapGesture&) { order.push_back("a"); });
    recogniser.Tapped.Subscribe(&b, [&](const TapGesture&) { order.push_back("b"); });
    // Gives b a second subscription to Tapped, next to its lambda, so that the two forms of
    // Unsubscribe can be told apart.
    b.SubscribeAll(recogniser);
    recogniser.Process({B(0, 0, 0)}, 0.0f);
    recogniser.Process({E(0, 0, 0)}, 0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

    // With just a receiver, everything it subscribed to this event goes; with a method as well,
    // only that one subscription does.
    recogniser.Tapped.Unsubscribe(&a);
    recogniser.Tapped.Unsubscribe(&b, &Recorder::OnTap);
    EXPECT_EQ(recogniser.Tapped.Count(), 1u);  // b's lambda stays
    order.clear();
    b.lines.clear();
    // Nearly five seconds after the first tap, so no double tap line can appear among b's lines.
    recogniser.Process({B(0, 0, 0)}, 5.0f);
    recogniser.Process({E(0, 0, 0)}, 5.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"b"}));
    EXPECT_EQ(b.lines, (std::vector<std::string>{"short 0 0,0"}));
}

TEST(GestureRecogniser, ADestroyedReceiverIsNeverCalled) {
    GestureRecogniser recogniser;
    auto gone = std::make_unique<Recorder>();
    Recorder stays;
    gone->SubscribeAll(recogniser);
    stays.SubscribeAll(recogniser);
    gone.reset();
    EXPECT_EQ(recogniser.Tapped.Count(), 1u);
    recogniser.Process({B(0, 0, 0)}, 0.0f);
    recogniser.Process({E(0, 0, 0)}, 0.1f);  // would crash or fail under ASan if the dead one were called
    EXPECT_EQ(stays.lines, (std::vector<std::string>{"tap 0 0,0", "short 0 0,0"}));
}

// A component that listens to taps, as the viewer's components do.
class TapListener : public Component {
public:
    explicit TapListener(int* calls) : m_Calls(calls) {}
    // One handler serves both events, so a tap that completes a double tap would add two to the
    // count, and a first short tap adds one.
    void Listen() {
        GestureRecogniser::Instance().ShortTapped.Subscribe(this, &TapListener::OnTapCallBack);
        GestureRecogniser::Instance().DoubleTapped.Subscribe(this, &TapListener::OnTapCallBack);
    }
    void OnTapCallBack(const TapGesture&) { ++*m_Calls; }

private:
    // Points to a counter outside the component, which can therefore still be read once the
    // component has been destroyed.
    int* m_Calls;
};

TEST(GestureRecogniser, ADestroyedComponentIsNeverCalled) {
    GestureRecogniser& recogniser = GestureRecogniser::Instance();
    // The instance is shared by the whole program, so touches or subscriptions from elsewhere
    // could otherwise change the counts below.
    recogniser.Reset();
    // Declared outside the scene's block because the listeners write through pointers to them and
    // the checks continue after the scene is gone.
    int aliveCalls = 0, deadCalls = 0;
    {
        Scene scene(0, "gestures");
        SceneObject* kept = scene.CreateObject("kept");
        SceneObject* doomed = scene.CreateObject("doomed");
        kept->Attach<TapListener>(&aliveCalls)->Listen();
        doomed->Attach<TapListener>(&deadCalls)->Listen();
        SceneObject::Destroy(doomed);
        // No frame loop runs in this test, so it flushes the destroyed objects itself before
        // tapping.
        scene.FlushDestroyed();

        recogniser.Process({B(0, 0, 0)}, 0.0f);
        recogniser.Process({E(0, 0, 0)}, 0.1f);
        EXPECT_EQ(aliveCalls, 1);
        EXPECT_EQ(deadCalls, 0);
        EXPECT_EQ(recogniser.ShortTapped.Count(), 1u);
    }
    // The whole scene is gone: nothing is left to call.
    EXPECT_EQ(recogniser.ShortTapped.Count(), 0u);
    // This tap lifts 0.2 s after the first, so it would raise both a short tap and a double tap;
    // an unchanged count covers both subscriptions.
    recogniser.Process({B(0, 0, 0)}, 0.2f);
    recogniser.Process({E(0, 0, 0)}, 0.3f);
    EXPECT_EQ(aliveCalls, 1);
    EXPECT_EQ(deadCalls, 0);
    recogniser.Reset();
}

TEST(GestureRecogniser, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    GestureRecogniser recogniser;
    Recorder thrower, after;
    // Subscribed first, so the exception is thrown before the other receiver's turn comes.
    recogniser.Tapped.Subscribe(&thrower, [](const TapGesture&) { throw std::runtime_error("broken handler"); });
    after.SubscribeAll(recogniser);
    LogCapture log;
    recogniser.Process({B(0, 0, 0)}, 0.0f);
    recogniser.Process({E(0, 0, 0)}, 0.1f);
    EXPECT_TRUE(log.Contains("broken handler"));
    EXPECT_EQ(after.lines, (std::vector<std::string>{"tap 0 0,0", "short 0 0,0"}));
    // The failure must not interrupt the handling of the touch itself: the lifted finger is
    // forgotten as usual.
    EXPECT_EQ(recogniser.TrackedTouchCount(), 0u);
}

TEST(GestureRecogniser, ASubscriptionMadeDuringDeliveryStartsWithTheNextNotification) {
    GestureRecogniser recogniser;
    Recorder owner, late;
    // Adds to the very list that is being delivered. The handler would subscribe again on a
    // further tap, so the test makes just one.
    recogniser.Tapped.Subscribe(&owner, [&](const TapGesture&) { late.SubscribeAll(recogniser); });
    recogniser.Process({B(0, 0, 0)}, 0.0f);
    recogniser.Process({E(0, 0, 0)}, 0.1f);
    // Not in the tap it was made in, but in the short tap that follows.
    EXPECT_EQ(late.lines, (std::vector<std::string>{"short 0 0,0"}));
}

TEST(GestureRecogniser, ResetTrackingForgetsTouchesAndThePendingFirstTap) {
    GestureRecogniser recogniser;
    Recorder rec;
    rec.SubscribeAll(recogniser);
    recogniser.Process({B(0, 0, 0)}, 0.0f);
    recogniser.Process({E(0, 0, 0)}, 0.1f);
    recogniser.Process({B(1, 0, 0)}, 0.2f);
    // Forgets the finger that is down and the first tap but keeps the subscriptions, as the lines
    // recorded afterwards show. Without it the lifts at 0.1 and 0.35 would form a double tap.
    recogniser.ResetTracking();
    EXPECT_EQ(recogniser.TrackedTouchCount(), 0u);
    recogniser.Process({E(1, 0, 0)}, 0.25f);  // unknown now: nothing
    recogniser.Process({B(0, 0, 0)}, 0.3f);
    recogniser.Process({E(0, 0, 0)}, 0.35f);  // no double tap: the first tap was forgotten
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"tap 0 0,0", "short 0 0,0", "tap 0 0,0", "short 0 0,0"}));
}

TEST(GestureRecogniser, BrokenPositionsGiveNoTap) {
    GestureRecogniser recogniser;
    Recorder rec;
    rec.SubscribeAll(recogniser);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    recogniser.Process({B(0, 0, 0)}, 0.0f);
    // A NaN makes every ordered comparison false, so a limit written as "not too far" would let
    // this lift through where "less than the limit" refuses it. The finger must still be released.
    recogniser.Process({E(0, nan, 0)}, 0.1f);
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(recogniser.TrackedTouchCount(), 0u);
}

}  // namespace
