/*
 * Each update smooths the frame time, derives a rate from it and feeds three things: the text
 * line, the process-wide minimum and maximum, and a one-second window whose mean joins a long-term
 * list. A routine started at start-up and on focus or pause changes holds back the minimum and
 * maximum for a while. The host's performance request is answered from the shared values, not from
 * the current window.
 */
#include "app/FPSDisplay.h"

#include <fmt/format.h>

#include <cmath>

#include "app/NumberFormat.h"
#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"

namespace KeltavoAR {

void FPSDisplay::OnCreated() {
    m_Subscriptions += ARAPI::OnRequestPerformanceEvent.SubscribeScoped(this, &FPSDisplay::OnRequestPerformanceEvent);
}

void FPSDisplay::OnDestroyed() { m_Subscriptions.Clear(); }

// Focus and pause changes reach the component while it is active and enabled.
void FPSDisplay::OnEnabled() {
    m_EnabledSubscriptions += Engine::Application::FocusChanged.SubscribeScoped(this, &FPSDisplay::OnFocusChanged);
    m_EnabledSubscriptions += Engine::Application::PauseChanged.SubscribeScoped(this, &FPSDisplay::OnPauseChanged);
}

void FPSDisplay::OnDisabled() { m_EnabledSubscriptions.Clear(); }

void FPSDisplay::OnStart() { StartRoutine(RecordBlockCR()); }

void FPSDisplay::OnFocusChanged(bool) { StartRoutine(RecordBlockCR()); }

void FPSDisplay::OnPauseChanged(bool) { StartRoutine(RecordBlockCR()); }

Engine::Routine FPSDisplay::RecordBlockCR() {
    recordBlock = true;
    co_await Engine::Seconds{2.0f};
    recordBlock = false;
}

void FPSDisplay::OnUpdate() {
    float dt = Engine::Time::RealFrameStep();
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;  // a broken frame time must not poison the smoothing
    // Moves a tenth of the way to the new frame time. From 0, a steady 0.02 s frame first gives
    // 0.002, which reads as 500 fps, so recordBlock has to keep these early rates out of the
    // maximum.
    deltaTime += (dt - deltaTime) * 0.1f;
    const float ms = deltaTime * 1000.0f;
    // No frame time measured yet: the frame has no rate (1 / 0 would be infinite).
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    const bool hasRate = std::isfinite(fps) && fps > 0.0f;

    if (Engine::UIText* display = m_Display.Get()) {
        display->SetText(fmt::format("{}ms, {}fps, average/sec: {}, min:{}, max:{}", NumberFormat::OneDecimal(ms),
                                     NumberFormat::Whole(fps), NumberFormat::Whole(fpsAverage),
                                     NumberFormat::Whole(minFPS), NumberFormat::Whole(maxFPS)));
    }

    timer += dt;
    if (hasRate) {
        m_Average.push_back(fps);
        if (!recordBlock) {
            if (fps > maxFPS) maxFPS = fps;
            // The minimum starts at 60, so it stays 60 until a slower rate is recorded.
            if (fps < minFPS) minFPS = fps;
        }
    }

    if (timer > 1.0f) {
        // A window without a single rate (nothing measured yet) leaves the averages alone.
        if (!m_Average.empty()) {
            float sum = 0.0f;
            for (float f : m_Average) sum += f;
            fpsAverage = sum / static_cast<float>(m_Average.size());
            m_LongAverage->push_back(fpsAverage);
        }
        timer = 0.0f;
        m_Average.clear();
    }

    // The 3601st average collapses the list to 1000 copies of its mean. The mean stays the same,
    // but the next average then weighs 1/1001 instead of 1/3602.
    if (m_LongAverage->size() > static_cast<std::size_t>(MAX_AVERAGE_SAMPLES)) {
        const float c = CalculateLongTermAverage();
        m_LongAverage->assign(1000, c);
    }
}

float FPSDisplay::CalculateLongTermAverage() {
    if (m_LongAverage->empty()) return 0.0f;
    double sum = 0.0;
    for (float f : *m_LongAverage) sum += f;
    return static_cast<float>(sum / static_cast<double>(m_LongAverage->size()));
}

void FPSDisplay::OnRequestPerformanceEvent() {
    // With nothing measured yet in the process, the reply is "60;0;0".
    const float a = CalculateLongTermAverage();
    const std::string min = NumberFormat::Whole(minFPS);
    const std::string max = NumberFormat::Whole(maxFPS);
    const std::string average = NumberFormat::Whole(a);
    Engine::Log::Info(fmt::format("Performance result: minFPS:{} maxFPS:{} average:{}", min, max, average));
    ARAPI::GetPerformanceResponse(fmt::format("{};{};{}", min, max, average));
}

}  // namespace KeltavoAR
