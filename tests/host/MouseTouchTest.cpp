/*
 * Checks how mouse buttons, movement and the wheel turn into touches of one or two fingers. The
 * first tests feed a MouseTouch whose callbacks write to a Recorder and compare the recorded
 * events, in order, with the expected ones. The later ones use a default MouseTouch, which feeds
 * the engine's static Input: events sent to it show up as touches after Input::BeginFrame, and a
 * gesture recogniser then reads those touches. Since Input is shared by the whole process, these
 * tests reset it at both ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/touch/GestureRecogniser.h"
#include "host/MouseTouch.h"

using namespace Zephron;
using Engine::FingerAction;

namespace {

const char* ActionName(FingerAction a) {
    switch (a) {
        case FingerAction::Down: return "down";
        case FingerAction::Move: return "move";
        case FingerAction::Up: return "up";
        case FingerAction::Cancel: return "cancel";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

// Records the finger events of a MouseTouch as "down 0 100 200".
struct Recorder {
    std::vector<std::string> fingers;
    std::vector<glm::vec2> pointer;
    // Both callbacks capture this, so a Recorder must stay where it was built: a copy would still
    // write to the first one's vectors. The vectors are declared before mouse and so outlive it.
    MouseTouch mouse{[this](int id, FingerAction a, glm::vec2 p) {
                         // The g format drops trailing zeros, so 100.0f is written as "100" and
                         // the expected strings can use plain integers.
                         fingers.push_back(fmt::format("{} {} {:g} {:g}", ActionName(a), id, p.x, p.y));
                     },
                     [this](glm::vec2 p) { pointer.push_back(p); }};
};

TEST(MouseTouchTest, LeftButtonIsOneFinger) {
    Recorder r;
    r.mouse.ButtonDown(MouseButton::Left, {100, 200});
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::OneFinger);
    r.mouse.Move({110, 200});
    r.mouse.Move({130, 190});
    r.mouse.ButtonUp(MouseButton::Left, {130, 190});
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::None);
    EXPECT_EQ(r.fingers, (std::vector<std::string>{"down 0 100 200", "move 0 110 200", "move 0 130 190",
                                                   "up 0 130 190"}));
}

TEST(MouseTouchTest, ClickIsDownAndUpAtOnePoint) {
    Recorder r;
    r.mouse.ButtonDown(MouseButton::Left, {40, 50});
    r.mouse.ButtonUp(MouseButton::Left, {40, 50});
    EXPECT_EQ(r.fingers, (std::vector<std::string>{"down 0 40 50", "up 0 40 50"}));
}

TEST(MouseTouchTest, RightDragMovesTwoFingersTogether) {
    Recorder r;
    const float h = MouseTouch::DRAG_HALF_SPREAD;
    r.mouse.ButtonDown(MouseButton::Right, {300, 400});
    r.mouse.Move({320, 380});
    r.mouse.ButtonUp(MouseButton::Right, {320, 380});
    // The cursor is the midpoint of the two fingers, which lie h to its left and right at the same
    // height. Moving it from (300, 400) to (320, 380) shifts both by the same amount, and they
    // lift where they last were.
    EXPECT_EQ(r.fingers, (std::vector<std::string>{
                             fmt::format("down 0 {:g} 400", 300 - h), fmt::format("down 1 {:g} 400", 300 + h),
                             fmt::format("move 0 {:g} 380", 320 - h), fmt::format("move 1 {:g} 380", 320 + h),
                             fmt::format("up 0 {:g} 380", 320 - h), fmt::format("up 1 {:g} 380", 320 + h)}));
}

TEST(MouseTouchTest, WheelPinchesAboutTheCursorAndLiftsAfterAPause) {
    Recorder r;
    // One notch from rest makes four events: both fingers go down at the starting spread, then
    // both move out to the spread multiplied by PINCH_STEP. The recogniser needs the first
    // position to see any spreading.
    r.mouse.Wheel({500, 600}, 1.0f);
    ASSERT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::WheelPinch);
    ASSERT_EQ(r.fingers.size(), 4u);  // two down at the start spread, two moved apart
    const float spread = MouseTouch::PINCH_HALF_SPREAD * MouseTouch::PINCH_STEP;
    EXPECT_FLOAT_EQ(r.mouse.HalfSpread(), spread);
    EXPECT_EQ(r.fingers[0], fmt::format("down 0 {:g} 600", 500 - MouseTouch::PINCH_HALF_SPREAD));
    EXPECT_EQ(r.fingers[2], fmt::format("move 0 {:g} 600", 500 - spread));
    EXPECT_EQ(r.fingers[3], fmt::format("move 1 {:g} 600", 500 + spread));

    // Closing the fingers (wheel towards the user) keeps the centre.
    r.mouse.Wheel({500, 600}, -2.0f);
    // One notch out and two back are one notch in overall, so the fingers end closer than they
    // started.
    EXPECT_LT(r.mouse.HalfSpread(), MouseTouch::PINCH_HALF_SPREAD);
    // Moving the cursor during the pinch does not move the fingers.
    const std::size_t before = r.fingers.size();
    r.mouse.Move({520, 610});
    EXPECT_EQ(r.fingers.size(), before);

    // The pause adds up over ticks: half of the hold time keeps the pinch, and 0.5 + 0.6 = 1.1 of
    // it ends the pinch.
    r.mouse.Tick(MouseTouch::WHEEL_HOLD_SECONDS * 0.5f);
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::WheelPinch);
    r.mouse.Tick(MouseTouch::WHEEL_HOLD_SECONDS * 0.6f);
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::None);
    ASSERT_GE(r.fingers.size(), 2u);
    // Only action and finger number are compared, as the position depends on the spread reached.
    EXPECT_EQ(r.fingers[r.fingers.size() - 2].substr(0, 4), "up 0");
    EXPECT_EQ(r.fingers.back().substr(0, 4), "up 1");
}

TEST(MouseTouchTest, WheelDuringARightDragPinchesTheDraggingFingers) {
    Recorder r;
    r.mouse.ButtonDown(MouseButton::Right, {300, 400});
    r.mouse.Wheel({300, 400}, 1.0f);
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::TwoFingerDrag);
    // The wheel scales the spread the drag already has; it does not switch to the starting spread
    // of a wheel pinch.
    EXPECT_FLOAT_EQ(r.mouse.HalfSpread(), MouseTouch::DRAG_HALF_SPREAD * MouseTouch::PINCH_STEP);
    // The drag does not end by a pause of the wheel.
    r.mouse.Tick(10.0f);
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::TwoFingerDrag);
}

TEST(MouseTouchTest, APinchThatWouldLeaveItsRangeStartsAfresh) {
    Recorder r;
    r.mouse.Wheel({500, 600}, -1.0f);
    // Closing far past the smallest spread lifts the fingers and puts them down again.
    for (int i = 0; i < 30; ++i) r.mouse.Wheel({500, 600}, -1.0f);
    EXPECT_GE(r.mouse.HalfSpread(), MouseTouch::MIN_HALF_SPREAD);
    int ups = 0, downs = 0;
    for (const std::string& f : r.fingers) {
        // rfind with position 0 matches only at the start of the string, and the bool adds 0 or 1.
        ups += f.rfind("up", 0) == 0;
        downs += f.rfind("down", 0) == 0;
    }
    // Two lifts mean at least one restart: the test itself never ends the pinch by a pause or a
    // button.
    EXPECT_GE(ups, 2);
    EXPECT_EQ(downs, ups + 2);  // the pinch in progress still has its two fingers down
}

// One gesture at a time: the other button, and the wheel during a one-finger drag, are ignored.
TEST(MouseTouchTest, OtherInputDuringAGestureIsIgnored) {
    struct Case {
        const char* name;
        std::function<void(MouseTouch&)> during;
    };
    const std::vector<Case> cases = {
        {"right press during a left drag", [](MouseTouch& m) { m.ButtonDown(MouseButton::Right, {10, 10}); }},
        {"right release during a left drag", [](MouseTouch& m) { m.ButtonUp(MouseButton::Right, {10, 10}); }},
        {"wheel during a left drag", [](MouseTouch& m) { m.Wheel({10, 10}, 3.0f); }},
        {"a pause during a left drag", [](MouseTouch& m) { m.Tick(5.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.mouse.ButtonDown(MouseButton::Left, {10, 10});
        // The left finger is already down here, so a case that had any effect would add an event
        // after "down 0 10 10" or change the mode.
        c.during(r.mouse);
        EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::OneFinger);
        EXPECT_EQ(r.fingers, (std::vector<std::string>{"down 0 10 10"}));
    }
}

TEST(MouseTouchTest, AButtonLiftsAWheelPinchFirst) {
    Recorder r;
    r.mouse.Wheel({500, 600}, 1.0f);
    // Finger 0 serves both gestures, so the pinch has to lift it before the button can put it down
    // again; the last three events check that order.
    r.mouse.ButtonDown(MouseButton::Left, {500, 600});
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::OneFinger);
    ASSERT_GE(r.fingers.size(), 3u);
    EXPECT_EQ(r.fingers[r.fingers.size() - 3].substr(0, 4), "up 0");
    EXPECT_EQ(r.fingers[r.fingers.size() - 2].substr(0, 4), "up 1");
    EXPECT_EQ(r.fingers.back(), "down 0 500 600");
}

TEST(MouseTouchTest, CancelEndsEveryFinger) {
    Recorder r;
    r.mouse.ButtonDown(MouseButton::Right, {300, 400});
    r.mouse.Cancel();
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::None);
    // Entries 0 and 1 are the two downs, which puts the cancels at 2 and 3.
    EXPECT_EQ(r.fingers[2].substr(0, 8), "cancel 0");
    EXPECT_EQ(r.fingers[3].substr(0, 8), "cancel 1");
    r.mouse.ButtonUp(MouseButton::Right, {300, 400});  // nothing left to lift
    EXPECT_EQ(r.fingers.size(), 4u);
}

TEST(MouseTouchTest, PointerFollowsTheCursorAndBadNumbersAreDropped) {
    Recorder r;
    r.mouse.Move({5, 6});
    r.mouse.Move({5, 6});  // no change
    // NaN compares unequal to everything, itself included, so a mere test for a changed position
    // would let it through.
    r.mouse.Move({std::nanf(""), 1.0f});
    r.mouse.Wheel({7, 8}, std::numeric_limits<float>::infinity());
    ASSERT_EQ(r.pointer.size(), 1u);
    EXPECT_EQ(r.pointer[0], glm::vec2(5, 6));
    EXPECT_EQ(r.mouse.CurrentMode(), MouseTouch::Mode::None);
    EXPECT_TRUE(r.fingers.empty());
}

TEST(MouseTouchTest, ByDefaultTheFingersReachTheEnginesInput) {
    using Engine::Input;
    using Engine::TouchStage;
    Input::Reset();
    MouseTouch mouse;
    mouse.Wheel({200, 300}, 1.0f);
    // The wheel sent a down and a move for each finger at once, yet this frame shows only the
    // press at the starting spread. Were the two merged, a recogniser would miss the movement.
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2u);
    EXPECT_EQ(Input::Touches()[0].stage, TouchStage::Pressed);
    EXPECT_EQ(Input::Touches()[0].position, glm::vec2(200 - MouseTouch::PINCH_HALF_SPREAD, 300));
    EXPECT_EQ(Input::Touches()[1].position, glm::vec2(200 + MouseTouch::PINCH_HALF_SPREAD, 300));
    Input::BeginFrame();  // the spread shows in the next frame
    ASSERT_EQ(Input::TouchCount(), 2u);
    EXPECT_EQ(Input::Touches()[1].stage, TouchStage::Moving);
    EXPECT_GT(Input::Touches()[1].position.x, 200 + MouseTouch::PINCH_HALF_SPREAD);
    EXPECT_EQ(Input::PointerPosition(), Input::Touches()[0].position);
    mouse.Tick(1.0f);
    Input::BeginFrame();
    // A lifted touch stays listed for one frame with stage Lifted and is gone in the next.
    ASSERT_EQ(Input::TouchCount(), 2u);
    EXPECT_EQ(Input::Touches()[0].stage, TouchStage::Lifted);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0u);
    Input::Reset();
}

// Plays mouse input through the engine's input into a gesture recogniser, one
// frame of 1/60 s after each step, and counts its tap-like notifications.
struct TapCount {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(MouseTouch&, const std::function<void(int)>& frames)> play;
    int taps;  // taps, short taps and double taps together
};

class MouseGestures : public ::testing::TestWithParam<TapCount> {};

TEST_P(MouseGestures, GiveTapsOnlyForClicks) {
    using Engine::Input;
    Input::Reset();
    Engine::GestureRecogniser recogniser;
    Engine::Object owner;
    int taps = 0;
    // All three notifications raise one counter, so a click reported as both a tap and a short tap
    // counts 2.
    recogniser.Tapped.Subscribe(&owner, [&](const Engine::TapGesture&) { ++taps; });
    recogniser.ShortTapped.Subscribe(&owner, [&](const Engine::TapGesture&) { ++taps; });
    recogniser.DoubleTapped.Subscribe(&owner, [&](const Engine::TapGesture&) { ++taps; });
    MouseTouch mouse;
    float now = 0.0f;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            now += 1.0f / 60.0f;
            // Ticking before BeginFrame lets a lift caused by the end of the wheel's pause enter
            // the frame about to begin.
            mouse.Tick(1.0f / 60.0f);
            Input::BeginFrame();
            recogniser.Process(Input::Touches(), now);
        }
    };
    GetParam().play(mouse, frames);
    // Sixty frames are one second, enough for a wheel pinch that play left open to run out its
    // pause.
    frames(60);  // every finger lifts
    EXPECT_EQ(Input::TouchCount(), 0u);
    EXPECT_EQ(taps, GetParam().taps);
    Input::Reset();
}

const TapCount MOUSE_GESTURES[] = {
    {"AClickIsATapAndAShortTap",
     [](MouseTouch& m, const auto& frames) {
         m.ButtonDown(MouseButton::Left, {300, 300});
         frames(3);
         m.ButtonUp(MouseButton::Left, {300, 300});
     },
     2},
    {"OneWheelNotch",
     [](MouseTouch& m, const auto&) { m.Wheel({300, 300}, 1.0f); },
     0},
    // Each notch after a pause is a pinch of its own, close enough for a double tap.
    {"ThreeWheelNotchesWithPauses",
     [](MouseTouch& m, const auto& frames) {
         for (float notches : {1.0f, -1.0f, 1.0f}) {
             // The 20 frames after each notch last 1/3 s, long enough for the pinch to end before
             // the next notch.
             m.Wheel({300, 300}, notches);
             frames(20);
         }
     },
     0},
    {"AWheelTurnedInOneFrame",
     [](MouseTouch& m, const auto&) {
         // The second notch undoes the first with no frame between them, so the fingers finish at
         // their starting spread; that must still not pass for a tap.
         m.Wheel({300, 300}, 1.0f);
         m.Wheel({300, 300}, -1.0f);
     },
     0},
    {"ARightClick",
     [](MouseTouch& m, const auto& frames) {
         // Held for 3 frames like the left click above, but with two fingers down, so no tap may
         // come of it.
         m.ButtonDown(MouseButton::Right, {300, 300});
         frames(3);
         m.ButtonUp(MouseButton::Right, {300, 300});
     },
     0},
    {"AShortRightDragWithTheWheel",
     [](MouseTouch& m, const auto& frames) {
         m.ButtonDown(MouseButton::Right, {300, 300});
         frames(1);
         // A drag of only 5 px over two frames is short enough to resemble a tap; the two fingers
         // rule it out.
         m.Move({305, 300});
         m.Wheel({305, 300}, 1.0f);
         frames(1);
         m.ButtonUp(MouseButton::Right, {305, 300});
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Table, MouseGestures, ::testing::ValuesIn(MOUSE_GESTURES),
                         [](const ::testing::TestParamInfo<TapCount>& info) { return std::string(info.param.name); });

}  // namespace
