#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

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
        if (m_Entries.empty()) return;
        const std::vector<Entry> snapshot = m_Entries;
        for (const Entry& e : snapshot) (*e.function)(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    void Clear() { m_Entries.clear(); }
    std::size_t Count() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* receiver;
        Key key;
        std::shared_ptr<const Function> function;
    };

    template <class P>
    static Key KeyOf(P pointer) {
        static_assert(sizeof(P) <= sizeof(Key), "operation pointer too large");
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof(P));
        return key;
    }

    void Add(const void* receiver, const Key& key, Function function) {
        m_Entries.push_back({receiver, key, std::make_shared<const Function>(std::move(function))});
    }
    void Remove(const void* receiver, const Key& key) {
        for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it) {
            if (it->receiver == receiver && it->key == key) {
                m_Entries.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Entry> m_Entries;
};

}  // namespace Engine
