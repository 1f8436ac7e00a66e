#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneInstance.h"

// The wire between the host and the viewer, placed once in each scene. The host
// delivers every message as a start call with the message ID, data calls with
// chunks of the parameter string, and an end call, addressed by method name to the
// scene object named OBJECT_NAME; the end call hands the assembled message to the
// dispatcher. Outbound messages from the senders leave through CallNativeFunction.
class CommunicationManager : public Engine::Component {
public:
    // The name of the scene object that carries the component; the host addresses it by this name.
    static constexpr const char* OBJECT_NAME = "ZephronBridge";

    // The host-call method names.
    static constexpr std::string_view START_RECEIVE_NATIVE_CALL = "StartReceiveNativeCall";
    static constexpr std::string_view RECEIVE_NATIVE_CALL_DATA = "ReceiveNativeCallData";
    static constexpr std::string_view END_RECEIVE_NATIVE_CALL = "EndReceiveNativeCall";

    // A bad argument of a host call; `what()` is the message, ParamName() the argument's name.
    class InvalidArgumentError : public std::invalid_argument {
    public:
        InvalidArgumentError(const std::string& message, std::string paramName)
            : std::invalid_argument(message), m_ParamName(std::move(paramName)) {}
        const std::string& ParamName() const { return m_ParamName; }

    private:
        std::string m_ParamName;
    };

    // The scene's instance: the most recently created one, none once it is destroyed.
    static CommunicationManager* Instance() { return m_Instance->Get(); }

    // ---- Calls from the host ----
    // Reads the message ID and starts an empty parameter string. Text that is not an
    // integer sets the ID to 0, leaves the parameter string as it was and throws
    // InvalidArgumentError.
    void StartReceiveNativeCall(std::string_view enumNumber);
    // Appends a chunk to the parameter string, with no separator.
    void ReceiveNativeCallData(std::string_view data);
    // Dispatches the assembled message; it stays assembled afterwards.
    void EndReceiveNativeCall();

    // ---- In-process entries: a whole message at once ----
    void ReceiveInternalCall(std::int32_t enumNumber, const std::string& param);
    // The same on Instance; nothing happens when the scene has none.
    static void SendMessageToAR(std::int32_t enumNumber, const std::string& param);

    // ---- Outbound ----
    // Joins the parameters and calls the host; a negative ID is an error and sends nothing.
    void CallNativeFunction(const std::vector<std::string>& parameters, std::int32_t enumFunction);

    // The engine's delivery of a host call. Failures propagate to the caller, which
    // logs them at the host-call boundary.
    bool OnHostCall(std::string_view method, const std::string* argument) override;
    // The same host call for callers outside the engine's delivery (tests, native
    // bridges): a failure that escapes is caught and logged as an error with its
    // message. Returns whether the method is one of this component's.
    bool DeliverHostCall(std::string_view method, const std::string* argument) noexcept;

    // The message being assembled (or last assembled).
    std::int32_t CalledEnum() const { return m_CalledEnum; }
    const std::optional<std::string>& MessageBuilder() const { return m_MessageBuilder; }

protected:
    void OnCreated() override;

private:
    static inline Engine::PerWorld<Engine::SceneInstance<CommunicationManager>> m_Instance;

    std::int32_t m_CalledEnum = 0;
    std::optional<std::string> m_MessageBuilder;  // absent until the first start call
};
