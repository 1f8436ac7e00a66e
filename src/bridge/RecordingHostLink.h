#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bridge/HostLink.h"

// A host that keeps every arDataRequest it receives, for tests and benchmarks. While
// it lives it is the current link; the previous link is restored when it goes. It can
// be told to fail, as a real host call can.
class RecordingHostLink : public HostLink {
public:
    struct Call {
        int id;
        std::optional<std::string> param;  // absent for the one-argument form

        friend bool operator==(const Call& a, const Call& b) { return a.id == b.id && a.param == b.param; }
    };

    RecordingHostLink();
    ~RecordingHostLink() override;
    RecordingHostLink(const RecordingHostLink&) = delete;
    RecordingHostLink& operator=(const RecordingHostLink&) = delete;

    void ArDataRequest(int id, const std::string& param) override;
    void ArDataRequest(int id) override;

    const std::vector<Call>& Calls() const { return m_Calls; }
    // The calls with one message ID, in order.
    std::vector<Call> CallsOf(int id) const;
    void Clear() { m_Calls.clear(); }

    // Every following call throws a std::runtime_error with this message (and is not
    // recorded); an absent message makes calls succeed again.
    void FailWith(std::optional<std::string> message) { m_Failure = std::move(message); }

private:
    std::vector<Call> m_Calls;
    std::optional<std::string> m_Failure;
    HostLink* m_Previous = nullptr;
};
