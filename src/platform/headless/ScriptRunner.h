#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bridge/HostLink.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "host/SessionRecorder.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptPlayer.h"
#include "scenes/avatar/AvatarSource.h"

namespace Zephron {

// How the runner prints what happens: JSON objects one per line, or text for people.
enum class OutputFormat { Json, Text };

// Prints every outbound host call and every log record as lines.
class Transcript {
public:
    Transcript(std::ostream& out, OutputFormat format) : m_Out(out), m_Format(format) {}
    void Host(int id, const std::string* param);
    void LogRecord(Engine::LogLevel level, const std::string& text);
    // An inspect answer: fields already in JSON form.
    void Inspect(const std::string& what, const std::string& jsonFields, const std::string& textForm);
    void Note(const std::string& text);

private:
    std::ostream& m_Out;
    OutputFormat m_Format;
};

// The runner's host: each `arDataRequest` becomes a transcript line.
class TranscriptHostLink : public HostLink {
public:
    explicit TranscriptHostLink(Transcript& t) : m_Transcript(t) {}
    void ArDataRequest(int id, const std::string& param) override { m_Transcript.Host(id, &param); }
    void ArDataRequest(int id) override { m_Transcript.Host(id, nullptr); }

private:
    Transcript& m_Transcript;
};

struct RunOptions {
    OutputFormat format = OutputFormat::Json;
    std::string shotDirectory;  // where `shot NAME` writes NAME.png; empty: shots are skipped with a note
    int width = 1080, height = 1920;
    // Where a progress line goes when a session runs for more than a couple of
    // seconds (a terminal's standard error); none: no progress line.
    std::ostream* progress = nullptr;
    // The host's avatar files (glTF 2.0); none: the built-in avatar.
    AvatarSource::Files avatar{};
};

// Plays a parsed script against the built-in scenes, starting with build index 0, in a
// viewer (world) of its own: several runners may live side by side and play frames
// in turn.
class ScriptRunner {
public:
    // Takes a picture of the screen into a PNG file; set by the offscreen renderer.
    using ShotFunction = std::function<bool(const std::string& path, std::string& error)>;

    ScriptRunner(std::ostream& out, RunOptions options);
    ~ScriptRunner();

    void SetShotFunction(ShotFunction f) { m_Shot = std::move(f); }
    // Counts the renderer's GL objects for `inspect counts`, by kind; set where there is one.
    using GlCountFunction = std::function<std::vector<std::pair<std::string, std::size_t>>()>;
    void SetGlCountFunction(GlCountFunction f) { m_GlCount = std::move(f); }
    // Plays the script to its end (see ScriptPlayer), answering its `inspect` lines.
    void Play(Script script);
    // The same a frame at a time: Start, then PlayFrame until it returns false.
    void Start(Script script);
    bool PlayFrame();

    // Records the session as it plays, as a script that replays it (call before
    // Start or Play); `host` names the host in the recording's header.
    void Record(std::unique_ptr<RecordingSink> sink, std::string host = "runner", std::size_t limitBytes = 0);
    // The same into the file the path names; false with a reason when it cannot be opened.
    bool RecordTo(const std::string& path, std::string& error, std::string host = "runner");
    SessionRecorder* Recorder() { return m_Recorder.get(); }

    // The session's viewer, and its link to the host (the transcript's by default);
    // SetHostLink returns the link it replaces.
    Engine::World& GetWorld() { return m_World; }
    HostLink* SetHostLink(HostLink* link);

    // The scene object that receives host messages.
    static std::string BridgeObjectName();

private:
    void Inspect(const ScriptLine& line);
    // These read the engine's world (camera, materials).
    void InspectCamera();
    void InspectMaterial(const std::string& name, const std::string& param);
    void InspectCounts();

    // The session's own viewer, current while the runner works.
    Engine::World m_World;
    Transcript m_Transcript;
    TranscriptHostLink m_Link;
    RunOptions m_Options;
    ShotFunction m_Shot;
    GlCountFunction m_GlCount;
    std::unique_ptr<ScriptPlayer> m_Player;
    std::unique_ptr<SessionRecorder> m_Recorder;
};

// The built-in demo host session played by `./run` without a display.
const std::string& DemoScript();

}  // namespace Zephron
