/*
 * Turns UTF-16 calls into UTF-8 entries for the inbox in three steps under one lock: read the half
 * held for the object, plan the calls without changing any state, then store the new half. Single
 * calls and whole messages share the planning step. On the posting paths the map of halves changes
 * only after the inbox has accepted the calls, so a refusal leaves it as it was.
 */
#include "host/HostCallPoster.h"

#include <fmt/format.h>

#include "bridge/CommunicationManager.h"
#include "bridge/TransportCalls.h"
#include "engine/app/Log.h"
#include "host/Utf16.h"

namespace Zephron::Jni {

namespace {
bool IsDataMethod(std::string_view method) { return method == CommunicationManager::RECEIVE_NATIVE_CALL_DATA; }
}  // namespace

// Takes no lock itself, and neither does SetCarry: the caller must already hold m_Mutex.
std::optional<char16_t> HostCallPoster::CarryOf(const std::string& object) const {
    const auto it = m_Carry.find(object);
    if (it == m_Carry.end()) return std::nullopt;
    return it->second;
}

void HostCallPoster::SetCarry(const std::string& object, std::optional<char16_t> carry) {
    // An object without a pending half has no entry, so the map holds only characters still
    // waiting for their second half.
    if (carry) m_Carry[object] = *carry;
    else m_Carry.erase(object);
}

// The pending half comes in as an argument and the next one goes out in the plan, so PostMessage
// can chain several plans before anything is stored.
HostCallPoster::Plan HostCallPoster::MakePlan(const std::string& object, const std::string& method,
                                              const std::u16string_view* text, std::optional<char16_t> carry) const {
    Plan plan;
    std::u16string joined;
    std::u16string_view units = text ? *text : std::u16string_view();
    if (carry) {
        if (IsDataMethod(method) && text && !text->empty() && IsLowSurrogate(text->front())) {
            // With D83D held and a text starting with DE00, the join forms the pair for U+1F600,
            // which converts to one four-byte UTF-8 sequence.
            joined.assign(1, *carry);
            joined += *text;
            // From here units points into joined, which must therefore live until the conversion
            // below.
            units = joined;
        } else {
            // No continuation: the half goes on alone, before the call (and reads as U+FFFD).
            plan.calls.push_back(Engine::HostCall{object, std::string(CommunicationManager::RECEIVE_NATIVE_CALL_DATA),
                                                  Utf16ToUtf8(std::u16string(1, *carry)),
                                                  Engine::MessagePart::Continues});
        }
    }
    // Checked after the join, on the text that is really sent. A text that is nothing but a first
    // half still makes its call, with an empty argument.
    if (IsDataMethod(method) && !units.empty() && IsHighSurrogate(units.back())) {
        plan.carry = units.back();
        units.remove_suffix(1);
    }
    Engine::HostCall call{object, method, std::nullopt, TransportPart(method)};
    // A null text leaves the argument unset, while an empty text gives an empty string.
    if (text) call.argument = Utf16ToUtf8(units);
    plan.calls.push_back(std::move(call));
    return plan;
}

bool HostCallPoster::Post(std::u16string_view object, std::u16string_view method, const std::u16string_view* text) {
    const std::string objectName = Utf16ToUtf8(object);
    const std::string methodName = Utf16ToUtf8(method);
    std::lock_guard<std::mutex> lock(m_Mutex);
    Plan plan = MakePlan(objectName, methodName, text, CarryOf(objectName));
    const std::size_t count = plan.calls.size();
    bool posted;
    if (count == 1) {
        posted = m_Inbox.Post(std::move(plan.calls.front()));
    } else {
        // A released half and its call are handed over as one group, so the half is not queued
        // when the call is refused.
        posted = m_Inbox.PostAll(std::move(plan.calls),
                                 fmt::format("the call {} on {}", methodName, Engine::Log::Excerpt(objectName)));
    }
    // A refused call keeps the half held back: it is no part of what the viewer has.
    if (!posted) return false;
    // Only plan.calls was moved from, so plan.carry can still be read.
    SetCarry(objectName, plan.carry);
    return true;
}

bool HostCallPoster::PostMessage(std::int32_t id, std::u16string_view param) {
    static const std::string object = CommunicationManager::OBJECT_NAME;
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<Engine::HostCall> calls;
    std::optional<char16_t> carry = CarryOf(object);
    ForEachTransportCall<char16_t>(id, param, [&](std::string_view method, const std::u16string_view* text) {
        Plan plan = MakePlan(object, std::string(method), text, carry);
        // The half travels from chunk to chunk in this local variable; m_Carry sees only the last
        // one, once the whole message is accepted.
        carry = plan.carry;
        for (Engine::HostCall& call : plan.calls) calls.push_back(std::move(call));
    });
    if (!m_Inbox.PostAll(std::move(calls), fmt::format("the message {}", id))) return false;
    SetCarry(object, carry);
    return true;
}

void HostCallPoster::Clear() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A half kept past this point would be joined to, or sent ahead of, the next call to its
    // object.
    m_Carry.clear();
}

}  // namespace Zephron::Jni
