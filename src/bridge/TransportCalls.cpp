/*
 * Turns host messages into calls marked with their part of the message and posts them to the
 * inbox. The whole-message functions collect the calls that ForEachTransportCall makes and hand
 * them over in one PostAll, while PostHostCall posts a single call.
 */
#include "bridge/TransportCalls.h"

#include <fmt/format.h>

Engine::MessagePart TransportPart(std::string_view method) {
    if (method == CommunicationManager::START_RECEIVE_NATIVE_CALL) return Engine::MessagePart::Opens;
    if (method == CommunicationManager::RECEIVE_NATIVE_CALL_DATA) return Engine::MessagePart::Continues;
    if (method == CommunicationManager::END_RECEIVE_NATIVE_CALL) return Engine::MessagePart::Closes;
    return Engine::MessagePart::None;
}

Engine::HostCall TransportCall(std::string_view method, std::optional<std::string> text) {
    return Engine::HostCall{CommunicationManager::OBJECT_NAME, std::string(method), std::move(text), TransportPart(method)};
}

bool PostHostCall(Engine::HostInbox& inbox, Engine::HostCall call) {
    // The part is worked out from the method here, whatever the caller put in `call.part`.
    call.part = TransportPart(call.method);
    return inbox.Post(std::move(call));
}

bool PostWholeMessage(Engine::HostInbox& inbox, std::int32_t id, std::string_view param) {
    std::vector<Engine::HostCall> calls;
    calls.reserve(3);
    ForEachTransportCall<char>(id, param, [&](std::string_view method, const std::string_view* text) {
        calls.push_back(TransportCall(method, text ? std::optional<std::string>(*text) : std::nullopt));
    });
    return inbox.PostAll(std::move(calls), fmt::format("the message {}", id));
}

bool PostWholeMessageTaking(Engine::HostInbox& inbox, std::int32_t id, std::string param) {
    std::vector<Engine::HostCall> calls;
    calls.reserve(3);
    ForEachTransportCall<char>(id, std::string_view(param), [&](std::string_view method, const std::string_view* text) {
        std::optional<std::string> argument;
        // `text` views `param`, so neither may be read after this move; that holds because the end
        // call, the only one left, carries no text.
        if (method == CommunicationManager::RECEIVE_NATIVE_CALL_DATA) argument = std::move(param);
        else if (text) argument = std::string(*text);
        calls.push_back(TransportCall(method, std::move(argument)));
    });
    return inbox.PostAll(std::move(calls), fmt::format("the message {}", id));
}
