#pragma once
#include <chrono>
#include <cstdint>
#include <ostream>

namespace Zephron {

// A progress line for long sessions, on a terminal's standard error: nothing for the
// first DELAY, then "frames done of total" (and pictures written) about twice a
// second, rewritten in place, and cleared at the end.
class ProgressLine {
public:
    static constexpr std::chrono::milliseconds DELAY{2000};
    static constexpr std::chrono::milliseconds PERIOD{500};

    using Clock = std::chrono::steady_clock::time_point (*)();

    // `now` tells the time (tests give their own clock).
    explicit ProgressLine(std::ostream* out, Clock now = &std::chrono::steady_clock::now)
        : m_Out(out), m_Now(now), m_Start(now()) {}
    ~ProgressLine() { Finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(std::int64_t framesDone, std::int64_t framesPlanned, int pictures);
    // Clears the line, when one was shown.
    void Finish();

private:
    std::ostream* m_Out;
    Clock m_Now;
    std::chrono::steady_clock::time_point m_Start;
    std::chrono::steady_clock::time_point m_Last{};
    bool m_Shown = false;
};

}  // namespace Zephron
