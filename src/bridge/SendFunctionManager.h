#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Joins the parameters of an outbound message and calls the host. Keeps no state.
class SendFunctionManager {
public:
    SendFunctionManager() = delete;

    // The parameter string: the parameters joined with ";", absent when there are none.
    static std::optional<std::string> JoinParameters(const std::vector<std::string>& parameters);

    // Joins the parameters and calls the host.
    static void HandleOutgoingMessage(const std::vector<std::string>& parameters, std::int32_t enumNumber);

    // Logs the call, then, unless running without a host, calls the host's
    // arDataRequest: with the parameter string when there is one, else with the ID
    // alone. A failure of the call is logged as an error; the message is then lost.
    static void CallNativeMethod(std::int32_t enumNumber, const std::optional<std::string>& param);
};
