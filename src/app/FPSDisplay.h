#pragma once
#include <cstdint>
#include <vector>

#include "engine/app/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIText.h"

namespace KeltavoAR {

// The performance monitor: measures the frame rate from the unscaled frame time,
// shows a one-line summary, keeps one-second averages for the whole process and
// answers the host's performance request with minimum;maximum;average.
//
// Minimum and maximum are not recorded for 2 seconds after the component starts
// and after every change of application focus or pause state. Two cases are
// settled here: a frame whose smoothed frame time is still 0 (the first frames
// of a process whose frame time reads 0) has no rate and adds no sample, so no
// infinity ever enters the statistics; and before the first one-second window has
// completed the long-term average reads 0.
class FPSDisplay : public Engine::Component {
public:
    static constexpr std::int32_t MAX_AVERAGE_SAMPLES = 3600;

    // Shows the summary line (scene-configured); none: no line is written.
    Engine::Ref<Engine::UIText> m_Display;

    // The mean of the one-second averages of the viewer; 0 while there is none.
    static float CalculateLongTermAverage();
    // The host's performance request.
    void OnRequestPerformanceEvent();

    // ---- For inspection ----
    static float MinFPS() { return minFPS; }
    static float MaxFPS() { return maxFPS; }
    static const std::vector<float>& LongAverage() { return m_LongAverage; }
    bool RecordBlock() const { return recordBlock; }
    float FpsAverage() const { return fpsAverage; }
    float SmoothedDeltaTime() const { return deltaTime; }
    std::size_t WindowSampleCount() const { return m_Average.size(); }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    // Blocks the recording of minimum and maximum for 2 seconds.
    Engine::Routine RecordBlockCR();
    void OnFocusChanged(bool focused);
    void OnPauseChanged(bool paused);

    // Smoothed rates of the frames of the current one-second window.
    std::vector<float> m_Average;
    float timer = 0.0f;
    float deltaTime = 0.0f;
    float fpsAverage = 0.0f;
    bool recordBlock = true;
    Engine::Subscriptions m_Subscriptions;         // from creation to destruction
    Engine::Subscriptions m_EnabledSubscriptions;  // while enabled

    // Viewer-wide: they survive scene loads and viewer resets.
    static inline Engine::PerWorld<std::vector<float>> m_LongAverage;
    static inline Engine::PerWorld<float> minFPS{60.0f};
    static inline Engine::PerWorld<float> maxFPS{0.0f};
};

}  // namespace KeltavoAR
