/*
 * Finds the first place where two JSON transcripts differ. Read turns each text into a list of
 * entries, keeping host and log lines only, and CompareTranscripts walks both lists side by side
 * until an entry differs in frame or content, or one list ends early. A line that cannot be read
 * stops the comparison with an error instead of a difference.
 */
#include "platform/headless/TranscriptCompare.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace Zephron {

namespace {

struct Entry {
    std::int64_t frame;
    std::string what;  // the line without its frame, as a key
    std::string line;  // the line as written
};

// The host and log lines of a transcript; false with the first bad line's number.
bool Read(const std::string& text, std::vector<Entry>& out, std::string& error, std::string_view name) {
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        // Without a final line break find gives npos, and min turns that into the end of the text.
        // For "a\nb" the ends are 1 and 3.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are skipped but have been counted, so the number in an error matches the
        // file.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // With exceptions off, malformed text gives a discarded value, tested next.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer() ||
            !j.contains("kind") || !j["kind"].is_string()) {
            error = fmt::format("{} line {} is no transcript line", name, number);
            return false;
        }
        const std::string kind = j["kind"];
        if (kind != "host" && kind != "log") continue;
        const std::int64_t frame = j["frame"];
        // Frame is compared on its own. Dumping the rest again sorts the keys and drops spacing,
        // so {"kind":"host", "id":7} and {"id":7,"kind":"host"} give the same key.
        j.erase("frame");
        out.push_back({frame, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), std::string(line)});
    }
    return true;
}

}  // namespace

TranscriptComparison CompareTranscripts(const std::string& expected, const std::string& replayed) {
    TranscriptComparison result;
    std::vector<Entry> a, b;
    if (!Read(expected, a, result.error, "the saved transcript's") || !Read(replayed, b, result.error, "the replay's"))
        return result;
    result.lines = a.size();
    const std::size_t n = std::min(a.size(), b.size());
    // Runs one past the shorter list, where only one side has an entry: with 3 and 5 entries, i =
    // 3 finds x null and y set.
    for (std::size_t i = 0; i <= n; ++i) {
        const Entry* x = i < a.size() ? &a[i] : nullptr;
        const Entry* y = i < b.size() ? &b[i] : nullptr;
        if (!x && !y) break;
        if (x && y && x->frame == y->frame && x->what == y->what) continue;
        TranscriptDifference d;
        // The earlier frame of the two is where they part: the other has nothing there.
        if (x && (!y || x->frame <= y->frame)) {
            // With x at frame 10 and y at 12, frame 10 is reported with x's line, and replayed
            // stays empty.
            d.frame = x->frame;
            d.expected = x->line;
            if (y && y->frame == x->frame) d.replayed = y->line;
        } else {
            d.frame = y->frame;
            d.replayed = y->line;
            if (x && x->frame == y->frame) d.expected = x->line;
        }
        result.difference = d;
        break;
    }
    return result;
}

}  // namespace Zephron
