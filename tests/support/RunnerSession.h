#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace TestSupport {

// A viewer played a piece of script at a time; each piece gives back what it printed.
class RunnerSession {
public:
    RunnerSession() : m_Runner(m_Out, Zephron::RunOptions{}) {}

    std::vector<nlohmann::json> Play(const std::string& script) {
        m_Out.str("");
        m_Runner.Play(Zephron::ParseScript(script));
        std::vector<nlohmann::json> records;
        std::istringstream in(m_Out.str());
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') records.push_back(nlohmann::json::parse(line));
        return records;
    }

private:
    std::ostringstream m_Out;
    Zephron::ScriptRunner m_Runner;
};

// The texts of the log lines of one level ("info", "error", ...) among a piece's records.
inline std::vector<std::string> LogLines(const std::vector<nlohmann::json>& records, const std::string& level) {
    std::vector<std::string> out;
    for (const nlohmann::json& r : records)
        if (r["kind"] == "log" && r["level"] == level) out.push_back(r["text"].get<std::string>());
    return out;
}

// The records one to a line, for a failure's message.
inline std::string Dump(const std::vector<nlohmann::json>& records) {
    std::string out;
    for (const nlohmann::json& r : records) out += r.dump() + "\n";
    return out;
}

// The host's answer to the start-up, as a phone's host gives it, and the avatar's
// entrance played out.
inline std::string StartupAnswer() {
    std::string organs;
    for (int i = 0; i < 14; ++i) organs += fmt::format("{}{}:1", i ? ";" : "", i);
    return "frames 2\nsend 113 0;1\nsend 122 " + organs + "\nseconds 13\n";
}

}  // namespace TestSupport
