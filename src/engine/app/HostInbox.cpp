#include "engine/app/HostInbox.h"

#include <fmt/format.h>

#include "engine/app/Log.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

void HostInbox::Post(HostCall call) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.push_back(std::move(call));
}

std::size_t HostInbox::Pending() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls.size();
}

void HostInbox::Clear() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.clear();
}

void HostInbox::DeliverAll() {
    std::vector<HostCall> calls;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        calls.swap(m_Calls);
    }
    for (const HostCall& call : calls) {
        Deliver(call);
        if (Scene* scene = SceneManager::Current()) scene->FlushDestroyed();
    }
}

void HostInbox::Deliver(const HostCall& call) {
    SceneObject* target = SceneManager::FindObject(call.object);
    if (!target) {
        Log::Error(fmt::format("Host call {} for an unknown object: {}", call.method, call.object));
        return;
    }
    try {
        bool handled = false;
        // Components may be added while a call runs: walk by index.
        for (std::size_t i = 0; i < target->Components().size(); ++i) {
            Component* c = target->Components()[i].get();
            const std::string* arg = call.argument ? &*call.argument : nullptr;
            if (c->OnHostCall(call.method, arg)) handled = true;
        }
        if (!handled) Log::Error(fmt::format("Host call for an unknown method: {} on {}", call.method, call.object));
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown failure in a host call");
    }
}

}  // namespace Engine
