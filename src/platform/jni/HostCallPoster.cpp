/*
 * Turns UTF-16 calls into UTF-8 inbox entries, keeping back a character's first half when a data
 * call ends in the middle of it. Post handles one call and PostMessage a whole message; both take
 * the mutex and go through PostLocked, which first settles the half left for that object by way of
 * TakeCarry. The one lock covers both the held halves and the inbox posts, so the order of halves
 * and calls agrees across threads.
 */
#include "platform/jni/HostCallPoster.h"

#include "bridge/CommunicationManager.h"
#include "bridge/TransportCalls.h"
#include "platform/jni/Utf16.h"

namespace Zephron::Jni {

namespace {
bool IsDataMethod(std::string_view method) { return method == CommunicationManager::RECEIVE_NATIVE_CALL_DATA; }
}  // namespace

void HostCallPoster::Post(std::u16string_view object, std::u16string_view method, const std::u16string_view* text) {
    const std::string objectName = Utf16ToUtf8(object);
    const std::string methodName = Utf16ToUtf8(method);
    std::lock_guard<std::mutex> lock(m_Mutex);
    PostLocked(objectName, methodName, text);
}

// Locks once around the whole sequence and calls PostLocked, since Post would take the same
// non-recursive mutex again.
void HostCallPoster::PostMessage(std::int32_t id, std::u16string_view param) {
    static const std::string object = CommunicationManager::OBJECT_NAME;
    std::lock_guard<std::mutex> lock(m_Mutex);
    ForEachTransportCall<char16_t>(id, param, [&](std::string_view method, const std::u16string_view* text) {
        PostLocked(object, std::string(method), text);
    });
}

void HostCallPoster::Clear() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Carry.clear();
}

// The entry is erased whichever way this ends, so a half is used once. A data call with null or
// empty text is no continuation either and flushes it.
std::optional<std::u16string> HostCallPoster::TakeCarry(const std::string& object, const std::string& method,
                                                        const std::u16string_view* text) {
    auto it = m_Carry.find(object);
    if (it == m_Carry.end()) return std::nullopt;
    const char16_t half = it->second;
    m_Carry.erase(it);
    if (IsDataMethod(method) && text && !text->empty() && IsLowSurrogate(text->front())) {
        std::u16string joined(1, half);
        joined += *text;
        return joined;
    }
    // No continuation: the half goes on alone, before the call (and reads as U+FFFD).
    m_Inbox.Post(Engine::HostCall{object, std::string(CommunicationManager::RECEIVE_NATIVE_CALL_DATA),
                                  Utf16ToUtf8(std::u16string(1, half))});
    return std::nullopt;
}

void HostCallPoster::PostLocked(const std::string& object, const std::string& method,
                                const std::u16string_view* text) {
    std::optional<std::u16string> joined = TakeCarry(object, method, text);
    // The view may point into `joined`, which has to outlive it.
    std::u16string_view units = joined ? std::u16string_view(*joined) : (text ? *text : std::u16string_view());
    const bool hasText = joined || text;

    // Runs on the joined text, so one call can both finish a character and start another: with
    // D83D held, the text DE00 D83D becomes D83D DE00 D83D, of which D83D DE00 is posted as
    // U+1F600 and the last D83D is held. A text that was only a first half is still posted, as an
    // empty argument.
    if (IsDataMethod(method) && !units.empty() && IsHighSurrogate(units.back())) {
        m_Carry[object] = units.back();
        units.remove_suffix(1);
    }

    Engine::HostCall call{object, method, std::nullopt};
    if (hasText) call.argument = Utf16ToUtf8(units);
    m_Inbox.Post(std::move(call));
}

}  // namespace Zephron::Jni
