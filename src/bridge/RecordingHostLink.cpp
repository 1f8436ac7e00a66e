/*
 * Records host calls in memory while installed as the current link, or throws the configured
 * failure instead.
 */
#include "bridge/RecordingHostLink.h"

#include <stdexcept>

RecordingHostLink::RecordingHostLink() : m_Previous(HostLink::Current()) { HostLink::SetCurrent(this); }

RecordingHostLink::~RecordingHostLink() {
    // Restores the previous link only while this one is still current, so a link installed later
    // stays in place.
    if (HostLink::Current() == this) HostLink::SetCurrent(m_Previous);
}

void RecordingHostLink::ArDataRequest(int id, const std::string& param) {
    if (m_Failure) throw std::runtime_error(*m_Failure);
    m_Calls.push_back({id, param});
}

void RecordingHostLink::ArDataRequest(int id) {
    if (m_Failure) throw std::runtime_error(*m_Failure);
    m_Calls.push_back({id, std::nullopt});
}

std::vector<RecordingHostLink::Call> RecordingHostLink::CallsOf(int id) const {
    std::vector<Call> out;
    // Returns copies, so the result outlives Clear and later calls.
    for (const Call& c : m_Calls)
        if (c.id == id) out.push_back(c);
    return out;
}
