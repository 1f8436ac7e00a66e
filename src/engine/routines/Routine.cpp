#include "engine/routines/Routine.h"

#include <fmt/format.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/app/World.h"

namespace Engine {

struct RoutineRun {
    std::uint64_t id = 0;
    const Component* owner = nullptr;
    Routine root;
    bool stopped = false;
    int executing = 0;
};

namespace {

struct Wait {
    std::uint64_t run;
    coro::coroutine_handle<> handle;
    int frame;        // frame in which the wait began
    double resumeAt;  // scaled time for a Seconds wait
};

struct State {
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<RoutineRun>> runs;
    std::vector<Wait> frameWaits;      // NextFrame and Seconds, in the order they began
    std::vector<Wait> endOfFrameWaits;
    int executing = 0;
    // Reused between frames, so a frame with many waiting routines allocates nothing.
    std::vector<Wait> due;
};

// The current world's routines.
State& S() { return World::Current().Part<State>(); }

void Finish(RoutineRun* run) { S().runs.erase(run->id); }

// Resumes a suspended routine of a run and ends the run if it finished, failed or was stopped.
void ResumeRun(State& s, RoutineRun* run, coro::coroutine_handle<> handle) {
    const std::uint64_t id = run->id;
    ++run->executing;
    ++s.executing;
    handle.resume();
    --s.executing;
    auto it = s.runs.find(id);
    if (it == s.runs.end()) return;
    --run->executing;
    if (run->executing > 0) return;
    auto& promise = run->root.GetHandle().promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Exception(e.what());
        } catch (...) {
            Log::Exception("unknown exception in a frame routine");
        }
        Finish(run);
        return;
    }
    if (run->stopped || run->root.GetHandle().done()) Finish(run);
}

void ResumeList(std::vector<Wait>& list, bool frameWaits) {
    if (list.empty()) return;
    // A routine resumed here that waits again adds to `list`, never to `due`.
    State& s = S();
    std::vector<Wait>& due = s.due;
    due.clear();
    const int frame = Time::FrameCount();
    const double now = Time::SinceStart();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Wait& w = list[i];
        // End-of-frame waits already listed are all due; frame waits need a later frame.
        const bool ready = !frameWaits || (w.frame < frame && now >= w.resumeAt);
        if (ready)
            due.push_back(w);
        else
            list[kept++] = w;
    }
    list.resize(kept);
    for (std::size_t i = 0; i < due.size(); ++i) {
        const Wait w = due[i];
        auto it = s.runs.find(w.run);
        if (it == s.runs.end() || it->second->stopped) continue;
        ResumeRun(s, it->second.get(), w.handle);
    }
}

}  // namespace

void Routine::promise_type::WaitAwaiter::await_suspend(coro::coroutine_handle<promise_type> h) {
    RoutineRun* run = h.promise().run;
    if (!run || run->stopped) return;
    // A wait begun between frames counts as begun in the frame before, so the next frame resumes it.
    Wait w{run->id, h, Time::LastBegunFrame(), 0.0};
    if (kind == 0) {
        S().endOfFrameWaits.push_back(w);
    } else {
        w.resumeAt = kind == 2 ? Time::SinceStart() + seconds : 0.0;
        S().frameWaits.push_back(w);
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto run = std::make_unique<RoutineRun>();
    run->id = S().nextId++;
    run->owner = owner;
    run->root = std::move(routine);
    run->root.GetHandle().promise().run = run.get();
    RoutineRun* raw = run.get();
    const std::uint64_t id = raw->id;
    S().runs.emplace(id, std::move(run));
    ResumeRun(S(), raw, raw->root.GetHandle());
    return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = S().runs.find(handle.id);
    if (it == S().runs.end()) return;
    RoutineRun* run = it->second.get();
    run->stopped = true;
    if (run->executing == 0) Finish(run);
}

void RoutineScheduler::StopAll(const Component* owner) {
    std::vector<RoutineRun*> mine;
    for (auto& [id, run] : S().runs)
        if (run->owner == owner) mine.push_back(run.get());
    for (RoutineRun* run : mine) {
        run->stopped = true;
        if (run->executing == 0) Finish(run);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    auto it = S().runs.find(handle.id);
    return it != S().runs.end() && !it->second->stopped;
}

std::size_t RoutineScheduler::RunningCount() {
    std::size_t n = 0;
    for (auto& [id, run] : S().runs)
        if (!run->stopped) ++n;
    return n;
}

void RoutineScheduler::ResumeFrameWaits() { ResumeList(S().frameWaits, true); }
void RoutineScheduler::ResumeEndOfFrameWaits() { ResumeList(S().endOfFrameWaits, false); }
bool RoutineScheduler::AnyExecuting() { return S().executing > 0; }

void RoutineScheduler::Clear() {
    S().runs.clear();
    S().frameWaits.clear();
    S().endOfFrameWaits.clear();
}

}  // namespace Engine
