/*
 * Plays written-out touch events through a TouchStream and compares the finger events it queues
 * with expected lines. Event builds a Motion, its View goes to Take, and Take either queues finger
 * events or returns the reason it refused. The first three tests read the queue directly, where
 * Show turns an entry into a line of text; the last one lets engine frames empty the world's queue
 * and compares the resulting touches with a model of the phone. The stream remembers which fingers
 * are down from one event to the next, so the order of events matters, and the view height must be
 * set before the first one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/World.h"
#include "engine/touch/Input.h"
#include "engine/touch/QueuedInput.h"
#include "platform/jni/TouchStream.h"

using Engine::FingerAction;
using Zephron::Jni::TouchEvent;
using Zephron::Jni::TouchStream;

namespace {

constexpr int DOWN = TouchStream::ACTION_DOWN, UP = TouchStream::ACTION_UP, MOVE = TouchStream::ACTION_MOVE,
              CANCEL = TouchStream::ACTION_CANCEL, POINTER_DOWN = TouchStream::ACTION_POINTER_DOWN,
              POINTER_UP = TouchStream::ACTION_POINTER_UP;
// Turns y from the top into y from the bottom: 20 becomes 980 and 1010 becomes -10. A y of 500
// stays 500, so the flip does not show in the many cases that use it.
constexpr int VIEW_HEIGHT = 1000;

// A MotionEvent written out: pointers as (id, x, y) from the view's top left, and
// historical samples of every pointer, oldest first.
struct Motion {
    int action = MOVE;
    int index = 0;
    std::vector<int> ids;
    std::vector<float> x, y;
    // Flat arrays, sample after sample, and within a sample one entry per pointer in the order of
    // ids. Two samples of two pointers at x 1, 101 and then 2, 102 are stored as 1, 101, 2, 102,
    // so a well-formed event has a whole multiple of ids.size() entries here.
    std::vector<float> hx, hy;

    // The tests pass the result to Take within the same expression, so even a temporary Motion is
    // still alive while its arrays are read.
    TouchEvent View() const { return TouchEvent{action, index, ids, x, y, hx, hy}; }
};

// Ids travel as floats beside their coordinates and are cast back, which is exact for ids this
// small. The outer list of history is the samples and the inner one the pointers. Nothing is
// checked here, so the refusal test can build events that make no sense.
Motion Event(int action, int index, std::vector<std::array<float, 3>> pointers,
             std::vector<std::vector<std::array<float, 2>>> history = {}) {
    Motion m;
    m.action = action;
    m.index = index;
    for (const auto& p : pointers) {
        m.ids.push_back(static_cast<int>(p[0]));
        m.x.push_back(p[1]);
        m.y.push_back(p[2]);
    }
    for (const auto& sample : history)
        for (const auto& p : sample) {
            m.hx.push_back(p[0]);
            m.hy.push_back(p[1]);
        }
    return m;
}

// The names are indexed by the number of the action, so their order has to stay that of
// FingerAction. Whole coordinates print without a decimal point, which is why the expected lines
// say 980.
std::string Show(const Engine::QueuedInput::FingerEvent& e) {
    const char* names[] = {"down", "move", "up", "cancel"};
    return fmt::format("{} {} {} {}", names[static_cast<int>(e.action)], e.finger, e.position.x, e.position.y);
}

class TouchStreamTest : public ::testing::Test {
protected:
    void SetUp() override { stream.SetViewHeight(VIEW_HEIGHT); }

    // Takes the events and returns what they queued, one line per finger event.
    std::vector<std::string> Play(const std::vector<Motion>& motions) {
        // A refusal marks the test as failed, but the remaining motions are still played. The
        // reason is read only on failure, when there is one to read.
        for (const Motion& m : motions) {
            const auto refused = stream.Take(m.View(), queue);
            EXPECT_FALSE(refused) << *refused;
        }
        std::vector<std::string> lines;
        for (const auto& e : queue.fingers) lines.push_back(Show(e));
        // Emptied so that the next call returns just its own lines. The stream is left alone:
        // fingers still down here stay down for the next call.
        queue.fingers.clear();
        return lines;
    }

    // GoogleTest makes a new fixture for each test, so both start fresh there; within a test they
    // carry over.
    TouchStream stream;
    Engine::QueuedInput queue;
};

// Every action, as Android sends it, and the fingers it makes; y is measured from the
// bottom (1000 - y).
TEST_F(TouchStreamTest, ActionsBecomeFingers) {
    struct Case {
        const char* name;
        std::vector<Motion> motions;
        std::vector<std::string> fingers;
    };
    // Where a finger ends depends on what the event says of it. In the repeated down, finger 0 is
    // in the new event at (5, 5), so it is cancelled at 5 995 and goes down again there; finger 1
    // is not in it and is cancelled at its last place, 300 500. In the up that leaves a finger
    // behind, finger 1 goes up at the event's 310 and finger 0 is cancelled where it was, at 100.
    // A pointer that has not moved makes no move line, as with finger 1 when finger 0 joins it at
    // index 0.
    const std::vector<Case> cases = {
        {"a tap", {Event(DOWN, 0, {{0, 10, 20}}), Event(UP, 0, {{0, 10, 20}})}, {"down 0 10 980", "up 0 10 980"}},
        {"a drag with every pointer moved",
         {Event(DOWN, 0, {{0, 10, 20}}), Event(MOVE, 0, {{0, 30, 20}}), Event(UP, 0, {{0, 30, 25}})},
         {"down 0 10 980", "move 0 30 980", "up 0 30 975"}},
        {"a second finger by index, and the first lifted by index",
         {Event(DOWN, 0, {{0, 100, 500}}), Event(POINTER_DOWN, 1, {{0, 100, 500}, {1, 300, 500}}),
          Event(MOVE, 0, {{0, 90, 500}, {1, 310, 500}}), Event(POINTER_UP, 0, {{0, 90, 500}, {1, 310, 500}}),
          Event(UP, 0, {{1, 320, 500}})},
         {"down 0 100 500", "down 1 300 500", "move 0 90 500", "move 1 310 500", "up 0 90 500", "up 1 320 500"}},
        {"the other pointers of a pointer down follow where they have moved",
         {Event(DOWN, 0, {{0, 100, 500}}), Event(POINTER_DOWN, 1, {{0, 105, 500}, {1, 300, 500}})},
         {"down 0 100 500", "move 0 105 500", "down 1 300 500"}},
        {"a pointer down at index 0 (the new pointer has the lower id)",
         {Event(DOWN, 0, {{1, 100, 500}}), Event(POINTER_DOWN, 0, {{0, 50, 50}, {1, 100, 500}})},
         {"down 1 100 500", "down 0 50 950"}},
        {"historical samples, oldest first, before the positions",
         {Event(DOWN, 0, {{0, 0, 0}}), Event(POINTER_DOWN, 1, {{0, 0, 0}, {1, 100, 0}}),
          Event(MOVE, 0, {{0, 3, 0}, {1, 103, 0}}, {{{1, 0}, {101, 0}}, {{2, 0}, {102, 0}}})},
         {"down 0 0 1000", "down 1 100 1000", "move 0 1 1000", "move 1 101 1000", "move 0 2 1000", "move 1 102 1000",
          "move 0 3 1000", "move 1 103 1000"}},
        {"a cancel in mid-gesture cancels every finger",
         {Event(DOWN, 0, {{0, 100, 500}}), Event(POINTER_DOWN, 1, {{0, 100, 500}, {1, 300, 500}}),
          Event(CANCEL, 0, {{0, 110, 500}, {1, 300, 500}})},
         {"down 0 100 500", "down 1 300 500", "cancel 0 110 500", "cancel 1 300 500"}},
        {"an id comes back after its pointer went up",
         {Event(DOWN, 0, {{0, 100, 500}}), Event(POINTER_DOWN, 1, {{0, 100, 500}, {1, 300, 500}}),
          Event(POINTER_UP, 0, {{0, 100, 500}, {1, 300, 500}}), Event(POINTER_DOWN, 0, {{0, 700, 600}, {1, 300, 500}}),
          Event(POINTER_UP, 1, {{0, 700, 600}, {1, 300, 500}}), Event(UP, 0, {{0, 700, 600}})},
         {"down 0 100 500", "down 1 300 500", "up 0 100 500", "down 0 700 400", "up 1 300 500", "up 0 700 400"}},
        {"a down while fingers are still down starts a new gesture",
         {Event(DOWN, 0, {{0, 100, 500}}), Event(POINTER_DOWN, 1, {{0, 100, 500}, {1, 300, 500}}),
          Event(DOWN, 0, {{0, 5, 5}})},
         {"down 0 100 500", "down 1 300 500", "cancel 0 5 995", "cancel 1 300 500", "down 0 5 995"}},
        {"an up ends the gesture: a finger left down is cancelled",
         {Event(DOWN, 0, {{0, 100, 500}}), Event(POINTER_DOWN, 1, {{0, 100, 500}, {1, 300, 500}}),
          Event(UP, 0, {{1, 310, 500}})},
         {"down 0 100 500", "down 1 300 500", "up 1 310 500", "cancel 0 100 500"}},
        {"moves of pointers that are not down, and ups of them, are nothing",
         {Event(MOVE, 0, {{3, 1, 1}}), Event(POINTER_UP, 0, {{3, 1, 1}}), Event(CANCEL, 0, {{4, 1, 1}})}, {}},
        {"positions just outside the view are touches",
         {Event(DOWN, 0, {{0, -20, 1010}}), Event(UP, 0, {{0, -20, 1010}})}, {"down 0 -20 -10", "up 0 -20 -10"}},
    };
    for (const Case& c : cases) {
        // Some cases end with fingers down; without this, the next case's first down would cancel
        // them and add lines to its result.
        stream.Reset();
        EXPECT_EQ(Play(c.motions), c.fingers) << c.name;
    }
}

// A refused event leaves the queue and the fingers down as they were, and says why.
TEST_F(TouchStreamTest, NonsenseIsRefusedWhole) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Finger 0 is down before the nonsense starts, so the loop can tell that a refusal did not
    // lift it. Play has also emptied the queue, so anything found there later came from a refused
    // event.
    Play({Event(DOWN, 0, {{0, 10, 10}})});
    struct Case {
        Motion motion;
        std::string line;
    };
    Motion lengths = Event(MOVE, 0, {{0, 1, 1}, {1, 2, 2}});
    lengths.y.pop_back();
    Motion history = Event(MOVE, 0, {{0, 1, 1}, {1, 2, 2}});
    // Three positions for two pointers are one and a half samples. Both arrays have three entries,
    // so the check of their lengths passes and the one for whole samples has to answer.
    history.hx = {1, 2, 3};
    history.hy = {1, 2, 3};
    Motion historyLengths = Event(MOVE, 0, {{0, 1, 1}});
    historyLengths.hx = {1, 2};
    historyLengths.hy = {1};
    std::vector<std::array<float, 3>> many;
    // The ids run from 0 to 31 and then 0 comes again, so this event also repeats an id. The
    // expected line names the count, which therefore has to be checked before repeated ids.
    for (int i = 0; i < 33; ++i) many.push_back({static_cast<float>(i % 32), 1, 1});
    // The expected text is compared in full, so a change of wording in the stream has to be made
    // here too. 0x105 is Android's packed form of a pointer down at index 1 (1 * 256 + 5 = 261);
    // it is refused because the stream takes the action and the index apart. Historical samples
    // are counted from 0, so the bad place in the second one is reported as sample 1.
    const std::vector<Case> cases = {
        {Event(4, 0, {{0, 1, 1}}), "The touch event is refused: its action 4 is none of down (0), up (1), move (2), "
                                   "cancel (3), pointer down (5) and pointer up (6)"},
        {Event(0x105, 1, {{0, 1, 1}, {1, 2, 2}}),
         "The touch event is refused: its action 261 is none of down (0), up (1), move (2), cancel (3), pointer down "
         "(5) and pointer up (6)"},
        {Event(-1, 0, {{0, 1, 1}}), "The touch event is refused: its action -1 is none of down (0), up (1), move (2), "
                                    "cancel (3), pointer down (5) and pointer up (6)"},
        {lengths, "The touch event is refused: its arrays differ in length (2 pointer ids, 2 x and 1 y)"},
        {Event(MOVE, 0, {}), "The touch event is refused: it has no pointers"},
        {Event(MOVE, 0, many), "The touch event is refused: it has 33 pointers, more than 32"},
        {historyLengths, "The touch event is refused: its historical arrays differ in length (2 x and 1 y)"},
        {history, "The touch event is refused: its 3 historical positions are not whole samples of its 2 pointers"},
        {Event(POINTER_DOWN, 2, {{0, 1, 1}, {1, 2, 2}}),
         "The touch event is refused: its action index 2 is out of range (it has 2 pointers)"},
        {Event(POINTER_UP, -1, {{0, 1, 1}}),
         "The touch event is refused: its action index -1 is out of range (it has 1 pointers)"},
        {Event(POINTER_DOWN, 0, {{32, 1, 1}}), "The touch event is refused: pointer id 32 is out of range (0 to 31)"},
        {Event(POINTER_DOWN, 0, {{-1, 1, 1}}), "The touch event is refused: pointer id -1 is out of range (0 to 31)"},
        {Event(MOVE, 0, {{0, 1, 1}, {0, 2, 2}}), "The touch event is refused: pointer id 0 is given twice"},
        {Event(MOVE, 0, {{0, nan, 1}}), "The touch event is refused: pointer 0 is at (nan, 1), not a place in the view "
                                        "(not a number, or beyond 1000000 pixels)"},
        {Event(MOVE, 0, {{0, 1, -inf}}), "The touch event is refused: pointer 0 is at (1, -inf), not a place in the "
                                         "view (not a number, or beyond 1000000 pixels)"},
        {Event(MOVE, 0, {{0, 1, 2e6f}}), "The touch event is refused: pointer 0 is at (1, 2000000), not a place in the "
                                         "view (not a number, or beyond 1000000 pixels)"},
        {Event(MOVE, 0, {{0, 1, 1}, {1, 2, 2}}, {{{1, 1}, {2, 2}}, {{1, 1}, {nan, 2}}}),
         "The touch event is refused: pointer 1 was at (nan, 2) in historical sample 1, not a place in the view (not "
         "a number, or beyond 1000000 pixels)"},
    };
    for (const Case& c : cases) {
        const auto refused = stream.Take(c.motion.View(), queue);
        // Has to stop the test on failure, since the next line reads the reason.
        ASSERT_TRUE(refused) << c.line;
        EXPECT_EQ(*refused, c.line);
        EXPECT_TRUE(queue.fingers.empty()) << c.line;
        EXPECT_TRUE(stream.IsDown(0)) << c.line;
        EXPECT_EQ(stream.FingersDown(), 1) << c.line;
    }
    // And the stream goes on where it was.
    EXPECT_EQ(Play({Event(MOVE, 0, {{0, 20, 10}})}), std::vector<std::string>{"move 0 20 990"});
}

// Touches that come faster than frames take them never lose a finger going down or
// up: superseded moves go first, then the event's own oldest samples; an event that
// still does not fit is refused.
TEST_F(TouchStreamTest, AFullQueueLetsMovesGoButKeepsDownsAndUps) {
    const std::size_t limit = Engine::Input::MAX_QUEUED_EVENTS;
    ASSERT_FALSE(stream.Take(Event(DOWN, 0, {{0, 0, 0}}).View(), queue));
    ASSERT_FALSE(stream.Take(Event(POINTER_DOWN, 1, {{0, 0, 0}, {1, 5, 0}}).View(), queue));
    // Two moves per event, 10000 in all, with no frame between to take them.
    for (int i = 1; i <= 5000; ++i)
        ASSERT_FALSE(stream.Take(Event(MOVE, 0, {{0, float(i), 0}, {1, float(i + 5), 0}}).View(), queue)) << i;
    ASSERT_LE(queue.fingers.size(), limit);
    // A move with many historical samples keeps its newest ones.
    Motion batch = Event(MOVE, 0, {{0, 9000, 0}, {1, 9005, 0}});
    // The samples run up to 8999 for finger 0 and 9004 for finger 1, one short of the event's own
    // positions 9000 and 9005. With those, 6002 moves arrive in a single event, and the last four
    // are checked below.
    for (int s = 0; s < 3000; ++s) {
        batch.hx.insert(batch.hx.end(), {float(6000 + s), float(6005 + s)});
        batch.hy.insert(batch.hy.end(), {0.0f, 0.0f});
    }
    ASSERT_FALSE(stream.Take(batch.View(), queue));
    ASSERT_LE(queue.fingers.size(), limit);
    // Counts from the end, starting at 1: tail(1) is the newest event.
    const auto tail = [&](std::size_t back) { return Show(queue.fingers[queue.fingers.size() - back]); };
    EXPECT_EQ(tail(1), "move 1 9005 1000");
    EXPECT_EQ(tail(2), "move 0 9000 1000");
    EXPECT_EQ(tail(3), "move 1 9004 1000");  // the newest samples are kept
    EXPECT_EQ(tail(4), "move 0 8999 1000");
    // Finger 0 is where it was, so this adds just the up of finger 1. The up after it goes to 9001
    // without a move first.
    ASSERT_FALSE(stream.Take(Event(POINTER_UP, 1, {{0, 9000, 0}, {1, 9005, 0}}).View(), queue));
    ASSERT_FALSE(stream.Take(Event(UP, 0, {{0, 9001, 0}}).View(), queue));
    // The downs and ups are all there, in order, with the last moves before them.
    std::vector<std::string> phases;
    for (const auto& e : queue.fingers)
        if (e.action != FingerAction::Move) phases.push_back(Show(e));
    EXPECT_EQ(phases, (std::vector<std::string>{"down 0 0 1000", "down 1 5 1000", "up 1 9005 1000", "up 0 9001 1000"}));
    // The two ups are now last, so the moves that were tail(1) and tail(2) have become tail(3) and
    // tail(4).
    EXPECT_EQ(tail(3), "move 1 9005 1000");
    EXPECT_EQ(tail(4), "move 0 9000 1000");

    // A queue full of taps refuses the next one whole.
    queue.fingers.clear();
    stream.Reset();
    // A tap adds two events, so with an even limit this stops at limit - 2: for a limit of 10, it
    // runs at 0, 2, 4 and 6 and stops at 8. The down that follows leaves room for exactly one
    // more.
    while (queue.fingers.size() + 3 <= limit) {
        ASSERT_FALSE(stream.Take(Event(DOWN, 0, {{0, 1, 1}}).View(), queue));
        ASSERT_FALSE(stream.Take(Event(UP, 0, {{0, 1, 1}}).View(), queue));
    }
    ASSERT_FALSE(stream.Take(Event(DOWN, 0, {{0, 1, 1}}).View(), queue));
    ASSERT_EQ(queue.fingers.size(), limit - 1);
    // A new gesture needs two: the cancel of finger 0 and its down.
    const auto refused = stream.Take(Event(DOWN, 0, {{0, 2, 2}}).View(), queue);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, fmt::format("The touch event is refused: {} finger events wait for the next frame already",
                                    limit - 1));
    // There was room for the cancel alone, but it was not queued either: half a gesture change
    // would have left the viewer without the finger that the stream still holds down.
    EXPECT_EQ(queue.fingers.size(), limit - 1);
    EXPECT_TRUE(stream.IsDown(0));
}

// Random streams as a phone makes them (pointers get the lowest free id; downs, moves
// with history, ups by index, cancels), with frames between them: after every frame
// the viewer's fingers are the phone's pointers, where the phone last put them.
TEST_F(TouchStreamTest, RandomStreamsKeepTheViewersFingersOnThePhonesPointers) {
    // Its queue is the one the frames below have to empty, so the events go there and not into the
    // fixture's queue.
    Engine::World& world = Engine::World::Current();
    TouchStream viewer;
    viewer.SetViewHeight(VIEW_HEIGHT);
    // A fixed seed, so that a failure reported at some step comes back at that step with the same
    // standard library.
    std::mt19937 random(22);
    // Reaches past the view on both sides, since a finger can slide off its edge; a y of 1100
    // becomes -100.
    std::uniform_real_distribution<float> coordinate(-50.0f, 1100.0f);
    std::map<int, std::array<float, 2>> phone;  // pointer id -> position from the top left
    // Lists every pointer the phone holds, in order of id, with the index of the acting one. The
    // acting pointer must be in the map when this is called: a down is added before it, and an up
    // is erased after it.
    const auto event = [&](int action, int actorId) {
        Motion m;
        m.action = action;
        int i = 0;
        for (const auto& [id, at] : phone) {
            if (id == actorId) m.index = i;
            m.ids.push_back(id);
            m.x.push_back(at[0]);
            m.y.push_back(at[1]);
            ++i;
        }
        return m;
    };
    int frames = 0;
    for (int step = 0; step < 20000; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        // With no pointers a down is the only choice. Otherwise about one step in ten adds a
        // pointer, up to five, and one in ten lifts one. A cancel also needs a step divisible by
        // 7, and whatever is left over becomes a move.
        if (phone.empty() || (kind == 0 && phone.size() < 5)) {
            // The lowest free id: with 0 and 2 held, the new pointer is 1 and stands at index 1,
            // between the others.
            int id = 0;
            while (phone.count(id)) ++id;
            phone[id] = {coordinate(random), coordinate(random)};
            // The new pointer is counted already, so a size of 1 means it is the first and starts
            // the gesture.
            const Motion m = event(phone.size() == 1 ? DOWN : POINTER_DOWN, id);
            ASSERT_FALSE(viewer.Take(m.View(), world.InputQueue()));
        } else if (kind == 1) {
            auto it = std::next(phone.begin(), std::uniform_int_distribution<int>(0, int(phone.size()) - 1)(random));
            const int id = it->first;
            // The pointer is still counted, so a size of 1 means the last one is leaving and the
            // gesture ends.
            const Motion m = event(phone.size() == 1 ? UP : POINTER_UP, id);
            ASSERT_FALSE(viewer.Take(m.View(), world.InputQueue()));
            phone.erase(id);
        } else if (kind == 2 && step % 7 == 0) {
            const Motion m = event(CANCEL, phone.begin()->first);
            ASSERT_FALSE(viewer.Take(m.View(), world.InputQueue()));
            phone.clear();
        } else {
            const int samples = std::uniform_int_distribution<int>(0, 3)(random);
            std::vector<float> hx, hy;
            // These places have nothing to do with the final ones, so a sample played after the
            // event's own position would leave the finger in the wrong place and fail the
            // comparison.
            for (int s = 0; s < samples; ++s)
                for (std::size_t p = 0; p < phone.size(); ++p) {
                    hx.push_back(coordinate(random));
                    hy.push_back(coordinate(random));
                }
            // Moved before the event is built, so that the event carries the new places the viewer
            // is then checked against.
            for (auto& [id, at] : phone) at = {coordinate(random), coordinate(random)};
            Motion m = event(MOVE, phone.begin()->first);
            m.hx = hx;
            m.hy = hy;
            ASSERT_FALSE(viewer.Take(m.View(), world.InputQueue()));
        }
        // About one step in three, so several events often pile up before the frames take them.
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
            // Frames until everything queued is shown (a frame shows one change per finger).
            do {
                Engine::Input::BeginFrame();
                ++frames;
            } while (!world.InputQueue().fingers.empty());
            std::map<int, std::array<float, 2>> seen;
            // Fingers that have just ended can still be listed, but the phone no longer has them,
            // so they are left out.
            for (const Engine::Touch& t : Engine::Input::Touches())
                if (t.stage != Engine::TouchStage::Lifted && t.stage != Engine::TouchStage::Cancelled)
                    seen[t.finger] = {t.position.x, VIEW_HEIGHT - t.position.y};
            // Equal counts, together with finding every phone pointer below, mean that the viewer
            // has no extra finger.
            ASSERT_EQ(seen.size(), phone.size()) << "step " << step;
            for (const auto& [id, at] : phone) {
                ASSERT_TRUE(seen.count(id)) << "step " << step << " pointer " << id;
                // The y has been flipped twice in floats, which near 1000 are about 0.00006 apart,
                // so exact equality is too much to ask.
                EXPECT_NEAR(seen[id][0], at[0], 1e-3f) << "step " << step;
                EXPECT_NEAR(seen[id][1], at[1], 1e-3f) << "step " << step;
            }
            // The stream's own record of fingers has to agree as well, not just what the engine
            // shows.
            for (const auto& [id, at] : phone) EXPECT_TRUE(viewer.IsDown(id));
            EXPECT_EQ(viewer.FingersDown(), static_cast<int>(phone.size()));
        }
    }
    // Guards against a run that hardly compares anything: about a third of 20000 steps should each
    // bring at least one frame.
    EXPECT_GT(frames, 1000);
}

}  // namespace
