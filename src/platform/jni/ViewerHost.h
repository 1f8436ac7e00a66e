#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostLink.h"
#include "engine/app/World.h"
#include "host/HostCallPoster.h"
#include "host/SessionRecorder.h"
#include "platform/jni/TouchStream.h"

namespace Zephron::Jni {

class FrameSurface;

// The avatar a host hands over when it creates the viewer: glTF 2.0 files by their
// paths, or their bytes (a .glb, or a .gltf whose buffers are data: URIs). A female one
// left out is the same as the male one; a male one left out is the built-in avatar.
struct AvatarChoice {
    struct File {
        bool given = false;
        bool byPath = false;              // read from the path, otherwise the bytes given
        std::string path;
        std::vector<std::uint8_t> bytes;
    };
    File male, female;
};

// Joins and leaves the Java VM for a thread that runs frames.
struct FrameThreadHooks {
    std::function<bool()> attach;  // false: the thread cannot run
    std::function<void()> detach;
};

// The embedded viewer: creates the built-in viewer scene and runs its frames, either
// stepped one by one by the caller (tests, benchmarks, a host that paces frames
// itself) or on a frame thread of its own. Frames never overlap: one thread at a time
// runs a frame or works between frames (Exclusive). Host calls from any thread go
// through Post() and PostMessage() and are delivered at the start of the next frame.
class ViewerHost {
public:
    // How long Destroy and the process's exit wait for the frame thread to end.
    static constexpr std::chrono::milliseconds STOP_WAIT{2000};
    // The longest frame time the frame thread passes on (after a stall).
    static constexpr float MAX_FRAME_TIME = 1.0f / 3.0f;
    static constexpr int DEFAULT_FRAME_RATE = 60;

    ViewerHost();
    ~ViewerHost();
    ViewerHost(const ViewerHost&) = delete;
    ViewerHost& operator=(const ViewerHost&) = delete;

    // The process's viewer; it is never destroyed, so a frame thread still running at
    // the process's exit finds it intact.
    static ViewerHost& Get();

    // The viewer's world. It lives as long as this host: values the viewer keeps for
    // the process (the start-up flag, the statistics, the selection) outlive Destroy.
    Engine::World& GetWorld() { return m_World; }
    // Writes an error line to the viewer's log, from any thread.
    void LogError(std::string_view text);

    // Set up before the first frame thread starts.
    void SetThreadHooks(FrameThreadHooks hooks);
    void SetSurface(FrameSurface* surface);
    void SetHostLink(HostLink* link) { m_Link = link; }

    // Host calls from any thread, for the viewer that exists now: refused (false, with
    // an error line) when there is none, or when its inbox is full (see HostCallPoster).
    bool Post(std::u16string_view object, std::u16string_view method, const std::u16string_view* text);
    bool PostMessage(std::int32_t id, std::u16string_view param);
    // A touch event of the host's view (from its UI thread), queued for the next frame
    // as the viewer's fingers (see TouchStream): refused (false, with an error line)
    // when there is no viewer or the event makes no sense.
    bool PostTouch(const TouchEvent& event);

    // The view as a person left it (the text of ZEPHRON_VIEW_STATE), taken between
    // frames for a host that keeps it (onSaveInstanceState); none without a viewer.
    std::optional<std::string> SaveState();
    // Brings a saved view back (NATIVE_RESTORE_VIEW_STATE; the viewer answers
    // ZEPHRON_VIEW_STATE_RESTORED). Right after Create it waits for the viewer's first
    // frame, so that it comes after the start-up announcement and the host's answer to
    // it. Refused (false, with an error line) when there is no viewer.
    bool RestoreState(std::u16string_view state);

    // Registers the built-in scenes and loads the viewer scene now, with the screen
    // size given. False (with an error line) when the viewer exists already or is being
    // created by another call.
    // The avatar is the built-in one, or the host's (AvatarChoice; what does not fit is
    // logged, a file that cannot be used is refused with an error line and the built-in
    // avatar is shown).
    bool Create(int width, int height, const AvatarChoice& avatar = {});
    // Stops the frame thread and unloads everything. Host calls not yet delivered are
    // dropped, with one log line saying how many messages they held; calls posted from
    // then on are refused until the next Create. False (with an error line) when there
    // is no viewer.
    bool Destroy();
    bool IsCreated() const;

    // Runs one frame of dt seconds on the calling thread. Refused (false, with an error
    // line) before Create, while the frame thread runs, while paused, and from inside a frame.
    bool Step(float dt);

    // Starts the frame thread, paced at the application's target frame rate (60 when
    // the platform default is asked for). False when the viewer does not exist or a
    // frame thread has not ended yet.
    bool StartFrameThread();
    // Asks the frame thread to end after its current frame and waits up to `wait`.
    // Returns whether it ended; a thread that has not ends by itself later.
    bool StopFrameThread(std::chrono::milliseconds wait = STOP_WAIT);
    bool FrameThreadRunning() const;

    // Pause stops frames and releases the window surface; resume starts them again.
    // Both raise the application's pause notification between frames, and wait (a
    // while at most) until the frame thread has taken them up; asked for from inside a
    // frame, they are taken up after it. Step refuses frames while paused.
    void Pause();
    void Resume();
    bool Paused() const;

    // The screen size in pixels; touches are measured in it from then on.
    void SetScreenSize(int width, int height);

    // Records the session from the next frame on into the file the path names (and
    // only that file), as a script `zephron run` replays; a recording already running
    // stops first. It stops with a log line when it reaches the limit. False, with an
    // error line, when the file cannot be opened.
    bool StartRecording(const std::string& path);
    // Stops the recording; false when none was running.
    bool StopRecording();
    // The bound of the next recording in bytes (0: none), DEFAULT_RECORDING_LIMIT at first.
    void SetRecordingLimit(std::size_t bytes);
    static constexpr std::size_t DEFAULT_RECORDING_LIMIT = std::size_t{64} << 20;
    // The system asks for memory back (Android's trim levels): the surface frees what
    // it can, between frames. The scene stays.
    void TrimMemory(int level);

    // Runs the work between frames on the calling thread (at once when called from
    // inside a frame on that frame's thread). A failure that escapes is logged.
    void Exclusive(const std::function<void()>& work);

    // Runs the work on the frame thread between two frames (also while paused) and
    // waits for it, `wait` at most; without a frame thread it runs here between
    // frames, and from inside a frame at once. Returns whether it has run. Work that
    // was still waiting runs later: it must own what it uses.
    bool OnFrameThread(std::function<void()> work, std::chrono::milliseconds wait = STOP_WAIT);

    // Called once when the process exits: ends the frame thread if it still runs,
    // waiting a short while at most, so that nothing runs frames while the process's
    // objects are torn down.
    void OnProcessExit();

private:
    struct Task {
        std::function<void()> work;
        bool done = false;
    };

    // Runs work and logs whatever escapes it.
    void Guarded(const std::function<void()>& work);
    void RunFrameThread();
    void RunTasks(std::unique_lock<std::mutex>& stateLock);
    void Frame(float dt);
    void SetPause(bool paused);
    bool ApplyPause(bool paused);
    bool InsideFrameOnThisThread() const;

    void SetAccepting(bool accepting);
    // Posts a state waiting for the first frame (post lock held).
    void PostWaitingState();

    Engine::World m_World;
    // Touched under the frame lock only.
    std::unique_ptr<SessionRecorder> m_Recorder;
    std::atomic<std::size_t> m_RecordingLimit{DEFAULT_RECORDING_LIMIT};
    FrameThreadHooks m_Hooks;
    FrameSurface* m_Surface = nullptr;
    HostLink* m_Link = nullptr;
    HostCallPoster m_Poster;
    TouchStream m_Touches;  // under m_PostMutex

    // Held while a frame runs or work between frames is done.
    std::mutex m_FrameMutex;
    std::atomic<std::thread::id> m_FrameOwner{};

    // Whether host calls and touches are taken (a viewer exists); held while one is posted.
    std::mutex m_PostMutex;
    bool m_Accepting = false;
    bool m_FrameSinceCreate = false;             // a frame ran since Create
    std::optional<std::u16string> m_WaitingState;  // a restore waiting for the first frame

    // Lifecycle state.
    mutable std::mutex m_StateMutex;
    std::condition_variable m_StateChanged;
    bool m_Created = false;
    bool m_Creating = false;  // a Create is under way
    bool m_PauseWanted = false;   // what the host asked for
    bool m_PauseApplied = false;  // what the frames have taken up
    bool m_SurfaceDrawing = false;  // the frame under way is drawn (frame lock)
    bool m_StopRequested = false;
    bool m_ThreadRunning = false;  // a frame thread runs (or may still touch the viewer)
    std::thread m_ThreadHandle;
    std::vector<std::shared_ptr<Task>> m_Tasks;  // work for the frame thread
};

}  // namespace Zephron::Jni
