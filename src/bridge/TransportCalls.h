#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/CommunicationManager.h"
#include "engine/app/HostInbox.h"

// One whole host message as the transport's calls to the bridge object, in order: a
// start call with the ID as decimal text, a data call with the parameter string
// (left out when it is empty) and an end call without text. Every sender of whole
// messages (the desktop host, the runner, the JNI poster, tests) goes through this.
//
// `call(method, text)` is called once per call; `text` points to the call's text, or
// is null for the end call. CharT is the text's character type (UTF-16 for JNI).
template <class CharT, class Call>
void ForEachTransportCall(std::int32_t id, std::basic_string_view<CharT> param, Call&& call) {
    const std::string digits = std::to_string(id);
    const std::basic_string<CharT> idText(digits.begin(), digits.end());
    const std::basic_string_view<CharT> idView(idText);
    call(CommunicationManager::START_RECEIVE_NATIVE_CALL, &idView);
    if (!param.empty()) call(CommunicationManager::RECEIVE_NATIVE_CALL_DATA, &param);
    call(CommunicationManager::END_RECEIVE_NATIVE_CALL, static_cast<const std::basic_string_view<CharT>*>(nullptr));
}

// How a transport call belongs to its message: the start call opens it, data calls
// continue it, the end call closes it; any other method stands alone. The inbox
// refuses the rest of a message once one of its calls was refused.
Engine::MessagePart TransportPart(std::string_view method);

// One transport call to the bridge object, marked with its part of the message.
Engine::HostCall TransportCall(std::string_view method, std::optional<std::string> text);

// Posts one call as the host makes it: calls of the transport are marked with their
// part of the message, so that the inbox never delivers a message in part. False
// when the inbox refuses it.
bool PostHostCall(Engine::HostInbox& inbox, Engine::HostCall call);

// Posts a whole message for the bridge object to the inbox, all its calls or (when
// they do not fit) none; it is delivered at the start of the next frame.
bool PostWholeMessage(Engine::HostInbox& inbox, std::int32_t id, std::string_view param);
// The same with a text handed over: the data call takes it as it is, without a copy.
bool PostWholeMessageTaking(Engine::HostInbox& inbox, std::int32_t id, std::string param);
