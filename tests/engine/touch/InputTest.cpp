/*
 * Drives the static Input interface and compares what it reports frame by frame. Events are queued
 * first and show up only once Input::BeginFrame runs, so a test queues, starts a frame and then
 * reads touches, pointer or keys. The table tests queue a whole batch at once to pin down how it
 * is spread over the frames that follow. The last test sends the same queue through World::Step
 * and expects the gesture recogniser to report a tap.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/touch/GestureRecogniser.h"
#include "engine/touch/Input.h"

using namespace Engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Input keeps its state in statics that outlive a test, so it is cleared on both sides; a
    // finger left down would otherwise appear in the next test's first frame.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // The frame's touch list as text: "id:phase@x,y+dx,dy ...".
    static std::string Frame() {
        // Each call starts a new frame, so two calls in a row describe two different frames, not
        // the same one twice.
        Input::BeginFrame();
        std::string out;
        for (const Touch& t : Input::Touches()) {
            if (!out.empty()) out += ' ';
            out += fmt::format("{}:{}@{:g},{:g}+{:g},{:g}", t.finger, TouchStageName(t.stage), t.position.x,
                               t.position.y, t.movement.x, t.movement.y);
        }
        return out;
    }
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesAndIsGoneAfterItEnds) {
    Input::QueueFinger(0, FingerAction::Down, {100, 200});
    EXPECT_EQ(Frame(), "0:Pressed@100,200+0,0");
    // With nothing queued the finger stays listed, but its stage becomes Resting and its movement
    // zero.
    EXPECT_EQ(Frame(), "0:Resting@100,200+0,0");
    Input::QueueFinger(0, FingerAction::Move, {110, 190});
    // Movement is measured from the previous frame's position: 110-100 = 10 and 190-200 = -10.
    EXPECT_EQ(Frame(), "0:Moving@110,190+10,-10");
    Input::QueueFinger(0, FingerAction::Up, {115, 190});
    // The lift carries its own last movement, 115-110 = 5, and stays listed for exactly this
    // frame.
    EXPECT_EQ(Frame(), "0:Lifted@115,190+5,0");
    EXPECT_EQ(Frame(), "");
}

struct QueueCase {
    // Becomes part of the gtest name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::tuple<int, FingerAction, float, float>> events;  // queued before the first frame
    // The length decides how many frames are run; a closing "" checks that the touch is gone.
    std::vector<std::string> frames;                                  // the frames that follow
};

class QueuedEvents : public InputTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueuedEvents, GiveTheseFrames) {
    for (auto [id, action, x, y] : GetParam().events) Input::QueueFinger(id, action, {x, y});
    std::vector<std::string> frames;
    for (std::size_t i = 0; i < GetParam().frames.size(); ++i) frames.push_back(Frame());
    EXPECT_EQ(frames, GetParam().frames);
}

using A = FingerAction;
// A finger that went down this frame stays Pressed for the whole frame, and its next event waits,
// holding back everything queued behind it. So in "EventsAfterOneThatMustWaitKeepTheirOrder"
// finger 0's Up waits for frame two, and finger 1's Down arrives with it rather than ahead of it.
// Moves that share a frame merge into one: 0,0 to 3,0 to 3,4 to 6,8 reads as +6,+8. A NaN Down
// creates no touch, while a NaN Up still ends the touch at its last good position.
const QueueCase QUEUE_CASES[] = {
    {"DownAndUpInOneFrameStillGiveATouch",
     {{0, A::Down, 5, 5}, {0, A::Up, 5, 5}},
     {"0:Pressed@5,5+0,0", "0:Lifted@5,5+0,0", ""}},
    {"AMoveRightAfterDownWaitsForTheNextFrame",
     {{0, A::Down, 0, 0}, {0, A::Move, 8, 0}, {0, A::Up, 9, 0}},
     {"0:Pressed@0,0+0,0", "0:Lifted@9,0+9,0", ""}},
    {"MovesWithinAFrameAddUp",
     {{0, A::Down, 0, 0}, {0, A::Move, 3, 0}, {0, A::Move, 3, 4}, {0, A::Move, 6, 8}},
     {"0:Pressed@0,0+0,0", "0:Moving@6,8+6,8", "0:Resting@6,8+0,0"}},
    {"AFingerBackWhereItWasIsResting",
     {{0, A::Down, 0, 0}, {0, A::Move, 3, 0}, {0, A::Move, 0, 0}},
     {"0:Pressed@0,0+0,0", "0:Resting@0,0+0,0"}},
    {"CancelIsShownOnce",
     {{0, A::Down, 1, 1}, {0, A::Cancel, 1, 1}},
     {"0:Pressed@1,1+0,0", "0:Cancelled@1,1+0,0", ""}},
    {"UpThenDownOfOneFingerAreTwoTouches",
     {{0, A::Down, 1, 1}, {0, A::Up, 1, 1}, {0, A::Down, 50, 50}, {0, A::Up, 50, 50}},
     {"0:Pressed@1,1+0,0", "0:Lifted@1,1+0,0", "0:Pressed@50,50+0,0", "0:Lifted@50,50+0,0", ""}},
    {"TouchesAreListedInTheOrderTheyWentDown",
     {{7, A::Down, 1, 1}, {2, A::Down, 2, 2}, {7, A::Up, 1, 1}},
     {"7:Pressed@1,1+0,0 2:Pressed@2,2+0,0", "7:Lifted@1,1+0,0 2:Resting@2,2+0,0", "2:Resting@2,2+0,0"}},
    {"EventsAfterOneThatMustWaitKeepTheirOrder",
     {{0, A::Down, 0, 0}, {0, A::Up, 0, 0}, {1, A::Down, 9, 9}},
     {"0:Pressed@0,0+0,0", "0:Lifted@0,0+0,0 1:Pressed@9,9+0,0", "1:Resting@9,9+0,0"}},
    {"FingersThatAreNotDownCannotMoveOrLift",
     {{3, A::Move, 1, 1}, {3, A::Up, 1, 1}, {3, A::Cancel, 1, 1}},
     {""}},
    {"ARepeatedDownIsAMove",
     {{0, A::Down, 0, 0}, {0, A::Move, 0, 0}, {0, A::Down, 4, 0}},
     {"0:Pressed@0,0+0,0", "0:Moving@4,0+4,0"}},
    {"ARepeatedUpIsIgnored",
     {{0, A::Down, 0, 0}, {0, A::Move, 2, 0}, {0, A::Up, 2, 0}, {0, A::Up, 3, 0}},
     {"0:Pressed@0,0+0,0", "0:Lifted@2,0+2,0", ""}},
    {"BrokenPositionsAreIgnoredAndAnUpWithoutOneEndsInPlace",
     {{0, A::Down, std::numeric_limits<float>::quiet_NaN(), 0},
      {1, A::Down, 4, 4},
      {1, A::Move, std::numeric_limits<float>::infinity(), 0},
      {1, A::Up, std::numeric_limits<float>::quiet_NaN(), 0}},
     {"1:Pressed@4,4+0,0", "1:Lifted@4,4+0,0", ""}},
};

// ValuesIn reads the table during static initialisation, so the table has to be defined above this
// line in the same file.
INSTANTIATE_TEST_SUITE_P(Table, QueuedEvents, ::testing::ValuesIn(QUEUE_CASES),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, FindTouchByFinger) {
    Input::QueueFinger(4, FingerAction::Down, {1, 2});
    Input::BeginFrame();
    // Has to be an ASSERT, because the next line dereferences the result.
    ASSERT_NE(Input::FindTouch(4), nullptr);
    EXPECT_EQ(Input::FindTouch(4)->position, glm::vec2(1, 2));
    EXPECT_EQ(Input::FindTouch(5), nullptr);
    EXPECT_EQ(Input::TouchCount(), 1u);
}

TEST_F(InputTest, PointerFollowsTheFirstTouchAndStaysWhereItLifted) {
    Input::SetPointer({10, 10});
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(0, 0));  // applied with the frame
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 10));

    Input::QueueFinger(1, FingerAction::Down, {300, 400});
    Input::QueueFinger(2, FingerAction::Down, {500, 600});
    Input::SetPointer({20, 20});  // a touch in progress wins
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(300, 400));

    Input::QueueFinger(1, FingerAction::Up, {310, 400});
    // Finger 1 is still listed in the frame it lifts, so the pointer takes its lift position
    // rather than jumping to finger 2.
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(310, 400));
    Input::BeginFrame();  // finger 2 is now the first touch
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(500, 600));
    Input::QueueFinger(2, FingerAction::Up, {500, 600});
    Input::BeginFrame();
    // The second frame drops the lifted touch. The pointer stays at 500,600 and does not fall back
    // to the 20,20 set earlier.
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(500, 600));
    Input::SetPointer({7, 8});
    Input::BeginFrame();
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(7, 8));
}

TEST_F(InputTest, KeysAreReleasedForOneFrame) {
    Input::QueueKeyRelease(Key::Escape);
    Input::QueueKeyRelease(Key::A);
    EXPECT_FALSE(Input::KeyReleased(Key::Escape));
    Input::BeginFrame();
    EXPECT_TRUE(Input::KeyReleased(Key::Escape));
    EXPECT_TRUE(Input::KeyReleased(Key::A));
    EXPECT_FALSE(Input::KeyReleased(Key::Space));
    Input::BeginFrame();
    EXPECT_FALSE(Input::KeyReleased(Key::Escape));
}

TEST(KeyNames, RoundTripAndShortForms) {
    // Walks the enum by number, so the keys from Escape to Digit9 must stay contiguous and each
    // needs a name that maps back to it.
    for (int i = static_cast<int>(Key::Escape); i <= static_cast<int>(Key::Digit9); ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(KeyFromName("q"), Key::Q);
    EXPECT_EQ(KeyFromName("7"), Key::Digit7);
    // Names must match in full: "None", the empty string and a mere prefix give no key.
    EXPECT_EQ(KeyFromName("None"), std::nullopt);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
    EXPECT_EQ(KeyFromName("Escap"), std::nullopt);
}

TEST_F(InputTest, EventsMayBeQueuedFromOtherThreads) {
    World& world = World::Current();
    auto fingers = [&world](int first) {
        // Each worker enters the world taken on the test's thread before it queues anything.
        World::Scope viewer(world);
        for (int i = first; i < first + 100; ++i) Input::QueueFinger(i, FingerAction::Down, {1, 1});
    };
    // The ranges 0-99 and 1000-1099 do not overlap; a shared id would count as a repeated Down,
    // which is a move, and the total would fall below 200.
    std::thread a(fingers, 0), b(fingers, 1000);
    a.join();
    b.join();
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 200u);
}

TEST_F(InputTest, AFloodOfEventsIsCappedNotFatal) {
    // Distinct ids turn each accepted event into its own touch, so the count shows how many were
    // kept; the 100 beyond the limit are dropped.
    for (std::size_t i = 0; i < Input::MAX_QUEUED_EVENTS + 100; ++i)
        Input::QueueFinger(static_cast<int>(i), FingerAction::Down, {0, 0});
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), Input::MAX_QUEUED_EVENTS);
}

// A scripted tap (down and up queued together) is a real tap for the recogniser,
// through the frame loop.
TEST_F(InputTest, AQueuedTapIsRecognisedThroughTheFrameLoop) {
    World::Current().Unload();
    GestureRecogniser& recogniser = GestureRecogniser::Instance();
    recogniser.Reset();
    std::vector<TapGesture> shortTaps;
    recogniser.ShortTapped.Subscribe(+[](const TapGesture&) {});
    struct Owner : Object {} owner;
    // The handler holds a reference to a local vector while the recogniser is a singleton, so it
    // must not fire after this test returns.
    recogniser.ShortTapped.Subscribe(&owner, [&](const TapGesture& g) { shortTaps.push_back(g); });

    Input::QueueFinger(0, FingerAction::Down, {540, 960});
    Input::QueueFinger(0, FingerAction::Up, {540, 960});
    // The first step shows only the press, as the Up waits a frame. The second lifts the finger
    // and completes the tap, hence a duration of one step, 1/60 s.
    World::Current().Step(1.0f / 60.0f);
    EXPECT_TRUE(shortTaps.empty());
    World::Current().Step(1.0f / 60.0f);
    ASSERT_EQ(shortTaps.size(), 1u);
    EXPECT_EQ(shortTaps[0].position, glm::vec2(540, 960));
    EXPECT_NEAR(shortTaps[0].duration, 1.0f / 60.0f, 1e-6f);

    recogniser.Reset();
    World::Current().Unload();
}

}  // namespace
