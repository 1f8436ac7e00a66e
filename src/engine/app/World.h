#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/HostInbox.h"

namespace Engine {

struct QueuedInput;
struct FrameIntake;

// One viewer: everything the engine and the viewer's own classes keep between calls
// belongs to a world, which a host creates and destroys. Nothing is process-wide, so
// several viewers live in one process side by side and step independently.
//
// The engine's static interfaces (Time, Input, SceneManager, ...) and the viewer's
// static members (events, single instances, flags) reach the world that is current
// on the calling thread: the one whose frame is running, or the one a Scope names.
//
// The frame loop. One thread runs everything; a frame is, in this order:
//  1. input: the frame's touches, pointer and keys are set; host calls that arrived
//     since the last frame are delivered one after another;
//  2. a pending scene load is carried out (old scene destroyed, new one built);
//  3. the start callback of every enabled, active component not started yet;
//  4. the update of every enabled, active component, in creation order;
//  5. the touch-gesture recogniser turns touches into notifications;
//  6. routines waiting for the next frame or for seconds resume;
//  7. the late update of every enabled, active component;
//  8. render (when a render routine is set);
//  9. routines waiting for the end of the frame resume;
// 10. time advances.
// Destruction asked for during a step is carried out at the end of that step.
class World {
public:
    World();
    // Unloads the scene, ends every routine and frees every part, with this world current.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world current on this thread; throws std::logic_error when there is none.
    static World& Current() {
        if (!t_Current) NoneIsCurrent();
        return *t_Current;
    }
    static World* CurrentOrNone() { return t_Current; }

    // Makes a world current on this thread while it lives; the previous one after.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* m_Previous;
    };

    // Ends what runs frames, with this world current: the loaded scene (and a pending
    // load), every routine, the clock, input, the gesture recogniser, the render routine
    // and the calls waiting in the inbox. The viewer's own values stay (a host whose
    // viewer lives for the process takes its view down and up again).
    void Unload();

    // Runs one frame whose unscaled length is dt seconds, with this world current.
    void Step(float dt);
    // Runs frames of dt until the given number have run.
    void Run(int frames, float dt);

    // Host calls wait here (from any thread) until the next frame delivers them.
    HostInbox& Inbox() { return m_Inbox; }
    // Raw touches, keys and pointer moves wait here (from any thread) for the next frame.
    QueuedInput& InputQueue() { return *m_InputQueue; }
    void SetRenderHook(std::function<void()> render) { m_Render = std::move(render); }
    // Hears, at step 1 of every frame, what the frame takes: its step, the host calls
    // it is about to deliver and the input it applies (a session recorder listens here).
    using IntakeWatcher = std::function<void(const FrameIntake&)>;
    void SetIntakeWatcher(IntakeWatcher watcher) { m_IntakeWatcher = std::move(watcher); }
    bool InFrame() const { return m_InFrame; }

    // Engine objects made while this world was current and not yet freed.
    std::size_t LiveObjects() const { return m_ObjectCount->load(std::memory_order_relaxed); }
    // The counter objects made in this world count themselves in (it outlives the world).
    const std::shared_ptr<std::atomic<std::size_t>>& ObjectCounter() const { return m_ObjectCount; }

    // A part of this world's state of type T (engine internals keep theirs this way),
    // made on first use and freed with the world.
    template <class T>
    T& Part() {
        return Slot<T>(PartIndex<T>(), [] { return std::make_unique<Held<T>>(); });
    }

    // The value of slot `index`, made by `make` (which returns a unique_ptr<Held<T>>) on first use.
    template <class T, class Make>
    T& Slot(std::size_t index, Make&& make) {
        if (index < m_Slots.size() && m_Slots[index]) return static_cast<Held<T>*>(m_Slots[index].get())->value;
        return MakeSlot<T>(index, std::forward<Make>(make));
    }

    // A slot number for a kind of per-world value: given out once per kind, at start-up.
    static std::size_t NewSlotIndex() {
        static std::atomic<std::size_t> next{0};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    struct HeldBase {
        virtual ~HeldBase() = default;
    };
    template <class T>
    struct Held : HeldBase {
        template <class... A>
        explicit Held(A&&... args) : value(std::forward<A>(args)...) {}
        T value;
    };

private:
    [[noreturn]] static void NoneIsCurrent();
    static inline thread_local World* t_Current = nullptr;

    template <class T>
    static std::size_t PartIndex() {
        static const std::size_t index = NewSlotIndex();
        return index;
    }
    template <class T, class Make>
    T& MakeSlot(std::size_t index, Make&& make) {
        std::unique_ptr<HeldBase> made = make();
        HeldBase* raw = made.get();
        Adopt(index, std::move(made));
        return static_cast<Held<T>*>(raw)->value;
    }
    void Adopt(std::size_t index, std::unique_ptr<HeldBase> made);

    std::vector<std::unique_ptr<HeldBase>> m_Slots;  // by slot number
    std::vector<std::size_t> m_MadeOrder;  // slot numbers in the order they were made
    HostInbox m_Inbox;
    std::unique_ptr<QueuedInput> m_InputQueue;
    std::function<void()> m_Render;
    IntakeWatcher m_IntakeWatcher;
    std::unique_ptr<FrameIntake> m_Intake;  // reused from frame to frame while watched
    std::shared_ptr<std::atomic<std::size_t>> m_ObjectCount;
    bool m_InFrame = false;
};

// A value of which every world has its own: a static member or global declared as
// PerWorld<T> reads and writes the current world's T. Each world's T starts as a copy
// of the initial value given here (or as T{}).
//     static inline Engine::PerWorld<bool> FIRST_START{true};
//     if (FIRST_START) FIRST_START = false;
template <class T>
class PerWorld {
public:
    PerWorld() : m_Index(World::NewSlotIndex()), m_Make([] { return std::make_unique<World::Held<T>>(); }) {}
    template <class U>
        requires std::is_constructible_v<T, const U&>
    PerWorld(U initial)
        : m_Index(World::NewSlotIndex()),
          m_Make([initial = std::move(initial)] { return std::make_unique<World::Held<T>>(initial); }) {}
    PerWorld(const PerWorld&) = delete;
    PerWorld& operator=(const PerWorld&) = delete;

    // The current world's value.
    T& Get() const { return World::Current().Slot<T>(m_Index, m_Make); }
    // The value of a given world.
    T& In(World& world) const { return world.Slot<T>(m_Index, m_Make); }

    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    operator T&() const { return Get(); }
    template <class U>
        requires std::is_assignable_v<T&, U&&>
    PerWorld& operator=(U&& value) {
        Get() = std::forward<U>(value);
        return *this;
    }

private:
    std::size_t m_Index;
    std::function<std::unique_ptr<World::HeldBase>()> m_Make;
};

}  // namespace Engine
