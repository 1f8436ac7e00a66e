#include "engine/app/HostInbox.h"

#include <fmt/format.h>

#include <optional>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

std::size_t HostInbox::SizeOf(const HostCall& call) {
    return sizeof(HostCall) + call.object.size() + call.method.size() + (call.argument ? call.argument->size() : 0);
}

void HostInbox::LogError(std::string text) const {
    std::optional<World::Scope> owner;
    if (m_Owner && World::CurrentOrNone() != m_Owner) owner.emplace(*m_Owner);
    Log::Error(std::move(text));
}

void HostInbox::LogFull(std::size_t adding, std::string_view what) const {
    LogError(fmt::format("The host call inbox is full ({} bytes wait for the next frame, {} more would pass the "
                           "bound of {}): {} is refused",
                           PendingBytes(), adding, Limit(), what));
}

bool HostInbox::Post(HostCall call) {
    const std::size_t size = SizeOf(call);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (size <= m_Limit && m_Bytes <= m_Limit - size) {
            m_Bytes += size;
            m_Calls.push_back(std::move(call));
            return true;
        }
    }
    LogFull(size, fmt::format("the call {} on {}", Log::Excerpt(call.method), Log::Excerpt(call.object)));
    return false;
}

bool HostInbox::PostAll(std::vector<HostCall> calls, std::string_view what) {
    std::size_t size = 0;
    for (const HostCall& call : calls) size += SizeOf(call);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (size <= m_Limit && m_Bytes <= m_Limit - size) {
            m_Bytes += size;
            for (HostCall& call : calls) m_Calls.push_back(std::move(call));
            return true;
        }
    }
    LogFull(size, what);
    return false;
}

std::size_t HostInbox::Pending() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls.size();
}

std::size_t HostInbox::PendingBytes() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Bytes;
}

void HostInbox::SetLimit(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Limit = bytes;
}

std::size_t HostInbox::Limit() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Limit;
}

void HostInbox::Clear() { TakeAll(); }

std::vector<HostCall> HostInbox::TakeAll() {
    std::vector<HostCall> calls;
    std::lock_guard<std::mutex> lock(m_Mutex);
    calls.swap(m_Calls);
    m_Bytes = 0;
    return calls;
}

void HostInbox::DeliverAll() { DeliverEach(TakeAll()); }

void HostInbox::DeliverEach(const std::vector<HostCall>& calls) {
    for (const HostCall& call : calls) {
        Deliver(call);
        if (Scene* scene = SceneManager::Current()) scene->FlushDestroyed();
    }
}

void HostInbox::Deliver(const HostCall& call) {
    SceneObject* target = SceneManager::FindObject(call.object);
    if (!target) {
        Log::Error(fmt::format("Host call {} for an unknown object: {}", Log::Excerpt(call.method), Log::Excerpt(call.object)));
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
        if (!handled) Log::Error(fmt::format("Host call for an unknown method: {} on {}", Log::Excerpt(call.method),
                                              Log::Excerpt(call.object)));
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown failure in a host call");
    }
}

}  // namespace Engine
