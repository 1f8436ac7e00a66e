#pragma once
#include <atomic>
#include <cstddef>
#include <memory>

#include "engine/app/World.h"

namespace Engine {

// Base of everything a weak handle can point to (scene objects and components).
class Object {
public:
    Object() : m_Cell(std::make_shared<Object*>(this)) {
        if (World* world = World::CurrentOrNone()) {
            m_Counter = world->ObjectCounter();
            m_Counter->fetch_add(1, std::memory_order_relaxed);
        }
    }
    virtual ~Object() {
        *m_Cell = nullptr;
        if (m_Counter) m_Counter->fetch_sub(1, std::memory_order_relaxed);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Object*>& AliveCell() const { return m_Cell; }
    // How many objects made in the current world exist now (a leak shows as growth).
    static std::size_t LiveCount() { return World::Current().LiveObjects(); }

private:
    std::shared_ptr<Object*> m_Cell;  // points at this while alive, at nothing after
    std::shared_ptr<std::atomic<std::size_t>> m_Counter;  // the live count of the world it was made in
};

// A weak handle: reads as none once its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Cell(target ? target->AliveCell() : nullptr), m_Target(target) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return (m_Cell && *m_Cell) ? m_Target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        m_Cell.reset();
        m_Target = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<Object*> m_Cell;
    T* m_Target = nullptr;
};

}  // namespace Engine
