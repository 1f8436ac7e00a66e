/*
 * Owns the viewer's world and runs its frames, either one at a time through Step or on a thread of
 * its own, while other threads post to it. The frame lock covers all work on the world,
 * m_StateMutex the life cycle, pause and tasks, and m_PostMutex the gate for posts, touches and
 * the waiting view state. The frame lock is taken before either of the others and never while one
 * is held. Create opens the gate once the scene is loaded; Destroy closes it, stops the thread and
 * then unloads. Failures in guarded work are logged, so callers learn of them only through flags
 * the work sets.
 */
#include "platform/jni/ViewerHost.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/ViewStateText.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "host/Utf16.h"
#include "platform/jni/FrameSurface.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarSource.h"
#include "selection/ViewStateKeeper.h"

namespace Zephron::Jni {


// Holds the frame lock and records its owner, so that calls from inside a frame can
// tell; the viewer's world is current on the holding thread meanwhile.
class FrameLock {
public:
    // The members are built in the order of their declaration, so the world becomes current only
    // once the mutex is held.
    FrameLock(std::mutex& mutex, std::atomic<std::thread::id>& owner, Engine::World& world)
        : m_Lock(mutex), m_Owner(owner), m_Scope(world) {
        m_Owner.store(std::this_thread::get_id());
    }
    // Runs before the members are destroyed, so the owner is cleared while the mutex is still
    // held. Cleared later, it could wipe out the id of the next holder.
    ~FrameLock() { m_Owner.store(std::thread::id()); }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

private:
    std::lock_guard<std::mutex> m_Lock;
    std::atomic<std::thread::id>& m_Owner;
    Engine::World::Scope m_Scope;
};

// The poster is built on the world's inbox, so m_World has to be declared before m_Poster.
ViewerHost::ViewerHost() : m_Poster(m_World.Inbox()) {}

// Can be called from threads on which the viewer's world is not current, and then makes it current
// for the one message. Nothing is thrown out of here, because it is also called from exception
// handlers.
void ViewerHost::LogError(std::string_view text) {
    try {
        if (Engine::World::CurrentOrNone() == &m_World) {
            Engine::Log::Error(text);
            return;
        }
        Engine::World::Scope scope(m_World);
        Engine::Log::Error(text);
    } catch (...) {
    }
}

// Ends every exception here, so one failed frame does not end the frame thread. The caller cannot
// see from the return that the work broke off.
void ViewerHost::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown failure in the viewer");
    }
}

ViewerHost::~ViewerHost() {
    std::thread thread;
    {
        std::unique_lock<std::mutex> lock(m_StateMutex);
        m_StopRequested = true;
        m_StateChanged.notify_all();
        // The handle is moved out under the lock and joined after it is released: the frame thread
        // needs m_StateMutex to come to its end.
        thread = std::move(m_ThreadHandle);
    }
    if (thread.joinable()) thread.join();
}

ViewerHost& ViewerHost::Get() {
    // Several first calls at once still build one host, as the language guards the initialisation
    // of a local static.
    static ViewerHost* host = new ViewerHost();  // never destroyed: see the header
    return *host;
}

void ViewerHost::SetThreadHooks(FrameThreadHooks hooks) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // RunFrameThread copies the hooks when it starts, so a change applies to the next thread, not
    // to a running one.
    m_Hooks = std::move(hooks);
}

void ViewerHost::SetSurface(FrameSurface* surface) {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // Create installs the render hook only if a surface is set by then, so this has to be called
    // before Create for frames to draw into it.
    m_Surface = surface;
}

// Needs no lock: only this thread ever stores its own id, so a change made by another thread at
// the same moment cannot turn the answer into a wrong yes.
bool ViewerHost::InsideFrameOnThisThread() const { return m_FrameOwner.load() == std::this_thread::get_id(); }

bool ViewerHost::IsCreated() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_Created;
}

// A change in either direction also drops a waiting view state and makes the next one wait for a
// new frame.
void ViewerHost::SetAccepting(bool accepting) {
    std::lock_guard<std::mutex> lock(m_PostMutex);
    m_Accepting = accepting;
    m_FrameSinceCreate = false;
    m_WaitingState.reset();
}

// The caller holds m_PostMutex. RestoreState and Frame both call this, so whichever completes the
// conditions posts the state: one handed over before the first frame goes out at that frame's end,
// a later one at once. It is posted a single time.
void ViewerHost::PostWaitingState() {
    if (!m_WaitingState || !m_FrameSinceCreate || !m_Accepting) return;
    m_Poster.PostMessage(ARAPI::NATIVE_RESTORE_VIEW_STATE, *m_WaitingState);
    m_WaitingState.reset();
}

std::optional<std::string> ViewerHost::SaveState() {
    if (!IsCreated()) {
        LogError("There is no viewer whose state could be saved");
        return std::nullopt;
    }
    std::optional<std::string> state;
    // Under the frame lock, so that the view is not captured halfway through a frame. The state
    // stays empty when there is no keeper, and also when capturing it failed.
    Exclusive([&] {
        if (auto* keeper = Engine::FindFirstComponent<KeltavoAR::ViewStateKeeper>())
            state = ViewStateText::Format(keeper->Capture());
    });
    if (!state) LogError("The viewer shows no view whose state could be saved");
    return state;
}

bool ViewerHost::RestoreState(std::u16string_view state) {
    std::lock_guard<std::mutex> lock(m_PostMutex);
    if (!m_Accepting) {
        LogError("There is no viewer to restore the view state into; it is refused");
        return false;
    }
    // A newer state replaces one still waiting: of two handed over before the first frame, only
    // the second is delivered.
    m_WaitingState = std::u16string(state);
    PostWaitingState();
    return true;
}

bool ViewerHost::Post(std::u16string_view object, std::u16string_view method, const std::u16string_view* text) {
    // Held over both the test and the post, so once Destroy has closed the gate no further call
    // can slip into the inbox.
    std::lock_guard<std::mutex> lock(m_PostMutex);
    if (!m_Accepting) {
        LogError(fmt::format("There is no viewer to take the host call {} on {}; it is refused",
                               Engine::Log::Excerpt(Utf16ToUtf8(method)), Engine::Log::Excerpt(Utf16ToUtf8(object)))
                       );
        return false;
    }
    return m_Poster.Post(object, method, text);
}

bool ViewerHost::PostMessage(std::int32_t id, std::u16string_view param) {
    std::lock_guard<std::mutex> lock(m_PostMutex);
    if (!m_Accepting) {
        LogError(fmt::format("There is no viewer to take the message {}; it is refused", id));
        return false;
    }
    return m_Poster.PostMessage(id, param);
}

bool ViewerHost::PostTouch(const TouchEvent& event) {
    // TouchStream has no lock of its own; this mutex is what serialises its calls here and in
    // Create, Destroy and SetScreenSize.
    std::lock_guard<std::mutex> lock(m_PostMutex);
    if (!m_Accepting) {
        LogError("There is no viewer to take the touch event; it is refused");
        return false;
    }
    if (std::optional<std::string> refused = m_Touches.Take(event, m_World.InputQueue())) {
        LogError(*refused);
        return false;
    }
    return true;
}

namespace {

void UseAvatar(AvatarGender gender, const AvatarChoice::File& file) {
    if (!file.given) return AvatarSource::UseBuiltin(gender);
    if (file.byPath) AvatarSource::UseFile(gender, file.path);
    else AvatarSource::UseBytes(gender, file.bytes, "handed over by the host");
}

}  // namespace

bool ViewerHost::Create(int width, int height, const AvatarChoice& avatar) {
    {
        // Checked and claimed in one step: of two racing calls, one creates.
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (m_Created || m_Creating) {
            LogError("The viewer exists already");
            return false;
        }
        // The claim outlives the lock, which has to be released because the loading below takes
        // the frame lock. Until it is cleared, other calls to Create are refused.
        m_Creating = true;
    }
    bool loaded = false;
    // An exception in any step skips the rest and is logged, so `loaded` becomes true only when
    // the scene and everything before it went through. After a failure Create can be called again.
    Exclusive([&] {
        RegisterBuiltinScenes();
        Engine::Screen::SetSize(width, height);
        Engine::Application::SetAuthoring(false);
        if (m_Link) HostLink::SetCurrent(m_Link);
        UseAvatar(AvatarGender::Male, avatar.male);
        // Without a female file the male choice serves for both; if that is not given either,
        // UseAvatar takes the built-in one.
        UseAvatar(AvatarGender::Female, avatar.female.given ? avatar.female : avatar.male);
        if (m_Surface)
            m_World.SetRenderHook([this] {
                // The hook stays installed between frames, so it asks each time whether Frame has
                // begun one on the surface.
                if (m_SurfaceDrawing) m_Surface->Draw();
            });
        Engine::SceneManager::LoadNow(VIEWER_SCENE);
        loaded = true;
    });
    if (loaded) {
        // The gate opens only after a successful load, with no fingers left from an earlier viewer
        // and with the new height for turning touch positions.
        std::lock_guard<std::mutex> lock(m_PostMutex);
        m_Touches.Reset();
        m_Touches.SetViewHeight(height);
        m_Accepting = true;
    }
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Creating = false;
    m_Created = loaded;
    return loaded;
}

namespace {

// How many messages the transport calls make: one per start call, one for calls that
// continue a message begun before them, and one for each call of another kind.
std::size_t CountMessages(const std::vector<Engine::HostCall>& calls) {
    // For a start, two data calls, an end and then some other call, the start counts 1, the next
    // three continue it, and the last makes 2. A data or end call with no start before it counts
    // as a message too, because its start was delivered earlier.
    std::size_t messages = 0;
    bool inMessage = false;
    for (const Engine::HostCall& call : calls) {
        const bool start = call.method == CommunicationManager::START_RECEIVE_NATIVE_CALL;
        const bool part = call.method == CommunicationManager::RECEIVE_NATIVE_CALL_DATA ||
                          call.method == CommunicationManager::END_RECEIVE_NATIVE_CALL;
        if (start || !part || !inMessage) ++messages;
        inMessage = start || (part && call.method != CommunicationManager::END_RECEIVE_NATIVE_CALL);
    }
    return messages;
}

}  // namespace

bool ViewerHost::Destroy() {
    // From inside a frame the frame lock is already held by this thread, and the frame would lose
    // its world while running.
    if (InsideFrameOnThisThread()) {
        LogError("The viewer cannot be destroyed from inside one of its frames");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (!m_Created) {
            LogError(m_Creating ? "The viewer cannot be destroyed while it is being created"
                                  : "There is no viewer to destroy");
            return false;
        }
    }
    // Comes before the thread is stopped and the inbox emptied, so that nothing new arrives behind
    // the clearing.
    SetAccepting(false);  // from here on, posts are refused
    if (!StopFrameThread()) {
        LogError("The viewer cannot be destroyed while its frame thread still runs");
        // The viewer lives on in this case, so posts are taken again.
        SetAccepting(true);
        return false;
    }
    Exclusive([&] {
        const std::vector<Engine::HostCall> dropped = m_World.Inbox().TakeAll();
        if (!dropped.empty())
            Engine::Log::Info(fmt::format("The viewer was destroyed with {} host {} not yet delivered ({} {}); "
                                          "they are dropped",
                                          CountMessages(dropped), CountMessages(dropped) == 1 ? "message" : "messages",
                                          dropped.size(), dropped.size() == 1 ? "call" : "calls"));
        // The recorder works on the world, so it is finished before the world is unloaded.
        m_Recorder.reset();
        m_World.Unload();
        // Another link may have been set since Create; only our own is taken away.
        if (m_Link && HostLink::Current() == m_Link) HostLink::SetCurrent(nullptr);
        std::lock_guard<std::mutex> lock(m_PostMutex);
        m_Poster.Clear();
        m_Touches.Reset();
    });
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Created = false;
    return true;
}

bool ViewerHost::Step(float dt) {
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (!m_Created) {
            LogError("A frame was asked for while there is no viewer");
            return false;
        }
        if (m_ThreadRunning) {
            LogError("A frame was asked for while the frame thread runs the frames");
            return false;
        }
    }
    // The frame mutex is not recursive, so this has to be tested before FrameLock is built, or the
    // thread would wait for itself.
    if (InsideFrameOnThisThread()) {
        LogError("A frame was asked for from inside a frame");
        return false;
    }
    // A time that is not finite or is negative becomes 0: the frame still runs, but no time passes
    // in it.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    FrameLock frame(m_FrameMutex, m_FrameOwner, m_World);
    bool paused = false;
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        paused = m_PauseWanted;
    }
    // While paused no frame runs and the caller gets false, the same answer as for a refused step.
    ApplyPause(paused);  // a pause or resume asked for from inside the last frame
    if (paused) return false;
    Frame(dt);
    if (m_Surface) Guarded([&] { m_Surface->ReleaseThread(); });  // the next frame may come from another thread
    return true;
}

// The caller holds the frame lock. The surface is drawn into only when BeginFrame agreed;
// otherwise the world still steps, without drawing.
void ViewerHost::Frame(float dt) {
    Guarded([&] {
        const bool draw = m_Surface && m_Surface->BeginFrame();
        m_SurfaceDrawing = draw;
        m_World.Step(dt);
        m_SurfaceDrawing = false;
        if (draw) m_Surface->EndFrame();
    });
    // Repeated outside the guard, because an exception in the step skips the reset above and the
    // hook would go on drawing with no frame begun.
    m_SurfaceDrawing = false;
    std::lock_guard<std::mutex> lock(m_PostMutex);
    // Also set after a frame that failed, so a waiting view state is not held back by it.
    m_FrameSinceCreate = true;
    PostWaitingState();
}

void ViewerHost::Exclusive(const std::function<void()>& work) {
    // Work started from within a frame runs at once under the lock already held; taking the mutex
    // again on the same thread would block forever.
    if (InsideFrameOnThisThread()) {
        Guarded(work);
        return;
    }
    FrameLock frame(m_FrameMutex, m_FrameOwner, m_World);
    Guarded(work);
}

bool ViewerHost::StartFrameThread() {
    std::unique_lock<std::mutex> lock(m_StateMutex);
    if (!m_Created) {
        LogError("The frame thread cannot start while there is no viewer");
        return false;
    }
    if (m_ThreadRunning) {
        LogError("The frame thread runs already");
        return false;
    }
    if (m_ThreadHandle.joinable()) {
        // A thread that ended by itself after a stop that did not wait for it.
        std::thread old = std::move(m_ThreadHandle);
        lock.unlock();
        // Joining also waits for the thread's detach hook, so the state lock is not held
        // meanwhile. That lets other callers in, hence the second look at the state afterwards.
        old.join();
        lock.lock();
        if (m_ThreadRunning || m_ThreadHandle.joinable()) return false;  // another caller started one meanwhile
    }
    // Still true from the last stop; left so, the new thread would end before its first frame.
    m_StopRequested = false;
    // Set by the starter, not by the thread, so the answer is right as soon as this call returns.
    // The new thread first needs the lock held here, so it finds its handle already stored.
    m_ThreadRunning = true;
    try {
        m_ThreadHandle = std::thread(&ViewerHost::RunFrameThread, this);
    } catch (const std::exception& e) {
        m_ThreadRunning = false;
        LogError(e.what());
        return false;
    }
    return true;
}

bool ViewerHost::StopFrameThread(std::chrono::milliseconds wait) {
    std::thread thread;
    {
        std::unique_lock<std::mutex> lock(m_StateMutex);
        if (!m_ThreadHandle.joinable()) return true;
        m_StopRequested = true;
        m_StateChanged.notify_all();
        if (m_ThreadHandle.get_id() == std::this_thread::get_id()) return false;  // ends after this frame
        // Waits for the flag because a join has no time limit. On a timeout the handle stays, and
        // a later stop or start can still join it.
        if (!m_StateChanged.wait_for(lock, wait, [&] { return !m_ThreadRunning; })) {
            LogError("The frame thread did not end in time; it ends after its current frame");
            return false;
        }
        thread = std::move(m_ThreadHandle);
    }
    // Of two callers that waited together, the first takes the handle and the second finds it
    // empty; both report success.
    if (thread.joinable()) thread.join();
    return true;
}

bool ViewerHost::FrameThreadRunning() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    return m_ThreadRunning;
}

void ViewerHost::OnProcessExit() {
    std::unique_lock<std::mutex> lock(m_StateMutex);
    if (!m_ThreadHandle.joinable()) return;
    m_StopRequested = true;
    m_StateChanged.notify_all();
    // The frame thread cannot wait for its own end, so the wait is skipped when it makes this call
    // itself.
    if (m_ThreadHandle.get_id() != std::this_thread::get_id())
        m_StateChanged.wait_for(lock, std::chrono::milliseconds(500), [&] { return !m_ThreadRunning; });
    // Never joined here: leaving the Java VM may block while the VM shuts down.
    m_ThreadHandle.detach();
}

void ViewerHost::Pause() { SetPause(true); }

void ViewerHost::Resume() { SetPause(false); }

void ViewerHost::SetPause(bool paused) {
    std::unique_lock<std::mutex> lock(m_StateMutex);
    // Only a wish at first: the frame thread, the next Step or this call itself carries it out
    // through ApplyPause.
    m_PauseWanted = paused;
    m_StateChanged.notify_all();
    if (m_ThreadRunning) {
        if (m_ThreadHandle.get_id() == std::this_thread::get_id()) return;  // taken up after this frame
        // Also wakes when the thread ends without applying the pause; it is then applied below, as
        // it is when no thread runs. If the time runs out, the frame thread takes it up later.
        m_StateChanged.wait_for(lock, STOP_WAIT, [&] { return m_PauseApplied == paused || !m_ThreadRunning; });
        if (m_ThreadRunning || m_PauseApplied == paused) return;
    }
    // ApplyPause needs the frame lock and then this one, so this one has to be let go first.
    lock.unlock();
    if (InsideFrameOnThisThread()) return;  // a stepped frame: taken up by the next Step
    Exclusive([&] { ApplyPause(paused); });
}

bool ViewerHost::Paused() const {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    // Says what was last asked for, which may not have been applied yet.
    return m_PauseWanted;
}

// Under the frame lock.
bool ViewerHost::ApplyPause(bool paused) {
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        // Makes repeated calls harmless: after two Pause calls in a row, PauseChanged is raised
        // once.
        if (m_PauseApplied == paused) return false;
        m_PauseApplied = paused;
        created = m_Created;
        m_StateChanged.notify_all();
    }
    // The surface and the event are guarded separately, so a failing surface does not keep the
    // scene from hearing of the pause.
    if (m_Surface) Guarded([&] { paused ? m_Surface->Pause() : m_Surface->Resume(); });
    if (created && m_Recorder) m_Recorder->Pause(paused);
    if (created) Guarded([&] { Engine::Application::PauseChanged.Raise(paused); });
    return true;
}

bool ViewerHost::OnFrameThread(std::function<void()> work, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(m_StateMutex);
    const bool threadRuns = m_ThreadRunning && m_ThreadHandle.get_id() != std::this_thread::get_id();
    if (!threadRuns) {
        lock.unlock();
        // Without a running frame thread, or when called on it, the work is run right here under
        // the frame lock.
        Exclusive(work);
        return true;
    }
    // Shared with the queue, so the entry stays valid for whichever side finishes last.
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    m_Tasks.push_back(task);
    m_StateChanged.notify_all();
    // False means only that the wait ran out: the task stays queued and still runs later. The work
    // must therefore not refer to local variables of its caller.
    return m_StateChanged.wait_for(lock, wait, [&] { return task->done; });
}

// Runs the waiting tasks, with the state lock released while each runs.
void ViewerHost::RunTasks(std::unique_lock<std::mutex>& stateLock) {
    // Called and left with the lock held. It loops because new tasks can be queued while the lock
    // is released.
    while (!m_Tasks.empty()) {
        std::vector<std::shared_ptr<Task>> tasks;
        tasks.swap(m_Tasks);
        stateLock.unlock();
        for (const auto& task : tasks) {
            // Taken anew for each task, so other threads waiting for the world can get in between
            // two of them.
            FrameLock frame(m_FrameMutex, m_FrameOwner, m_World);
            Guarded(task->work);
        }
        stateLock.lock();
        // The whole batch is marked done together, so a caller waits for all tasks taken up with
        // its own.
        for (const auto& task : tasks) task->done = true;
        m_StateChanged.notify_all();
    }
}

bool ViewerHost::StartRecording(const std::string& path) {
    bool started = false;
    Exclusive([&] {
        // A running recording ends first, even if the new file then cannot be opened.
        m_Recorder.reset();
        std::string error;
        std::unique_ptr<FileSink> sink = FileSink::Open(path, error);
        if (!sink) {
            Engine::Log::Error(fmt::format("Cannot record into {}: {}", Engine::Log::Excerpt(path), error));
            return;
        }
        // The limit is read once here; a later SetRecordingLimit applies to the next recording.
        m_Recorder = std::make_unique<SessionRecorder>(m_World, std::move(sink),
                                                       SessionRecorder::Options{"JNI", m_RecordingLimit.load()});
        started = true;
    });
    return started;
}

bool ViewerHost::StopRecording() {
    bool stopped = false;
    Exclusive([&] {
        // Read before the reset, so the answer tells whether a recording was running.
        stopped = m_Recorder != nullptr;
        m_Recorder.reset();
    });
    return stopped;
}

void ViewerHost::SetRecordingLimit(std::size_t bytes) { m_RecordingLimit = bytes; }

void ViewerHost::SetScreenSize(int width, int height) {
    Exclusive([&] { Engine::Screen::SetSize(width, height); });
    // Taken after the frame lock has been released; touches posted from here on are turned with
    // the new height.
    std::lock_guard<std::mutex> lock(m_PostMutex);
    m_Touches.SetViewHeight(height);
}

void ViewerHost::TrimMemory(int level) {
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (!m_Surface) return;
    }
    // The work holds copies of `this` and `level`, since it may run after this call has given up
    // waiting.
    if (!OnFrameThread([this, level] { m_Surface->TrimMemory(level); }))
        LogError("The frame thread did not free memory in time; it does so after its current frame");
}

void ViewerHost::RunFrameThread() {
    using Clock = std::chrono::steady_clock;
    FrameThreadHooks hooks;
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        // Copied once, so that attach and detach come from the same set even if the hooks are
        // changed meanwhile.
        hooks = m_Hooks;
    }
    // Having no attach hook counts as attached. If attaching fails, the loop is skipped but the
    // clean-up below still runs, so waiting callers are woken.
    const bool attached = !hooks.attach || hooks.attach();
    if (!attached) LogError("The frame thread could not join the Java VM");

    Clock::time_point next = Clock::now();
    Clock::time_point last = next;
    bool fresh = true;  // the next frame follows a start or a pause: it gets one nominal frame time
    int rate = DEFAULT_FRAME_RATE;

    std::unique_lock<std::mutex> lock(m_StateMutex);
    const auto changed = [&] { return m_StopRequested || m_PauseWanted != m_PauseApplied || !m_Tasks.empty(); };
    while (attached && !m_StopRequested) {
        // Tasks come before pause and frames, so they are also run while the viewer is paused.
        if (!m_Tasks.empty()) {
            RunTasks(lock);
            continue;
        }
        if (m_PauseWanted != m_PauseApplied) {
            const bool wanted = m_PauseWanted;
            lock.unlock();
            {
                FrameLock frame(m_FrameMutex, m_FrameOwner, m_World);
                ApplyPause(wanted);
            }
            lock.lock();
            // Time spent paused must not show up in the next frame's length, nor as frames to
            // catch up on.
            fresh = true;
            next = Clock::now();
            continue;
        }
        if (m_PauseApplied) {
            m_StateChanged.wait(lock, changed);
            continue;
        }
        // True means something changed before the frame was due, and the loop starts over to
        // handle it; false means the frame is due.
        if (m_StateChanged.wait_until(lock, next, changed)) continue;
        lock.unlock();

        const Clock::time_point now = Clock::now();
        float dt = 1.0f / static_cast<float>(rate);
        // Capped, so that after a long stall the scene moves on by at most MAX_FRAME_TIME instead
        // of making one big jump.
        if (!fresh) dt = std::min(std::chrono::duration<float>(now - last).count(), MAX_FRAME_TIME);
        fresh = false;
        last = now;
        {
            FrameLock frame(m_FrameMutex, m_FrameOwner, m_World);
            Frame(dt);
            const int target = Engine::Application::TargetFrameRate();
            // Read after each frame, so a rate set by the scene takes effect with the next one;
            // zero or less means the default.
            rate = target > 0 ? target : DEFAULT_FRAME_RATE;
        }
        // Counts from the time the frame was due, not from now, so small delays do not add up. At
        // 50 frames a second, after a frame due at 20 ms the next is due at 40 ms; if the frame
        // lasts until 50 ms, the next is due at 50.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        const Clock::time_point after = Clock::now();
        if (next < after) next = after;  // late: no catching up

        lock.lock();
    }
    lock.unlock();

    if (m_Surface) {
        FrameLock frame(m_FrameMutex, m_FrameOwner, m_World);
        // Has to happen on this thread, before it ends and frames come from another one.
        Guarded([&] { m_Surface->ReleaseThread(); });
    }
    {
        std::unique_lock<std::mutex> done(m_StateMutex);
        // RunTasks returns with the lock held and no task left, and the flag falls under that same
        // lock. A task is thus either run here or run by its caller, who sees that no thread runs.
        RunTasks(done);  // nobody waits in vain
        m_ThreadRunning = false;
        m_StateChanged.notify_all();
    }
    // Comes last, so the tasks and the surface release above still run on an attached thread.
    if (attached && hooks.detach) hooks.detach();
}

}  // namespace Zephron::Jni
