#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
class HostCallPoster {
public:
    explicit HostCallPoster(Engine::HostInbox& inbox) : m_Inbox(inbox) {}

    // One host call: a method by name on a named scene object, with an optional text.
    void Post(std::u16string_view object, std::u16string_view method, const std::u16string_view* text);
    // A whole message for the scene's bridge object: the start, data and end calls,
    // one directly after the other, with no call of another thread between them.
    void PostMessage(std::int32_t id, std::u16string_view param);
    // Forgets halves held back (the inbox was emptied).
    void Clear();

private:
    // Flushes or joins the half held back for the object; returns the text to post.
    std::optional<std::u16string> TakeCarry(const std::string& object, const std::string& method,
                                            const std::u16string_view* text);
    void PostLocked(const std::string& object, const std::string& method, const std::u16string_view* text);

    Engine::HostInbox& m_Inbox;
    std::mutex m_Mutex;
    std::unordered_map<std::string, char16_t> m_Carry;  // object name -> first half of a split character
};

}  // namespace Zephron::Jni
