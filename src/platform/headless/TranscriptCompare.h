#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Zephron {

// Where a replay's transcript first parts from one saved from the recorded session.
// Both are the runner's JSON lines; only what the viewer did counts (its messages to
// the host and its log lines, with their frames), not inspections or notes.
struct TranscriptDifference {
    std::int64_t frame = 0;  // the first frame whose lines differ
    std::string expected;    // the saved line there ("" when the saved transcript has none)
    std::string replayed;    // the replay's line there ("" when the replay has none)
};

struct TranscriptComparison {
    std::size_t lines = 0;  // lines compared (the saved transcript's)
    std::optional<TranscriptDifference> difference;
    std::string error;  // a line that is no transcript line, when there is one
};

TranscriptComparison CompareTranscripts(const std::string& expected, const std::string& replayed);

}  // namespace Zephron
