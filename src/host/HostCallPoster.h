#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/app/HostInbox.h"

namespace Zephron::Jni {

// Puts the host's calls, as they arrive from Java threads in UTF-16, into the
// engine's locked inbox; the frame thread delivers them at the start of the next
// frame in arrival order.
//
// A data call of the transport may end between the two halves of a character outside
// the basic plane (the host cuts its parameter string into chunks of UTF-16 units).
// The first half is then held back and put in front of the next data call to the
// same object, so the character arrives whole; if the next call to that object is no
// such continuation, the half goes on alone first, and becomes U+FFFD.
//
// The inbox is bounded: a call it refuses returns false (with an error line). The
// calls are marked with their part of the transport's message, so that once a start
// or data call of a message is refused, the inbox refuses the data and end calls
// that follow for the same object too, until its next start call: no message is
// delivered with a piece missing, and it costs one error line.
class HostCallPoster {
public:
    explicit HostCallPoster(Engine::HostInbox& inbox) : m_Inbox(inbox) {}

    // One host call: a method by name on a named scene object, with an optional text.
    bool Post(std::u16string_view object, std::u16string_view method, const std::u16string_view* text);
    // A whole message for the scene's bridge object: the start, data and end calls,
    // one directly after the other, with no call of another thread between them; all
    // of them or (when they do not fit) none.
    bool PostMessage(std::int32_t id, std::u16string_view param);
    // Forgets halves held back (the inbox was emptied).
    void Clear();

private:
    // The calls that posting one call makes (a half held back may go first) and the
    // half to hold back afterwards.
    struct Plan {
        std::vector<Engine::HostCall> calls;
        std::optional<char16_t> carry;
    };
    Plan MakePlan(const std::string& object, const std::string& method, const std::u16string_view* text,
                  std::optional<char16_t> carry) const;
    std::optional<char16_t> CarryOf(const std::string& object) const;
    void SetCarry(const std::string& object, std::optional<char16_t> carry);

    Engine::HostInbox& m_Inbox;
    std::mutex m_Mutex;
    std::unordered_map<std::string, char16_t> m_Carry;  // object name -> first half of a split character
};

}  // namespace Zephron::Jni
