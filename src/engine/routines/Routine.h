#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/routines/Coroutine.h"

namespace Engine {

class Component;
struct RoutineRun;

// Waits a routine can suspend on.
struct EndOfFrame {};      // resumes after the frame is rendered (this frame, or the next if already past)
struct NextFrame {};       // resumes in the next frame, after the gesture step
struct Seconds {           // resumes once this much scaled frame time has passed
    float value = 0.0f;
};

// A frame routine: a coroutine owned by a component that runs across frames.
// `co_await` another Routine runs it nested and resumes when it ends.
class Routine {
public:
    struct promise_type {
        RoutineRun* run = nullptr;
        coro::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            int kind;
            float seconds;
            bool await_ready() noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type> h);
            void await_resume() noexcept {}
        };
        WaitAwaiter await_transform(EndOfFrame) { return {0, 0.0f}; }
        WaitAwaiter await_transform(NextFrame) { return {1, 0.0f}; }
        WaitAwaiter await_transform(Seconds s) { return {2, s.value}; }
        Routine&& await_transform(Routine&& nested) { return std::move(nested); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle GetHandle() const { return m_Handle; }

    // Awaiting a nested routine.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept {
        m_Handle.promise().run = parent.promise().run;
        m_Handle.promise().continuation = parent;
        return m_Handle;
    }
    void await_resume() {
        if (m_Handle && m_Handle.promise().error) std::rethrow_exception(m_Handle.promise().error);
    }

private:
    void Destroy() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

// Identifies one run of a routine; stays harmless after the run has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

// Runs and resumes routines.
class RoutineScheduler {
public:
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    static std::size_t RunningCount();

    // Frame steps: resume the routines waiting for the next frame or for seconds,
    // then (later in the frame) those waiting for the end of the frame.
    static void ResumeFrameWaits();
    static void ResumeEndOfFrameWaits();
    // True while any routine's code is running.
    static bool AnyExecuting();
    // Drops every run (a viewer whose scene is unloaded).
    static void Clear();
};

}  // namespace Engine
