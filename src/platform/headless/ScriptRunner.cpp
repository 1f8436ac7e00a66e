/*
 * Plays a script in a world the runner owns and prints what happens there as transcript lines.
 * Start builds a player whose hooks lead back into the runner; PlayFrame then asks the player for
 * the next frame length, which carries out script lines and fires those hooks, and steps the world
 * by that length. Host calls, log records, notes and inspection answers meet in one Transcript, so
 * their order in the output is the order in which they happened. The engine's state belongs to the
 * current world, so the public entry points put m_World in scope before they touch it, and Inspect
 * relies on PlayFrame having done so.
 */
#include "platform/headless/ScriptRunner.h"

#include <fmt/format.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "bridge/CommunicationManager.h"
#include "engine/app/Application.h"
#include "engine/app/LiveCounts.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/math/Rotation.h"
#include "engine/scene/SceneManager.h"
#include "platform/headless/ProgressLine.h"
#include "platform/headless/ScriptPlayer.h"
#include "scenes/BuiltinScenes.h"

namespace Zephron {

using nlohmann::json;

namespace {
json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
// Text answers round to four decimals, JSON answers do not: (0.5, 1, -2) prints here as "(0.5000,
// 1.0000, -2.0000)".
std::string VecText(const glm::vec3& v) { return fmt::format("({:.4f}, {:.4f}, {:.4f})", v.x, v.y, v.z); }
}  // namespace

// A null param means a call made without parameters, which stays distinct from an empty one: JSON
// shows null against "", text shows (no parameters) against a pair of quotes.
void Transcript::Host(int id, const std::string* param) {
    if (m_Format == OutputFormat::Json) {
        json j = {{"frame", Engine::Time::FrameCount()}, {"kind", "host"}, {"id", id}};
        j["param"] = param ? json(*param) : json(nullptr);
        // An indent of -1 keeps the object on one line, and line breaks inside strings are
        // escaped. With the replace handler, bytes that are not valid UTF-8 become replacement
        // characters; the default handler would throw.
        m_Out << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else {
        const std::string shown = param ? fmt::format("\"{}\"", Engine::Log::OneLine(*param)) : "(no parameters)";
        m_Out << fmt::format("[{}] host {} {}\n", Engine::Time::FrameCount(), id, shown);
    }
    // Flushed after each line, so a reader on the other end of a pipe sees it at once and a sudden
    // exit loses no finished line.
    m_Out.flush();
}

void Transcript::LogRecord(Engine::LogLevel level, const std::string& text) {
    if (m_Format == OutputFormat::Json) {
        json j = {{"frame", Engine::Time::FrameCount()}, {"kind", "log"}, {"level", Engine::LogLevelName(level)},
                  {"text", text}};
        m_Out << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else {
        m_Out << fmt::format("[{}] {} {}\n", Engine::Time::FrameCount(), Engine::LogLevelName(level),
                             Engine::Log::OneLine(text));
    }
    m_Out.flush();
}

// jsonFields must be the text of a JSON object, since parse throws on malformed text. Only one of
// the two forms is used, chosen by the format.
void Transcript::Inspect(const std::string& what, const std::string& jsonFields, const std::string& textForm) {
    if (m_Format == OutputFormat::Json) {
        json j = {{"frame", Engine::Time::FrameCount()}, {"kind", "inspect"}, {"what", what}};
        json fields = json::parse(jsonFields);
        // The fields are merged into the top level, beside "frame", "kind" and "what"; a field
        // with one of those names would replace it.
        for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
        m_Out << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else {
        m_Out << fmt::format("[{}] inspect {}: {}\n", Engine::Time::FrameCount(), what, textForm);
    }
    m_Out.flush();
}

void Transcript::Note(const std::string& text) {
    if (m_Format == OutputFormat::Json) {
        json j = {{"frame", Engine::Time::FrameCount()}, {"kind", "note"}, {"text", text}};
        m_Out << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else {
        m_Out << fmt::format("[{}] {}\n", Engine::Time::FrameCount(), text);
    }
    m_Out.flush();
}

std::string ScriptRunner::BridgeObjectName() { return std::string(CommunicationManager::OBJECT_NAME); }

// The format is read for m_Transcript before options is moved into m_Options, which holds because
// m_Transcript is declared first. The rest of the body goes from outputs to inputs, with the scene
// last.
ScriptRunner::ScriptRunner(std::ostream& out, RunOptions options)
    : m_Transcript(out, options.format), m_Link(m_Transcript), m_Options(std::move(options)) {
    Engine::World::Scope scope(m_World);
    // Set before the scene is asked for, so that log records made while loading reach the
    // transcript. The sink captures this, and the destructor takes it away again.
    Engine::Log::SetSink([this](Engine::LogLevel level, const std::string& text) { m_Transcript.LogRecord(level, text); });
    HostLink::SetCurrent(&m_Link);
    Engine::Application::SetAuthoring(false);
    Engine::Screen::SetSize(m_Options.width, m_Options.height);
    // One file of the two is enough to switch away from the built-in avatar.
    if (!m_Options.avatar.male.empty() || !m_Options.avatar.female.empty()) AvatarSource::UseFiles(m_Options.avatar);
    RegisterBuiltinScenes();
    Engine::SceneManager::LoadScene(VIEWER_SCENE);
}

ScriptRunner::~ScriptRunner() {
    // The scene goes first, while its lines still reach the transcript; the world after
    // everything else.
    Engine::World::Scope scope(m_World);
    // The recorder was built on m_World, so it goes while that world is alive and current.
    m_Recorder.reset();
    m_Player.reset();
    Engine::SceneManager::Unload();
    // Link and sink point into this object, so they are cleared before its members go, but after
    // the unload, which may still use them. This also clears a link that SetHostLink put in.
    HostLink::SetCurrent(nullptr);
    Engine::Log::SetSink(nullptr);
}

// Neither link is owned here. The link returned first is normally m_Link, which lives only as long
// as the runner.
HostLink* ScriptRunner::SetHostLink(HostLink* link) {
    Engine::World::Scope scope(m_World);
    HostLink* previous = HostLink::Current();
    HostLink::SetCurrent(link);
    return previous;
}

void ScriptRunner::Record(std::unique_ptr<RecordingSink> sink, std::string host, std::size_t limitBytes) {
    Engine::World::Scope scope(m_World);
    // Without this reset the new recorder would be constructed while the old one still existed,
    // because assignment destroys the old one last.
    m_Recorder.reset();
    m_Recorder = std::make_unique<SessionRecorder>(m_World, std::move(sink),
                                                   SessionRecorder::Options{std::move(host), limitBytes});
}

// The file is opened first, so a failure leaves a recorder that is already running untouched.
bool ScriptRunner::RecordTo(const std::string& path, std::string& error, std::string host) {
    std::unique_ptr<FileSink> sink = FileSink::Open(path, error);
    if (!sink) return false;
    Record(std::move(sink), std::move(host));
    return true;
}

// Replaces any earlier player. The send, call and screen hooks stay empty, which leaves them to
// the player's defaults.
void ScriptRunner::Start(Script script) {
    Engine::World::Scope scope(m_World);
    ScriptPlayer::Hooks hooks;
    hooks.inspect = [this](const ScriptLine& line) { Inspect(line); };
    hooks.note = [this](const std::string& text) { m_Transcript.Note(text); };
    // The function is copied here, so one set after Start has no effect on this script.
    if (m_Shot && !m_Options.shotDirectory.empty()) hooks.shot = m_Shot;
    // This hook and the two below replace the player's defaults, so they must do the engine's part
    // as well as the recording. The recorder is told first, before the engine acts on the change.
    hooks.load = [this](int index) {
        if (m_Recorder) m_Recorder->Load(index);
        Engine::SceneManager::LoadScene(index);
    };
    hooks.pause = [this](bool paused) {
        if (m_Recorder) m_Recorder->Pause(paused);
        Engine::Application::PauseChanged.RaiseLogged(paused);
    };
    hooks.focus = [this](bool focused) {
        if (m_Recorder) m_Recorder->Focus(focused);
        Engine::Application::FocusChanged.RaiseLogged(focused);
    };
    m_Player = std::make_unique<ScriptPlayer>(std::move(script), std::move(hooks), m_Options.shotDirectory);
}

// Returns false both when nothing was started and when the script has ended.
bool ScriptRunner::PlayFrame() {
    if (!m_Player) return false;
    Engine::World::Scope scope(m_World);
    // The script's lines run inside this call, so what they post is waiting when the world steps
    // below.
    const std::optional<float> dt = m_Player->NextFrame();
    if (!dt) return false;
    m_World.Step(*dt);
    return true;
}

void ScriptRunner::Play(Script script) {
    Start(std::move(script));
    ProgressLine progress(m_Options.progress);
    while (PlayFrame()) progress.Update(m_Player->FramesRun(), m_Player->PlannedFrames(), m_Player->WrittenShots());
    progress.Finish();
}

// Answers through the transcript. A line whose text is none of the four kinds prints nothing.
void ScriptRunner::Inspect(const ScriptLine& line) {
    Engine::Scene* scene = Engine::SceneManager::Current();
    if (line.text == "object") {
        const std::string& path = line.words[0];
        Engine::SceneObject* found = nullptr;
        if (scene) {
            std::string_view p(path);
            std::size_t slash = p.find('/');
            // For "A/B/C" the root is "A" and FindChild gets "B/C". Without a slash, substr up to
            // npos gives the whole path and the root itself is the answer.
            std::string_view root = p.substr(0, slash);
            for (Engine::SceneObject* r : scene->RootObjects()) {
                if (r->Name() != root || r->IsBeingDestroyed()) continue;
                found = slash == std::string_view::npos ? r : r->FindChild(p.substr(slash + 1));
                // Several roots may share a name, so the search goes on until one of them has the
                // child.
                if (found) break;
            }
        }
        // A missing object is an ordinary answer with found false, and the script plays on.
        if (!found) {
            m_Transcript.Inspect("object", json({{"path", path}, {"found", false}}).dump(), path + " not found");
            return;
        }
        auto& t = found->GetTransform();
        glm::vec3 euler = Engine::Rotation::ToEuler(t.Rotation());
        json j = {{"path", path},
                  {"found", true},
                  {"activeFlag", found->ActiveFlag()},
                  {"activeInScene", found->ActiveInScene()},
                  {"position", Vec(t.Position())},
                  {"rotation", Vec(euler)},
                  {"scale", Vec(t.WorldScale())}};
        m_Transcript.Inspect("object", j.dump(),
                             fmt::format("{} active {}/{} position {} rotation {} scale {}", path, found->ActiveFlag(),
                                         found->ActiveInScene(), VecText(t.Position()), VecText(euler),
                                         VecText(t.WorldScale())));
    } else if (line.text == "camera") {
        InspectCamera();
    } else if (line.text == "material") {
        InspectMaterial(line.words[0], line.words[1]);
    } else if (line.text == "counts") {
        InspectCounts();
    }
}

void ScriptRunner::InspectCounts() {
    const Engine::LiveCounts c = Engine::LiveCounts::Now();
    json j = {{"sceneObjects", c.sceneObjects},         {"components", c.components},
              {"engineObjects", c.engineObjects},       {"routines", c.routines},
              {"subscriptions", c.subscriptions},       {"libraryMaterials", c.libraryMaterials},
              {"materialCopies", c.materialCopies}};
    std::string text = fmt::format("scene objects {} components {} engine objects {} routines {} subscriptions {} "
                                   "library materials {} material copies {}",
                                   c.sceneObjects, c.components, c.engineObjects, c.routines, c.subscriptions,
                                   c.libraryMaterials, c.materialCopies);
    // Without a counting function the GL fields are left out altogether, so their absence differs
    // from a count of 0.
    if (m_GlCount) {
        json gl = json::object();
        std::size_t total = 0;
        for (const auto& [kind, count] : m_GlCount()) {
            gl[kind] = count;
            // With kinds counted 3 and 5, glObjects is 8 and gl keeps the two apart.
            total += count;
        }
        j["glObjects"] = total;
        j["gl"] = gl;
        text += fmt::format(" GL objects {} {}", total, gl.dump());
    }
    m_Transcript.Inspect("counts", j.dump(), text);
}

}  // namespace Zephron
