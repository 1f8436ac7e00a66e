#pragma once
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// How a host call belongs to a message that the host sends to one object as several
// calls: one call opens the message, calls continue it, one call closes it.
enum class MessagePart { None, Opens, Continues, Closes };

class World;

// A call from the host: a method by name on a named scene object, with at most one text argument.
struct HostCall {
    std::string object;
    std::string method;
    std::optional<std::string> argument;
    // Set by the transport that makes the call; None for a call that stands alone.
    MessagePart part = MessagePart::None;
};

// Host calls may arrive on any thread; they wait here and are delivered on the
// frame thread at the start of the next frame, in arrival order, each complete
// before the next. What waits is bounded in bytes: a call that would pass the bound
// is refused (false, with an error line), never dropped unseen.
//
// A message is never delivered in part: once a call that opens or continues a
// message is refused, the calls that continue and close it (to the same object) are
// refused too, until a call opens the object's next message. Such a message costs
// one error line, at its first refused call, however many calls follow it.
class HostInbox {
public:
    // The bound on the calls waiting (their texts and their bookkeeping), by default.
    static constexpr std::size_t DEFAULT_LIMIT_BYTES = std::size_t{16} << 20;

    // Takes the call; false when the inbox is full (with an error line) or when the
    // call belongs to a message that lost a call.
    bool Post(HostCall call);
    // Takes all the calls, or none of them (with an error line naming `what`) when they
    // do not fit. Calls of a message that lost a call are left out, as Post refuses
    // them; true when the last call is taken.
    bool PostAll(std::vector<HostCall> calls, std::string_view what);
    std::size_t Pending() const;
    std::size_t PendingBytes() const;
    void SetLimit(std::size_t bytes);
    std::size_t Limit() const;
    // The viewer whose log hears of refused calls, whichever thread posts them.
    void SetOwner(World* owner) { m_Owner = owner; }
    // Writes an error line to that viewer's log (to the current one's without an owner).
    void LogError(std::string text) const;
    // Empties the inbox and forgets the messages that lost a call.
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
    // Posts the calls of `batch` that the message rule lets through, all or none.
    // When they do not fit, `fullLine` gets the error line, naming `what` (by
    // default the first call). True when the batch's last call is taken. Under the lock.
    bool PostLocked(std::span<HostCall> batch, std::string_view what, std::string& fullLine);
    std::string FullLine(std::size_t adding, std::string_view what) const;

    mutable std::mutex m_Mutex;
    std::vector<HostCall> m_Calls;
    std::size_t m_Bytes = 0;
    std::size_t m_Limit = DEFAULT_LIMIT_BYTES;
    std::set<std::string, std::less<>> m_Broken;  // objects whose message under way lost a call
    World* m_Owner = nullptr;
};

}  // namespace Engine
