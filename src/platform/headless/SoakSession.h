#pragma once
#include <cstdint>
#include <string>

namespace Zephron {

// Writes a long host session as a runner script: every inbound message ID with valid
// and malformed parameters, messages cut into start/data/end chunks, taps, drags and
// pinches at random points, scene loads and resets, and `inspect counts` at intervals.
// The same seed and frame count always give the same script.
struct SoakOptions {
    std::int64_t frames = 20000;  // frames in all
    std::uint32_t seed = 1;
    std::int64_t countsEvery = 5000;  // frames between `inspect counts` lines (0: none)
    int width = 1080, height = 1920;
};

std::string MakeSoakSession(const SoakOptions& options);

// The same session a piece at a time, so a player need not hold all of it: each piece
// runs about `frames` frames and ends between two actions (never inside a drag).
class SoakWriter {
public:
    explicit SoakWriter(const SoakOptions& options);
    ~SoakWriter();
    SoakWriter(const SoakWriter&) = delete;
    SoakWriter& operator=(const SoakWriter&) = delete;

    bool Done() const;
    std::string Next(std::int64_t frames);

private:
    class Impl;
    Impl* m_Impl;
};

}  // namespace Zephron
