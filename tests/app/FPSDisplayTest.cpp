// The performance monitor: the summary line, the recording block, the one-second
// windows and their compaction, the host's request, and the statistics that live
// for the viewer.
#include "AppShellFixture.h"

#include <cmath>

#include "app/FPSDisplay.h"
#include "app/NumberFormat.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace AppShellTest {
namespace {

using KeltavoAR::FPSDisplay;

class FPSDisplayTest : public AppShellFixture {
protected:
    // A scene of the bridge object and one FPSDisplay with its text.
    void StartMonitor(bool withText = true) {
        Load([this, withText](Engine::Scene& s) {
            Zephron::AddBridge(s);
            Engine::SceneObject* o = s.CreateObject("FPS");
            Engine::EnsureRect(*o);
            m_Monitor = o->Attach<FPSDisplay>();
            if (withText) m_Monitor->m_Display = o->Attach<Engine::UIText>();
        });
    }
    std::string Line() const { return m_Monitor->m_Display->Text(); }
    // The host's performance reply to a request made now.
    std::string Request() {
        m_Host.Clear();
        Post(ARAPI::NATIVE_REQUEST_GET_PERFORMANCE);
        Engine::World::Current().Inbox().DeliverAll();
        EXPECT_EQ(m_Host.Calls().size(), 1u);
        if (m_Host.Calls().empty()) return "";
        EXPECT_EQ(m_Host.Calls()[0].id, ARAPI::ZEPHRON_GET_PERFORMANCE_RESPONSE);
        return m_Host.Calls()[0].param.value_or("(absent)");
    }

    FPSDisplay* m_Monitor = nullptr;
};

TEST_F(FPSDisplayTest, SteadyFiftyFramesPerSecondShowsTwentyMillisecondsAndAveragesFifty) {
    StartMonitor();
    Frames(400, 0.02f);
    const std::string line = Line();
    EXPECT_EQ(line.rfind("20.0ms, 50fps, average/sec: 50, ", 0), 0u) << line;
    ASSERT_GE(FPSDisplay::LongAverage().size(), 5u);
    for (std::size_t i = FPSDisplay::LongAverage().size() - 3; i < FPSDisplay::LongAverage().size(); ++i)
        EXPECT_NEAR(FPSDisplay::LongAverage()[i], 50.0f, 1e-3f);
    EXPECT_EQ(line, "20.0ms, 50fps, average/sec: 50, min:50, max:50");
}

TEST_F(FPSDisplayTest, RequestWhileNeverBelowSixtyReportsTheInitialMinimum) {
    StartMonitor();
    Frames(600, 1.0f / 120.0f);  // five seconds at 120 frames per second
    const std::string reply = Request();
    EXPECT_EQ(reply.rfind("60;120;", 0), 0u) << reply;
    EXPECT_TRUE(m_Log.Contains("Performance result: minFPS:60 maxFPS:120 average:" + reply.substr(7))) << reply;
}

// The start-up spike (the smoothed frame time starts at 0) stays out of the
// maximum; it does enter the first window's mean.
TEST_F(FPSDisplayTest, StartupSpikeStaysOutOfMinimumAndMaximum) {
    StartMonitor();
    Frames(2, 1.0f / 30.0f);
    EXPECT_GT(m_Monitor->WindowSampleCount(), 0u);
    Frames(58, 1.0f / 30.0f);  // two seconds
    EXPECT_EQ(FPSDisplay::MaxFPS(), 0.0f);
    EXPECT_EQ(FPSDisplay::MinFPS(), 60.0f);
    EXPECT_GT(FPSDisplay::LongAverage().front(), 30.5f) << "the first window's mean holds the spike";
    Frames(30, 1.0f / 30.0f);
    EXPECT_NEAR(FPSDisplay::MaxFPS(), 30.0f, 0.1f);
    EXPECT_NEAR(FPSDisplay::MinFPS(), 30.0f, 0.1f);
}

// Before the first one-second window has completed there is no long-term average:
// it reads 0 rather than 0 / 0.
TEST_F(FPSDisplayTest, RequestBeforeTheFirstWindowReportsAnAverageOfZero) {
    StartMonitor();
    EXPECT_EQ(Request(), "60;0;0");
    Frames(30);
    EXPECT_TRUE(FPSDisplay::LongAverage().empty());
    EXPECT_EQ(FPSDisplay::CalculateLongTermAverage(), 0.0f);
    EXPECT_EQ(Request(), "60;0;0");
    EXPECT_TRUE(m_Log.Contains("Performance result: minFPS:60 maxFPS:0 average:0"));
}

// Frames whose unscaled time is 0 leave the smoothed frame time at 0: they have no
// rate, add no sample, and nothing infinite reaches the statistics, the line or the host.
TEST_F(FPSDisplayTest, FramesOfZeroTimeAddNoRateAndNothingInfinite) {
    StartMonitor();
    Frames(5, 0.0f);
    EXPECT_EQ(m_Monitor->SmoothedDeltaTime(), 0.0f);
    EXPECT_EQ(m_Monitor->WindowSampleCount(), 0u);
    EXPECT_EQ(Line(), "0.0ms, 0fps, average/sec: 0, min:60, max:0");

    Frames(300, 1.0f / 60.0f);
    Frames(3, 0.0f);  // later zero frames keep the smoothed time above 0
    Frames(300, 1.0f / 60.0f);
    ASSERT_FALSE(FPSDisplay::LongAverage().empty());
    for (float f : FPSDisplay::LongAverage()) EXPECT_TRUE(std::isfinite(f)) << f;
    EXPECT_TRUE(std::isfinite(FPSDisplay::MinFPS()));
    EXPECT_TRUE(std::isfinite(FPSDisplay::MaxFPS()));
    const std::string reply = Request();
    for (const char* bad : {"inf", "Inf", "nan", "NaN"}) {
        EXPECT_EQ(reply.find(bad), std::string::npos) << reply;
        EXPECT_EQ(Line().find(bad), std::string::npos) << Line();
    }
    EXPECT_NEAR(FPSDisplay::CalculateLongTermAverage(), 60.0f, 60.0f) << "a real rate, not an infinity";
}

// Pause at t = 3 and focus change at t = 4.5: the first block to end, at t = 5,
// lifts the recording block, though the second still runs until 6.5.
TEST_F(FPSDisplayTest, OverlappingBlocksEndWithTheFirstToFinish) {
    StartMonitor();
    const float dt = 0.25f;
    Frames(12, dt);  // t = 3: the start-up block ended at t = 2
    ASSERT_FALSE(m_Monitor->RecordBlock());
    ASSERT_EQ(Engine::Time::SinceStart(), 3.0f);

    Engine::Application::PauseChanged.Raise(true);
    EXPECT_TRUE(m_Monitor->RecordBlock());
    Frames(6, dt);  // to t = 4.5
    Engine::Application::FocusChanged.Raise(false);
    EXPECT_TRUE(m_Monitor->RecordBlock());

    const float minWhileBlocked = FPSDisplay::MinFPS();
    Frames(2, dt);  // the frames that start at 4.5 and 4.75
    EXPECT_TRUE(m_Monitor->RecordBlock());
    EXPECT_EQ(FPSDisplay::MinFPS(), minWhileBlocked) << "the falling rate is not recorded while blocked";
    Frame(dt);  // the frame that starts at 5: the pause's block ends in it
    EXPECT_FALSE(m_Monitor->RecordBlock());
    Frame(dt);
    EXPECT_LT(FPSDisplay::MinFPS(), minWhileBlocked) << "recording again";
    Frames(8, dt);  // past 6.5: the focus block's end changes nothing
    EXPECT_FALSE(m_Monitor->RecordBlock());
}

TEST_F(FPSDisplayTest, EveryFocusAndPauseChangeBlocksForTwoSeconds) {
    StartMonitor();
    Frames(12, 0.25f);
    for (auto raise : {+[] { Engine::Application::FocusChanged.Raise(true); },
                       +[] { Engine::Application::FocusChanged.Raise(false); },
                       +[] { Engine::Application::PauseChanged.Raise(true); },
                       +[] { Engine::Application::PauseChanged.Raise(false); }}) {
        raise();
        EXPECT_TRUE(m_Monitor->RecordBlock());
        Frames(8, 0.25f);
        EXPECT_TRUE(m_Monitor->RecordBlock());
        Frame(0.25f);
        EXPECT_FALSE(m_Monitor->RecordBlock());
    }
}

// After one window more than MAX_AVERAGE_SAMPLES the list holds 1000 copies of the
// mean of all the windows, so the reported average is what it was.
TEST_F(FPSDisplayTest, LongTermListIsCompactedToOneThousandCopiesOfItsMean) {
    StartMonitor(false);
    // Windows of three frames at varying rates.
    int frame = 0;
    auto step = [&] { Frame(frame++ % 7 == 0 ? 0.2f : 0.4f); };
    while (FPSDisplay::LongAverage().size() < static_cast<std::size_t>(FPSDisplay::MAX_AVERAGE_SAMPLES)) step();
    const std::vector<float> before = FPSDisplay::LongAverage();
    double sum = 0.0;
    for (float f : before) sum += f;
    while (FPSDisplay::LongAverage().size() == before.size()) step();

    const float window = m_Monitor->FpsAverage();
    const auto expected = static_cast<float>((sum + window) / (before.size() + 1));
    ASSERT_EQ(FPSDisplay::LongAverage().size(), 1000u);
    for (float f : FPSDisplay::LongAverage()) ASSERT_EQ(f, expected);
    EXPECT_EQ(FPSDisplay::CalculateLongTermAverage(), expected);
    const std::string reply = Request();
    EXPECT_EQ(reply.substr(reply.rfind(';') + 1), KeltavoAR::NumberFormat::Whole(expected));

    // The next window is one more entry beside the 1000.
    while (FPSDisplay::LongAverage().size() == 1000u) step();
    EXPECT_EQ(FPSDisplay::LongAverage().size(), 1001u);
}

TEST_F(FPSDisplayTest, WithoutATextTheMonitorStillMeasures) {
    StartMonitor(false);
    Frames(200, 0.02f);
    EXPECT_FALSE(FPSDisplay::LongAverage().empty());
    EXPECT_EQ(Request().rfind("50;50;", 0), 0u);
}

// The statistics are the process's: a viewer reset keeps minimum, maximum and the
// long-term list, while the new monitor starts its own window and block.
TEST_F(FPSDisplayTest, ViewerResetKeepsTheStatistics) {
    StartProcess();
    Frames(240, 1.0f / 40.0f);  // six seconds at 40
    Frames(60, 1.0f / 80.0f);   // then faster
    Send(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);  // the old scene's last frame, drawn covered
    const float min = FPSDisplay::MinFPS(), max = FPSDisplay::MaxFPS();
    const std::vector<float> list = FPSDisplay::LongAverage();
    ASSERT_LT(min, 60.0f);
    ASSERT_GT(max, 60.0f);
    ASSERT_FALSE(list.empty());
    const std::string before = Request();

    Frame();  // the reload
    auto* fresh = Find(Zephron::AppShellObjects::FPSText)->FindComponent<FPSDisplay>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->RecordBlock());
    EXPECT_EQ(fresh->FpsAverage(), 0.0f);
    EXPECT_EQ(FPSDisplay::MinFPS(), min);
    EXPECT_EQ(FPSDisplay::MaxFPS(), max);
    EXPECT_EQ(FPSDisplay::LongAverage(), list);
    EXPECT_EQ(Request(), before);
}

TEST_F(FPSDisplayTest, ShownInTheAppShellsText) {
    StartProcess();
    Frames(200, 0.02f);
    auto* text = Find(Zephron::AppShellObjects::FPSText)->FindComponent<Engine::UIText>();
    EXPECT_EQ(text->Text().rfind("20.0ms, 50fps, average/sec: 50", 0), 0u) << text->Text();
}

TEST(NumberFormatTest, RoundsHalvesAwayFromZeroAndNeverWritesGarbage) {
    using KeltavoAR::NumberFormat;
    const std::vector<std::pair<double, std::string>> whole = {
        {0.0, "0"},     {0.4, "0"},    {0.5, "1"},    {2.5, "3"},    {-2.5, "-3"},        {-0.4, "0"},
        {59.5, "60"},   {59.49, "59"}, {42.6, "43"},  {1e12, "1000000000000"},            {NAN, "NaN"},
        {INFINITY, "Infinity"},        {-INFINITY, "-Infinity"},
    };
    for (const auto& [value, text] : whole) EXPECT_EQ(NumberFormat::Whole(value), text) << value;
    const std::vector<std::pair<double, std::string>> oneDecimal = {
        {20.0, "20.0"}, {16.6667, "16.7"}, {0.25, "0.3"}, {-0.04, "0.0"}, {1000.0, "1000.0"}, {NAN, "NaN"},
    };
    for (const auto& [value, text] : oneDecimal) EXPECT_EQ(NumberFormat::OneDecimal(value), text) << value;
}

}  // namespace
}  // namespace AppShellTest
