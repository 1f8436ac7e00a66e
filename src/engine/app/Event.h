#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Identifies the operation of a subscription (a member or free function pointer) by
// its bytes, so the same receiver and operation can be found again to unsubscribe.
using OperationKey = std::array<unsigned char, 2 * sizeof(void*)>;
template <class P>
OperationKey KeyOfOperation(P pointer) {
    static_assert(sizeof(P) <= sizeof(OperationKey), "operation pointer too large");
    OperationKey key{};
    std::memcpy(key.data(), &pointer, sizeof(P));
    return key;
}

// A multicast list of handlers. Handlers are called in subscription order on a
// snapshot taken when the raise begins, so subscribing or unsubscribing during a
// raise affects only later raises. An exception thrown by a handler ends the raise
// and propagates to the raiser. Unsubscribing removes the latest subscription of the
// same receiver and operation; raising with no handlers does nothing.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    // A member operation of a receiver.
    template <class T>
    void Subscribe(T* receiver, void (T::*operation)(Args...)) {
        Add(receiver, KeyOf(operation), [receiver, operation](Args... args) {
            (receiver->*operation)(std::forward<Args>(args)...);
        });
    }
    template <class T>
    void Unsubscribe(T* receiver, void (T::*operation)(Args...)) {
        Remove(receiver, KeyOf(operation));
    }

    // A free or static function.
    void Subscribe(void (*function)(Args...)) {
        Add(nullptr, KeyOf(function), [function](Args... args) { function(std::forward<Args>(args)...); });
    }
    void Unsubscribe(void (*function)(Args...)) { Remove(nullptr, KeyOf(function)); }

    // Any callable, identified by its receiver alone.
    void Subscribe(const void* receiver, Function function) { Add(receiver, Key{}, std::move(function)); }
    void Unsubscribe(const void* receiver) { Remove(receiver, Key{}); }

    void Raise(Args... args) const {
        if (!m_Entries) return;
        // The list is replaced whole on every change, so holding it is the snapshot.
        const std::shared_ptr<const std::vector<Entry>> snapshot = m_Entries;
        for (const Entry& e : *snapshot) (*e.function)(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    void Clear() { m_Entries.reset(); }
    std::size_t Count() const { return m_Entries ? m_Entries->size() : 0; }
    bool Empty() const { return Count() == 0; }

private:
    using Key = OperationKey;
    struct Entry {
        const void* receiver;
        Key key;
        std::shared_ptr<const Function> function;
    };

    template <class P>
    static Key KeyOf(P pointer) { return KeyOfOperation(pointer); }

    void Add(const void* receiver, const Key& key, Function function) {
        auto next = m_Entries ? std::make_shared<std::vector<Entry>>(*m_Entries) : std::make_shared<std::vector<Entry>>();
        next->push_back({receiver, key, std::make_shared<const Function>(std::move(function))});
        m_Entries = std::move(next);
    }
    void Remove(const void* receiver, const Key& key) {
        if (!m_Entries) return;
        for (auto it = m_Entries->rbegin(); it != m_Entries->rend(); ++it) {
            if (it->receiver == receiver && it->key == key) {
                auto next = std::make_shared<std::vector<Entry>>(*m_Entries);
                next->erase(next->begin() + (std::distance(it, m_Entries->rend()) - 1));
                m_Entries = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Entry>> m_Entries;
};

}  // namespace Engine
