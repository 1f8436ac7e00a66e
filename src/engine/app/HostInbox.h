#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;

// A call from the host: a method by name on a named scene object, with at most one text argument.
struct HostCall {
    std::string object;
    std::string method;
    std::optional<std::string> argument;
};

// Host calls may arrive on any thread; they wait here and are delivered on the
// frame thread at the start of the next frame, in arrival order, each complete
// before the next. What waits is bounded in bytes: a call that would pass the bound
// is refused (false, with an error line), never dropped unseen.
class HostInbox {
public:
    // The bound on the calls waiting (their texts and their bookkeeping), by default.
    static constexpr std::size_t DEFAULT_LIMIT_BYTES = std::size_t{16} << 20;

    // Takes the call; false (with an error line) when the inbox is full.
    bool Post(HostCall call);
    // Takes all the calls, or none of them (with an error line naming `what`) when they
    // do not fit.
    bool PostAll(std::vector<HostCall> calls, std::string_view what);
    std::size_t Pending() const;
    std::size_t PendingBytes() const;
    void SetLimit(std::size_t bytes);
    // The viewer whose log hears of refused calls, whichever thread posts them.
    void SetOwner(World* owner) { m_Owner = owner; }
    // Writes an error line to that viewer's log (to the current one's without an owner).
    void LogError(std::string text) const;
    std::size_t Limit() const;
    void Clear();
    // Empties the inbox, handing over what waited.
    std::vector<HostCall> TakeAll();
    // Delivers everything posted so far.
    void DeliverAll();
    // Delivers calls already taken, one after another (the frame's, see TakeAll).
    static void DeliverEach(const std::vector<HostCall>& calls);

    // Delivers one call now, on the frame thread. An unknown object or method is an
    // error line; a failure that escapes the call is caught here and logged as an
    // error with its message.
    static void Deliver(const HostCall& call);
    // What a call counts against the bound.
    static std::size_t SizeOf(const HostCall& call);

private:
    void LogFull(std::size_t adding, std::string_view what) const;

    mutable std::mutex m_Mutex;
    std::vector<HostCall> m_Calls;
    std::size_t m_Bytes = 0;
    std::size_t m_Limit = DEFAULT_LIMIT_BYTES;
    World* m_Owner = nullptr;
};

}  // namespace Engine
