#pragma once
#include <string>

#include "engine/app/World.h"

// The call into the host application: its `arDataRequest` in both forms. The
// platform gives the bridge its link (JNI, the desktop host, the script runner).
// Implementations throw a std::exception whose message says what failed.
class HostLink {
public:
    virtual ~HostLink() = default;
    virtual void ArDataRequest(int id, const std::string& param) = 0;
    virtual void ArDataRequest(int id) = 0;

    // The current viewer's link; none means no host can be reached.
    static HostLink* Current() { return s_Current; }
    static void SetCurrent(HostLink* link) { s_Current = link; }

private:
    static inline Engine::PerWorld<HostLink*> s_Current{nullptr};
};
