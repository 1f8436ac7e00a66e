/*
 * Queues a whole message as separate host calls to the bridge object.
 */
#include "bridge/TransportCalls.h"

void PostWholeMessage(Engine::HostInbox& inbox, std::int32_t id, std::string_view param) {
    ForEachTransportCall<char>(id, param, [&](std::string_view method, const std::string_view* text) {
        Engine::HostCall call{CommunicationManager::OBJECT_NAME, std::string(method), std::nullopt};
        // Copied because the ID's text lives only during ForEachTransportCall.
        if (text) call.argument = std::string(*text);
        inbox.Post(std::move(call));
    });
}
