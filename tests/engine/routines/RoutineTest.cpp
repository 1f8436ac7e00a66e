/*
 * Runs coroutine routines on a live scene and checks when they suspend, resume and end against a
 * shared trace of strings. PhaseMarker writes a line in each update and late update, so the lines
 * that Runner's routines write between them show the phase of a resumption. RoutineTest loads both
 * components, plays one frame and clears the trace, so a test body begins between frames with the
 * frame count at 1. The tests start routines, which run at once up to their first wait, then step
 * time with Frames and compare the trace or the scheduler's running count.
 */
#include <gtest/gtest.h>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace Engine;
using TestSupport::Trace;

namespace {

// Marks each phase of the frame, so resumptions can be placed between them.
class PhaseMarker : public Component {
protected:
    void OnUpdate() override { Trace().push_back("update" + std::to_string(Time::FrameCount())); }
    void OnLateUpdate() override { Trace().push_back("late" + std::to_string(Time::FrameCount())); }
};

class Runner : public Component {
public:
    // The tag is taken by value because a coroutine keeps its own copy of such parameters while it
    // is suspended. A reference would dangle after the first wait, since callers pass temporaries.
    // A kind other than 0, 1 or 2 would run straight through without waiting.
    Routine Waits(std::string tag, int kind) {
        Trace().push_back(tag + " begins " + std::to_string(Time::FrameCount()));
        if (kind == 0) co_await EndOfFrame{};
        if (kind == 1) co_await NextFrame{};
        if (kind == 2) co_await Seconds{0.1f};
        Trace().push_back(tag + " resumes " + std::to_string(Time::FrameCount()));
    }
    Routine WaitsFor(std::string tag, float seconds) {
        co_await Seconds{seconds};
        Trace().push_back(tag + " resumes " + std::to_string(Time::FrameCount()));
    }
    // Logs before each wait, so the last resumption ends the loop silently. With times = 3,
    // started in the update of frame 1, it writes "u 1" at once, "u 1" at the end of frame 1 and
    // "u 2" at the end of frame 2, and finishes at the end of frame 3.
    Routine EndsOfFrames(std::string tag, int times) {
        for (int i = 0; i < times; ++i) {
            Trace().push_back(tag + " " + std::to_string(Time::FrameCount()));
            co_await EndOfFrame{};
        }
    }
    Routine Loop(std::string tag, int times) {
        for (int i = 0; i < times; ++i) {
            Trace().push_back(tag + std::to_string(i));
            co_await NextFrame{};
        }
    }
    Routine Child(std::string tag) {
        Trace().push_back(tag + " child starts");
        co_await NextFrame{};
        Trace().push_back(tag + " child ends");
    }
    Routine Parent() {
        Trace().push_back("parent starts");
        co_await Child("c");
        Trace().push_back("parent resumes");
    }
    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    Routine FailingChildParent() {
        try {
            // The child's exception comes out of this co_await, so an ordinary try block around it
            // can handle the failure.
            co_await Failing();
        } catch (const std::exception& e) {
            Trace().push_back(std::string("caught ") + e.what());
        }
    }
    Routine StopsItself() {
        Trace().push_back("self 0");
        co_await NextFrame{};
        // Stopping the running routine does not cut it off here: the body goes on to its next
        // co_await and is not resumed from there. The wait before this line also matters, because
        // m_Self is assigned only after StartRoutine has returned from running the first part.
        StopRoutine(m_Self);
        Trace().push_back("self after stop");
        co_await NextFrame{};
        Trace().push_back("self never");
    }
    Routine StopsOther() {
        co_await NextFrame{};
        StopRoutine(m_Other);
        Trace().push_back("stopped other");
    }
    Routine DestroysOwner() {
        co_await NextFrame{};
        SceneObject::Destroy(&Owner());
        Trace().push_back("asked destroy");
        co_await NextFrame{};
        Trace().push_back("after destroy");
    }
    RoutineHandle m_Self, m_Other;
};

// Starts a routine of the runner from its first update.
class UpdateStarter : public Component {
public:
    explicit UpdateStarter(Runner* runner) : m_Runner(runner) {}

protected:
    void OnUpdate() override {
        if (m_Started) return;
        m_Started = true;
        // The starter owns this run although the coroutine body belongs to the runner, because
        // StartRoutine is called on this component.
        StartRoutine(m_Runner->EndsOfFrames("u", 3));
    }

private:
    Runner* m_Runner;
    bool m_Started = false;
};

class RoutineTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up before a scene can be loaded. The trace is shared
        // between tests, so lines left by an earlier one are dropped first; the second clear,
        // after the frame, removes the markers of frame 0.
        EngineFixture::SetUp();
        Trace().clear();
        Load([this](Scene& s) {
            s.CreateObject("marker")->Attach<PhaseMarker>();
            m_Runner = s.CreateObject("runner")->Attach<Runner>();
        });
        Frames(1);
        Trace().clear();
    }
    // Points into the loaded scene, which owns the component.
    Runner* m_Runner = nullptr;
};

struct WaitCase {
    const char* name;
    int kind;
    std::vector<std::string> expected;
};

class WaitPhases : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitPhases, EachWaitResumesInItsPhase) {
    const WaitCase& c = GetParam();
    m_Runner->StartRoutine(m_Runner->Waits("w", c.kind));
    Frames(7);
    std::vector<std::string> got = Trace();
    // Seven frames leave more markers than the shorter cases list, so just the beginning of the
    // trace is compared. A trace shorter than expected keeps its length and still fails.
    got.resize(std::min(got.size(), c.expected.size()));
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaitPhases,
    ::testing::Values(WaitCase{"EndOfFrame", 0, {"w begins 1", "update1", "late1", "w resumes 1"}},
                      // Begun between frames: the next frame resumes it.
                      WaitCase{"NextFrame", 1, {"w begins 1", "update1", "w resumes 1", "late1"}},
                      // 0.1 s at 1/60 s per frame: due once six frames of time have passed.
                      WaitCase{"Seconds", 2,
                               {"w begins 1", "update1", "late1", "update2", "late2", "update3", "late3", "update4",
                                "late4", "update5", "late5", "update6", "late6", "update7", "w resumes 7", "late7"}}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// An end-of-frame wait begun during a frame resumes at that frame's end; one begun at
// the end of a frame (by a routine resumed there) waits for the next frame's end.
TEST_F(RoutineTest, AnEndOfFrameWaitResumesOncePerFrame) {
    SceneManager::Current()->CreateObject("starter")->Attach<UpdateStarter>(m_Runner);
    Frames(4);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"update1", "u 1", "late1", "u 1", "update2", "late2", "u 2",
                                                 "update3", "late3", "update4", "late4"}));
}

// A seconds wait counts scaled frame time: 0.105 s begun after frame 0, at 1/60 s a frame.
struct ScaleCase {
    const char* name;
    float scale;
    // Zero can stand for no resumption because the routine starts when the frame count is already
    // 1.
    int resumeFrame;  // 0: not within 30 frames
};

class ScaledSeconds : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledSeconds, FollowTheTimeScale) {
    Time::SetScale(GetParam().scale);
    m_Runner->StartRoutine(m_Runner->WaitsFor("w", 0.105f));
    Frames(30);
    std::vector<std::string> resumes;
    for (const std::string& line : Trace())
        if (line.rfind("w resumes", 0) == 0) resumes.push_back(line);
    const int frame = GetParam().resumeFrame;
    EXPECT_EQ(resumes, frame ? std::vector<std::string>{"w resumes " + std::to_string(frame)} : std::vector<std::string>{});
    // The scale slows or speeds game time, while the real step stays one fixed step even at scale
    // 0.
    EXPECT_FLOAT_EQ(Time::RealFrameStep(), kStep);
}

// The resume frame is 1 plus the number of whole frames needed to cover 0.105 s. At scale 1 that
// is 6.3 frames, rounded up to 7, so frame 8. Half speed needs 12.6, so 13 and frame 14; double
// speed needs 3.15, so 4 and frame 5. The wait lies between two frame steps on purpose of the
// table: rounding in the summed time cannot move the result.
INSTANTIATE_TEST_SUITE_P(Table, ScaledSeconds,
                         ::testing::Values(ScaleCase{"Normal", 1.0f, 8}, ScaleCase{"Half", 0.5f, 14},
                                           ScaleCase{"Double", 2.0f, 5}, ScaleCase{"Stopped", 0.0f, 0}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, StartingRunsToFirstWaitAndEachStartIsIndependent) {
    RoutineHandle a = m_Runner->StartRoutine(m_Runner->Loop("a", 3));
    m_Runner->StartRoutine(m_Runner->Loop("b", 2));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a0", "b0"}));
    m_Runner->StopRoutine(a);
    Trace().clear();
    Frames(3);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "a1"), 0);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "b1"), 1);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenItEnds) {
    m_Runner->StartRoutine(m_Runner->Parent());
    Frames(2);
    std::vector<std::string> seq;
    for (auto& t : Trace())
        if (t.find("update") == std::string::npos && t.find("late") == std::string::npos) seq.push_back(t);
    EXPECT_EQ(seq, (std::vector<std::string>{"parent starts", "c child starts", "c child ends", "parent resumes"}));
}

TEST_F(RoutineTest, StopAllEndsEveryRun) {
    m_Runner->StartRoutine(m_Runner->Loop("a", 5));
    m_Runner->StartRoutine(m_Runner->Parent());
    // The parent and the child it awaits count as one run, so the loop and the parent make two.
    EXPECT_EQ(RoutineScheduler::RunningCount(), 2u);
    m_Runner->StopAllRoutines();
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    Trace().clear();
    Frames(3);
    for (auto& t : Trace()) EXPECT_TRUE(t.find("update") == 0 || t.find("late") == 0) << t;
}

TEST_F(RoutineTest, RoutineStopsItselfOrAnother) {
    m_Runner->m_Self = m_Runner->StartRoutine(m_Runner->StopsItself());
    m_Runner->m_Other = m_Runner->StartRoutine(m_Runner->Loop("o", 10));
    // Started after the loop, so in the next frame the loop is resumed first and writes "o1"
    // before this routine stops it.
    m_Runner->StartRoutine(m_Runner->StopsOther());
    Frames(4);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "self after stop"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "self never"), 0);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "stopped other"), 1);
    // The other loop resumed once more in the same frame, before it was stopped.
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "o1"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "o2"), 0);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesDieWithTheirComponentAndObjectDeactivation) {
    m_Runner->StartRoutine(m_Runner->DestroysOwner());
    Frames(3);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "asked destroy"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "after destroy"), 0);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutines) {
    m_Runner->StartRoutine(m_Runner->Loop("a", 5));
    m_Runner->Owner().SetActive(false);
    // Deactivation ends the run at once, without a frame in between. A start on the inactive
    // object then gives a handle that tests false and logs one error.
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    LogCapture log;
    EXPECT_FALSE(m_Runner->StartRoutine(m_Runner->Loop("b", 5)));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedAndEndsOnlyThatRun) {
    LogCapture log;
    m_Runner->StartRoutine(m_Runner->Failing());
    m_Runner->StartRoutine(m_Runner->Loop("a", 3));
    m_Runner->StartRoutine(m_Runner->FailingChildParent());
    Frames(3);
    // Two runs throw the same text, but a single entry is expected: the exception caught by the
    // awaiting parent never reaches the log.
    EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{"routine failed"});
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "caught routine failed"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "a2"), 1);
}

// Frame time keeps counting in long sessions: at 60 frames a second a clock of single
// precision stops after about 24.6 million frames (under five days), when a step is
// less than half its resolution, and a wait for seconds begun then would never end.
TEST_F(RoutineTest, WaitsForSecondsEndAfterMillionsOfFrames) {
    constexpr int FRAMES = 30'000'000;
    const double start = Time::SinceStart();
    // Drives the clock alone, without updating the scene, which keeps thirty million frames
    // affordable.
    for (int i = 0; i < FRAMES; ++i) {
        Time::BeginFrame(kStep);
        Time::EndFrame();
    }
    EXPECT_NEAR(Time::SinceStart() - start, FRAMES * double(kStep), 0.01);
    EXPECT_NEAR(Time::UnscaledSinceStart() - start, FRAMES * double(kStep), 0.01);
    m_Runner->StartRoutine(m_Runner->WaitsFor("w", 0.3f));
    const int begun = Time::FrameCount();
    Frames(30);
    // 0.3 s is 18 steps of 1/60 s, and the count is taken relative to the frame in which the wait
    // began.
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "w resumes " + std::to_string(begun + 18)), 1);
}

}  // namespace
