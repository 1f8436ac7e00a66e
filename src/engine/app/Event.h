#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/Object.h"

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

// A subscription that ends when this object goes (or on Cancel), so an owner that
// forgets to unsubscribe can never be called after it is gone. Move-only; an empty
// one does nothing. Outliving its event is harmless.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept { Take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Cancel();
            Take(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    // Unsubscribes now; later calls do nothing.
    void Cancel() {
        if (std::shared_ptr<void> list = m_List.lock()) m_Remove(list.get(), m_Id);
        m_List.reset();
        m_Remove = nullptr;
    }
    // Whether it still names a subscription of an event that exists.
    bool Active() const { return m_Remove && !m_List.expired(); }

private:
    template <class...>
    friend class Event;
    using Remover = void (*)(void* list, std::uint64_t id);
    Subscription(std::weak_ptr<void> list, Remover remove, std::uint64_t id)
        : m_List(std::move(list)), m_Remove(remove), m_Id(id) {}
    void Take(Subscription& other) {
        m_List = std::move(other.m_List);
        m_Remove = other.m_Remove;
        m_Id = other.m_Id;
        other.m_List.reset();
        other.m_Remove = nullptr;
    }

    std::weak_ptr<void> m_List;
    Remover m_Remove = nullptr;
    std::uint64_t m_Id = 0;
};

// Several scoped subscriptions kept together, e.g. as a component's member:
//     m_Subscriptions += ARAPI::OnLayerSelectEvent.SubscribeScoped(this, &Me::OnLayer);
class Subscriptions {
public:
    Subscriptions& operator+=(Subscription subscription) {
        m_Items.push_back(std::move(subscription));
        return *this;
    }
    // Ends them all now.
    void Clear() { m_Items.clear(); }
    std::size_t Count() const { return m_Items.size(); }

private:
    std::vector<Subscription> m_Items;
};

// Every event of a world, so the subscriptions of all of them can be counted (to see
// that they come back to where they were after a reset or a scene load). An event
// belongs to the world current when it is made; one made with none is not counted.
class EventRegistry {
public:
    // Subscriptions with a live receiver, in all events of the current world.
    static std::size_t Subscriptions() {
        Registry& r = World::Current().Part<Registry>();
        std::lock_guard<std::mutex> lock(r.mutex);
        std::size_t total = 0;
        std::erase_if(r.events, [&](const Registered& e) {
            const std::shared_ptr<const void> list = e.list.lock();
            if (!list) return true;
            total += e.count(list.get());
            return false;
        });
        return total;
    }

private:
    template <class...>
    friend class Event;
    using Counter = std::size_t (*)(const void* list);
    struct Registered {
        std::weak_ptr<const void> list;
        Counter count;
    };
    struct Registry {
        std::mutex mutex;
        std::vector<Registered> events;
    };
    static void Add(std::weak_ptr<const void> list, Counter count) {
        World* world = World::CurrentOrNone();
        if (!world) return;
        Registry& r = world->Part<Registry>();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Now and then drop the events that are gone, so the list stays as long as the living ones.
        const std::size_t n = r.events.size();
        if (n >= 64 && (n & (n - 1)) == 0)
            std::erase_if(r.events, [](const Registered& e) { return e.list.expired(); });
        r.events.push_back({std::move(list), count});
    }
};

// The one event type of the engine and the viewer: a list of handlers raised together.
//
//     Event<int> Changed;
//     Changed.Subscribe(this, &Panel::OnChanged);    // a member operation
//     Changed.Subscribe(this, [this](int v) { ... }); // any callable, owned by `this`
//     Changed.Subscribe(&FreeFunction);               // a free function
//     Changed.Raise(3);
//     Changed.Unsubscribe(this, &Panel::OnChanged);   // or Unsubscribe(this) for the callable
//     m_Sub = Changed.SubscribeScoped(this, &Panel::OnChanged);  // ends with m_Sub
//
// The rules:
// - Handlers run in subscription order; the same one subscribed twice runs twice.
// - A raise works on the list as it was when the raise began: subscribing or
//   unsubscribing during a raise affects only later raises.
// - Unsubscribe removes the latest subscription of that receiver and operation (for a
//   callable: of that receiver); one that is not there changes nothing.
// - A receiver that is an engine Object (a component, a scene object) is never called
//   once it is destroyed; its subscriptions are dropped then, so components need no
//   unsubscribe for safety. Other receivers must unsubscribe, or use SubscribeScoped.
// - Raise: an exception thrown by a handler ends the raise and propagates to the
//   raiser. RaiseLogged: it is logged and the remaining handlers still run.
// - Raising with no handlers does nothing, and a raise never allocates.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() : m_List(std::make_shared<List>()) { EventRegistry::Add(m_List, &Event::CountIn); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A member operation of a receiver.
    template <class R, class T>
    void Subscribe(R* receiver, void (T::*operation)(Args...)) {
        Add(receiver, KeyOfOperation(operation), MemberCall(static_cast<T*>(receiver), operation));
    }
    template <class R, class T>
    void Unsubscribe(R* receiver, void (T::*operation)(Args...)) {
        Remove(static_cast<const void*>(receiver), KeyOfOperation(operation));
    }

    // A free or static function.
    void Subscribe(void (*function)(Args...)) {
        if (function) Add<void>(nullptr, KeyOfOperation(function), FreeCall(function));
    }
    void Unsubscribe(void (*function)(Args...)) { Remove(nullptr, KeyOfOperation(function)); }

    // Any callable, identified by its receiver alone (nullptr: by nothing, for good).
    template <class R>
    void Subscribe(R* receiver, Function function) {
        if (function) Add(receiver, Key{}, std::move(function));
    }
    void Subscribe(std::nullptr_t, Function function) {
        if (function) Add<void>(nullptr, Key{}, std::move(function));
    }
    void Unsubscribe(const void* receiver) { Remove(receiver, Key{}); }

    // Removes every subscription of the receiver.
    void UnsubscribeAll(const void* receiver) {
        Replace([&](const Entry& e) { return e.receiver == receiver; });
    }

    // The same subscriptions, ended when the returned object goes.
    template <class R, class T>
    [[nodiscard]] Subscription SubscribeScoped(R* receiver, void (T::*operation)(Args...)) {
        return Scoped(Add(receiver, KeyOfOperation(operation), MemberCall(static_cast<T*>(receiver), operation)));
    }
    template <class R>
    [[nodiscard]] Subscription SubscribeScoped(R* receiver, Function function) {
        return function ? Scoped(Add(receiver, Key{}, std::move(function))) : Subscription{};
    }
    [[nodiscard]] Subscription SubscribeScoped(Function function) {
        return function ? Scoped(Add<void>(nullptr, Key{}, std::move(function))) : Subscription{};
    }

    // Calls every handler; the first exception ends the raise and propagates.
    void Raise(Args... args) const { RaiseEach<false>(args...); }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    // Calls every handler; an exception is logged and the remaining handlers still run.
    void RaiseLogged(Args... args) const { RaiseEach<true>(args...); }

    void Clear() { m_List->entries.reset(); }
    // Subscriptions whose receivers are still alive.
    std::size_t Count() const {
        std::size_t n = 0;
        if (m_List->entries)
            for (const Entry& e : *m_List->entries) n += e.Alive() ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    using Key = OperationKey;
    struct Entry {
        const void* receiver;
        std::shared_ptr<Object*> cell;  // set when the receiver is an engine Object
        Key key;
        std::uint64_t id;
        std::shared_ptr<const Function> function;
        bool Alive() const { return !cell || *cell != nullptr; }
    };
    using Snapshot = std::shared_ptr<const std::vector<Entry>>;
    // Shared with scoped subscriptions, which hold it weakly.
    struct List {
        Snapshot entries;
        std::uint64_t nextId = 1;
    };

    // The one raise loop: over the list as it was when the raise began, skipping (and
    // afterwards dropping) the entries whose receivers are gone.
    template <bool Logged>
    void RaiseEach(Args&... args) const {
        const Snapshot snapshot = m_List->entries;  // the list is replaced whole on change
        if (!snapshot) return;
        bool dead = false;
        for (const Entry& e : *snapshot) {
            if (!e.Alive()) {
                dead = true;
                continue;
            }
            if constexpr (Logged) {
                try {
                    (*e.function)(args...);
                } catch (const std::exception& ex) {
                    Log::Exception(ex.what());
                } catch (...) {
                    Log::Exception("unknown exception in an event handler");
                }
            } else {
                (*e.function)(args...);
            }
        }
        if (dead) DropDead();
    }

    template <class T>
    static Function MemberCall(T* receiver, void (T::*operation)(Args...)) {
        return [receiver, operation](Args... args) { (receiver->*operation)(std::forward<Args>(args)...); };
    }
    static Function FreeCall(void (*function)(Args...)) {
        return [function](Args... args) { function(std::forward<Args>(args)...); };
    }

    template <class R>
    std::uint64_t Add(R* receiver, const Key& key, Function function) {
        std::shared_ptr<Object*> cell;
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<R>>) {
            if (receiver) cell = receiver->AliveCell();
        }
        const std::uint64_t id = m_List->nextId++;
        Entry entry{static_cast<const void*>(receiver), std::move(cell), key, id,
                    std::make_shared<const Function>(std::move(function))};
        if (std::vector<Entry>* own = Unshared(*m_List)) {
            std::erase_if(*own, [](const Entry& e) { return !e.Alive(); });
            own->push_back(std::move(entry));
            return id;
        }
        auto next = std::make_shared<std::vector<Entry>>();
        if (m_List->entries) {
            next->reserve(m_List->entries->size() + 1);
            for (const Entry& e : *m_List->entries)
                if (e.Alive()) next->push_back(e);
        }
        next->push_back(std::move(entry));
        m_List->entries = std::move(next);
        return id;
    }

    void Remove(const void* receiver, const Key& key) {
        if (!m_List->entries) return;
        const std::vector<Entry>& entries = *m_List->entries;
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].receiver == receiver && entries[i].key == key) {
                const std::uint64_t id = entries[i].id;
                Replace([id](const Entry& e) { return e.id == id; });
                return;
            }
        }
    }

    static void RemoveById(void* list, std::uint64_t id) {
        ReplaceIn(*static_cast<List*>(list), [id](const Entry& e) { return e.id == id; });
    }

    // Swaps in a copy of the list without the matching and the dead entries.
    template <class Match>
    void Replace(Match match) { ReplaceIn(*m_List, match); }
    template <class Match>
    static void ReplaceIn(List& list, Match match) {
        if (!list.entries) return;
        if (std::vector<Entry>* own = Unshared(list)) {
            std::erase_if(*own, [&](const Entry& e) { return !e.Alive() || match(e); });
            if (own->empty()) list.entries = nullptr;
            return;
        }
        auto next = std::make_shared<std::vector<Entry>>();
        next->reserve(list.entries->size());
        for (const Entry& e : *list.entries)
            if (e.Alive() && !match(e)) next->push_back(e);
        if (next->size() == list.entries->size()) return;
        list.entries = next->empty() ? nullptr : std::move(next);
    }
    // The list itself when nothing but the event holds it (no raise is going through it),
    // to change in place instead of a copy; null otherwise. Lists are made unconst.
    static std::vector<Entry>* Unshared(List& list) {
        if (!list.entries || list.entries.use_count() != 1) return nullptr;
        return const_cast<std::vector<Entry>*>(list.entries.get());
    }
    void DropDead() const {
        ReplaceIn(*m_List, [](const Entry&) { return false; });
    }

    Subscription Scoped(std::uint64_t id) { return Subscription(m_List, &Event::RemoveById, id); }
    static std::size_t CountIn(const void* list) {
        const Snapshot entries = static_cast<const List*>(list)->entries;
        std::size_t n = 0;
        if (entries)
            for (const Entry& e : *entries) n += e.Alive() ? 1 : 0;
        return n;
    }

    std::shared_ptr<List> m_List;
};

// An event of which every world has its own, used as the event itself:
//     static inline Engine::PerWorld<Engine::Event<int>> Changed;
//     Changed.Subscribe(this, &Panel::OnChanged);  // the current world's event
template <class... Args>
class PerWorld<Event<Args...>> {
public:
    using EventType = Event<Args...>;

    PerWorld() : m_Index(World::NewSlotIndex()) {}
    PerWorld(const PerWorld&) = delete;
    PerWorld& operator=(const PerWorld&) = delete;

    EventType& Get() const { return In(World::Current()); }
    EventType& In(World& world) const {
        return world.Slot<EventType>(m_Index, [] { return std::make_unique<World::Held<EventType>>(); });
    }
    EventType* operator->() const { return &Get(); }
    EventType& operator*() const { return Get(); }
    operator EventType&() const { return Get(); }

    template <class... A>
    void Subscribe(A&&... a) const {
        Get().Subscribe(std::forward<A>(a)...);
    }
    template <class... A>
    void Unsubscribe(A&&... a) const {
        Get().Unsubscribe(std::forward<A>(a)...);
    }
    void UnsubscribeAll(const void* receiver) const { Get().UnsubscribeAll(receiver); }
    template <class... A>
    [[nodiscard]] Subscription SubscribeScoped(A&&... a) const {
        return Get().SubscribeScoped(std::forward<A>(a)...);
    }
    void Raise(Args... args) const { Get().Raise(std::forward<Args>(args)...); }
    void operator()(Args... args) const { Get().Raise(std::forward<Args>(args)...); }
    void RaiseLogged(Args... args) const { Get().RaiseLogged(std::forward<Args>(args)...); }
    void Clear() const { Get().Clear(); }
    std::size_t Count() const { return Get().Count(); }
    bool Empty() const { return Get().Empty(); }

private:
    std::size_t m_Index;
};

}  // namespace Engine
