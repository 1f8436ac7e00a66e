/*
 * Assembles host messages from separate calls and passes them to the dispatcher. A start call sets
 * the ID and clears the buffer, data calls append to it, and the end call dispatches both.
 * In-process messages fill the same two fields and take the same last step, so they replace any
 * message still being assembled.
 */
#include "bridge/CommunicationManager.h"

#include <fmt/format.h>

#include "bridge/ARAPI.h"
#include "bridge/NumberText.h"
#include "bridge/SendFunctionManager.h"
#include "engine/app/Log.h"

void CommunicationManager::OnCreated() { m_Instance->Set(this); }

void CommunicationManager::StartReceiveNativeCall(std::string_view enumNumber) {
    if (!NumberText::TryParseInt(enumNumber, m_CalledEnum)) {
        // Clears the previous ID, so that a later end call cannot dispatch under it.
        m_CalledEnum = 0;
        throw InvalidArgumentError(fmt::format("Invalid enum passed to AR Scanner: {}", Engine::Log::Excerpt(enumNumber)), "enumNumber");
    }
    if (m_MessageBuilder) m_MessageBuilder->clear();  // keeps its capacity for the next message
    else m_MessageBuilder.emplace();
}

void CommunicationManager::ReceiveNativeCallData(std::string_view data) {
    // Data without an earlier start call creates the buffer. Chunks join directly: "Liver:FF" and
    // "0000" become "Liver:FF0000".
    if (m_MessageBuilder) m_MessageBuilder->append(data);
    else m_MessageBuilder.emplace(data);
}

void CommunicationManager::EndReceiveNativeCall() {
    // Stands in when an end call arrives before any buffer exists.
    static const std::string empty;
    ARAPI::HandleNativeCall(m_CalledEnum, m_MessageBuilder ? *m_MessageBuilder : empty);
}

void CommunicationManager::ReceiveInternalCall(std::int32_t enumNumber, const std::string& param) {
    m_CalledEnum = enumNumber;
    m_MessageBuilder = param;
    EndReceiveNativeCall();
}

void CommunicationManager::SendMessageToAR(std::int32_t enumNumber, const std::string& param) {
    if (CommunicationManager* instance = Instance()) instance->ReceiveInternalCall(enumNumber, param);
}

void CommunicationManager::CallNativeFunction(const std::vector<std::string>& parameters, std::int32_t enumFunction) {
    // Zero passes; only negative IDs are stopped.
    if (enumFunction < 0) {
        Engine::Log::Error(fmt::format("Enum not setup properly: {}", enumFunction));
        return;
    }
    SendFunctionManager::HandleOutgoingMessage(parameters, enumFunction);
}

bool CommunicationManager::OnHostCall(std::string_view method, const std::string* argument) {
    // A null argument is read as empty text, so the calls below need no null check.
    const std::string_view text = argument ? std::string_view(*argument) : std::string_view();
    if (method == START_RECEIVE_NATIVE_CALL) {
        StartReceiveNativeCall(text);
        return true;
    }
    if (method == RECEIVE_NATIVE_CALL_DATA) {
        ReceiveNativeCallData(text);
        return true;
    }
    if (method == END_RECEIVE_NATIVE_CALL) {
        EndReceiveNativeCall();
        return true;
    }
    return false;
}

bool CommunicationManager::DeliverHostCall(std::string_view method, const std::string* argument) noexcept {
    // Worked out before the call, so a known method still returns true when its handling throws.
    const bool known = method == START_RECEIVE_NATIVE_CALL || method == RECEIVE_NATIVE_CALL_DATA ||
                       method == END_RECEIVE_NATIVE_CALL;
    try {
        OnHostCall(method, argument);
    } catch (const std::exception& e) {
        // Logging may itself throw, and an exception leaving a noexcept function would end the
        // program, so a second failure is dropped.
        try {
            Engine::Log::Error(e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            Engine::Log::Error("unknown failure in a host call");
        } catch (...) {
        }
    }
    return known;
}
