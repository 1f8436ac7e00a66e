#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/touch/Input.h"
#include "engine/touch/QueuedInput.h"
#include "platform/jni/ViewerHost.h"

using Zephron::Jni::TouchEvent;
using Zephron::Jni::TouchStream;
using Zephron::Jni::ViewerHost;

namespace {

// One pointer's event, from the view's top left.
struct OnePointer {
    int action;
    int id;
    float x, y;
    TouchEvent View() const { return TouchEvent{action, 0, {&id, 1}, {&x, 1}, {&y, 1}, {}, {}}; }
};

class ViewerHostTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetSink(viewer.GetWorld(), [this](Engine::LogLevel, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(text);
        });
    }
    void TearDown() override {
        if (viewer.IsCreated()) viewer.Destroy();
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    // The fingers the frame shows, as "finger stage x y".
    std::vector<std::string> Fingers() {
        std::vector<std::string> seen;
        viewer.Exclusive([&] {
            for (const Engine::Touch& t : Engine::Input::Touches())
                seen.push_back(std::to_string(t.finger) + " " + Engine::TouchStageName(t.stage) + " " +
                               std::to_string(int(t.position.x)) + " " + std::to_string(int(t.position.y)));
        });
        return seen;
    }
    std::size_t Queued() {
        Engine::QueuedInput& q = viewer.GetWorld().InputQueue();
        std::lock_guard<std::mutex> lock(q.mutex);
        return q.fingers.size();
    }

    ViewerHost viewer;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(ViewerHostTouchTest, WithoutAViewerATouchIsRefused) {
    EXPECT_FALSE(viewer.PostTouch(OnePointer{TouchStream::ACTION_DOWN, 0, 1, 1}.View()));
    EXPECT_EQ(Lines(), std::vector<std::string>{"There is no viewer to take the touch event; it is refused"});
    EXPECT_EQ(Queued(), 0u);
}

// A touch from another thread waits for the next frame and shows there, measured
// from the bottom of the screen.
TEST_F(ViewerHostTouchTest, TouchesFromTheUiThreadShowInTheNextFrame) {
    ASSERT_TRUE(viewer.Create(720, 1280));
    std::thread ui([&] { EXPECT_TRUE(viewer.PostTouch(OnePointer{TouchStream::ACTION_DOWN, 0, 100, 200}.View())); });
    ui.join();
    EXPECT_TRUE(Fingers().empty());
    ASSERT_TRUE(viewer.Step(1.0f / 60));
    EXPECT_EQ(Fingers(), std::vector<std::string>{"0 Pressed 100 1080"});
    // The screen's new height counts from then on.
    viewer.SetScreenSize(1280, 720);
    EXPECT_TRUE(viewer.PostTouch(OnePointer{TouchStream::ACTION_MOVE, 0, 100, 200}.View()));
    ASSERT_TRUE(viewer.Step(1.0f / 60));
    EXPECT_EQ(Fingers(), std::vector<std::string>{"0 Moving 100 520"});
}

TEST_F(ViewerHostTouchTest, ARefusedTouchIsAnErrorLineAndChangesNothing) {
    ASSERT_TRUE(viewer.Create(720, 1280));
    EXPECT_FALSE(viewer.PostTouch(OnePointer{9, 0, 1, 1}.View()));
    EXPECT_EQ(Queued(), 0u);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].rfind("The touch event is refused: its action 9 is none of", 0), 0u) << Lines()[0];
}

// Destroy forgets the fingers down: the next viewer starts with none.
TEST_F(ViewerHostTouchTest, DestroyForgetsTheFingers) {
    ASSERT_TRUE(viewer.Create(720, 1280));
    EXPECT_TRUE(viewer.PostTouch(OnePointer{TouchStream::ACTION_DOWN, 0, 100, 200}.View()));
    ASSERT_TRUE(viewer.Destroy());
    EXPECT_EQ(Queued(), 0u);
    ASSERT_TRUE(viewer.Create(720, 1280));
    EXPECT_TRUE(viewer.PostTouch(OnePointer{TouchStream::ACTION_MOVE, 0, 100, 300}.View()));
    EXPECT_EQ(Queued(), 0u);  // a move of a pointer that is not down
    ASSERT_TRUE(viewer.Step(1.0f / 60));
    EXPECT_TRUE(Fingers().empty());
}

}  // namespace
