#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// A call from the host: a method by name on a named scene object, with at most one text argument.
struct HostCall {
    std::string object;
    std::string method;
    std::optional<std::string> argument;
};

// Host calls may arrive on any thread; they wait here and are delivered on the
// frame thread at the start of the next frame, in arrival order, each complete
// before the next.
class HostInbox {
public:
    void Post(HostCall call);
    std::size_t Pending() const;
    void Clear();
    // Delivers everything posted so far.
    void DeliverAll();

    // Delivers one call now, on the frame thread. An unknown object or method is an
    // error line; a failure that escapes the call is caught here and logged as an
    // error with its message.
    static void Deliver(const HostCall& call);

private:
    mutable std::mutex m_Mutex;
    std::vector<HostCall> m_Calls;
};

}  // namespace Engine
