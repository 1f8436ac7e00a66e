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

std::string HostInbox::FullLine(std::size_t adding, std::string_view what) const {
    return fmt::format("The host call inbox is full ({} bytes wait for the next frame, {} more would pass the "
                       "bound of {}): {} is refused",
                       m_Bytes, adding, m_Limit, what);
}

bool HostInbox::PostLocked(std::span<HostCall> batch, std::string_view what, std::string& fullLine) {
    if (batch.empty()) return true;
    // The objects whose state this batch changes: whether their message under way lost a call.
    std::vector<std::pair<std::string_view, bool>> changed;
    const auto broken = [&](std::string_view object) {
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            if (it->first == object) return it->second;
        return m_Broken.find(object) != m_Broken.end();
    };
    const auto commit = [&] {
        for (const auto& [object, lost] : changed) {
            if (lost) m_Broken.emplace(object);
            else if (auto it = m_Broken.find(object); it != m_Broken.end()) m_Broken.erase(it);
        }
    };

    // The message rule: calls that continue or close a message that lost a call are left out.
    std::vector<bool> kept(batch.size(), true);
    std::size_t size = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const HostCall& call = batch[i];
        switch (call.part) {
            case MessagePart::Opens: changed.emplace_back(call.object, false); break;
            case MessagePart::Continues: kept[i] = !broken(call.object); break;
            case MessagePart::Closes:
                if (broken(call.object)) {
                    kept[i] = false;
                    changed.emplace_back(call.object, false);
                }
                break;
            case MessagePart::None: break;
        }
        if (kept[i]) size += SizeOf(call);
    }
    if (size == 0) {  // nothing left to post
        commit();
        return false;
    }
    const bool lastKept = kept.back();

    if (size <= m_Limit && m_Bytes <= m_Limit - size) {
        commit();  // before the calls move: `changed` looks into their names
        m_Bytes += size;
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (kept[i]) m_Calls.push_back(std::move(batch[i]));
        return lastKept;
    }

    // Refused: a message whose opening or continuing call is refused lost a call.
    bool lostMessage = false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!kept[i]) continue;
        const HostCall& call = batch[i];
        if (call.part == MessagePart::Opens || call.part == MessagePart::Continues) changed.emplace_back(call.object, true);
        else if (call.part == MessagePart::Closes) changed.emplace_back(call.object, false);
    }
    const HostCall* first = nullptr;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!kept[i]) continue;
        if (!first) first = &batch[i];
        if (broken(batch[i].object)) lostMessage = true;
    }
    fullLine = FullLine(size, what.empty() ? fmt::format("the call {} on {}", Log::Excerpt(first->method),
                                                         Log::Excerpt(first->object))
                                           : std::string(what));
    if (lostMessage) fullLine += ", and the rest of its message with it";
    commit();
    return false;
}

bool HostInbox::Post(HostCall call) {
    std::string fullLine;
    bool posted;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        posted = PostLocked(std::span<HostCall>(&call, 1), {}, fullLine);
    }
    if (!fullLine.empty()) LogError(std::move(fullLine));
    return posted;
}

bool HostInbox::PostAll(std::vector<HostCall> calls, std::string_view what) {
    std::string fullLine;
    bool posted;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        posted = PostLocked(calls, what, fullLine);
    }
    if (!fullLine.empty()) LogError(std::move(fullLine));
    return posted;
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
    // Calls already waiting stay even if they exceed a lowered limit; new ones are refused until
    // the queue is taken.
    m_Limit = bytes;
}

std::size_t HostInbox::Limit() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Limit;
}

void HostInbox::Clear() {
    TakeAll();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Broken.clear();
}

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
        // Each component is offered the call, and the error appears only when none takes it. An
        // exception ends the loop, so later components miss this call, but DeliverAll goes on to
        // the next.
        bool handled = false;
        // Components may be added while a call runs: walk by index.
        for (std::size_t i = 0; i < target->Components().size(); ++i) {
            Component* c = target->Components()[i].get();
            // Null tells the component that no argument came, as distinct from an empty one.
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
