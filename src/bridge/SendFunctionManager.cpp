/*
 * Performs the last step of an outbound message: joins the parameters, logs the call and passes it
 * to the current HostLink. Failures of the host call end here as log entries, so senders get no
 * sign of them.
 */
#include "bridge/SendFunctionManager.h"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "bridge/HostLink.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"

std::optional<std::string> SendFunctionManager::JoinParameters(const std::vector<std::string>& parameters) {
    // Absent differs from empty: no parameters select the ID-only host call, while a single empty
    // parameter joins to "" and selects the two-argument one.
    if (parameters.empty()) return std::nullopt;
    // Counts one separator per parameter, including the trailing one: "1" and "22" reserve 2 + 3 =
    // 5 characters for "1;22;", which ends as "1;22".
    std::size_t length = parameters.size();
    for (const std::string& p : parameters) length += p.size();
    std::string joined;
    joined.reserve(length);
    for (const std::string& p : parameters) {
        joined += p;
        joined += ';';
    }
    joined.pop_back();  // the separator after the last parameter
    return joined;
}

void SendFunctionManager::HandleOutgoingMessage(const std::vector<std::string>& parameters, std::int32_t enumNumber) {
    CallNativeMethod(enumNumber, JoinParameters(parameters));
}

void SendFunctionManager::CallNativeMethod(std::int32_t enumNumber, const std::optional<std::string>& param) {
    Engine::Log::Info(fmt::format("Calling native function: {}\n{}", enumNumber, param ? *param : std::string()));
    if (Engine::Application::IsAuthoring()) return;
    try {
        HostLink* link = HostLink::Current();
        // Thrown inside the try so that a missing link is logged like a failed call.
        if (!link) throw std::runtime_error("no host application is attached");
        if (param) link->ArDataRequest(enumNumber, *param);
        else link->ArDataRequest(enumNumber);
    } catch (const std::exception& e) {
        Engine::Log::Error(fmt::format("Android communication exception: {}", e.what()));
    } catch (...) {
        Engine::Log::Error("Android communication exception: unknown failure");
    }
}
