#include "platform/headless/ScriptPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "bridge/CommunicationManager.h"
#include "bridge/TransportCalls.h"
#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"

namespace Zephron {

namespace {

Engine::FingerAction ActionOf(const ScriptLine& line) {
    using Engine::FingerAction;
    // The conditional makes a temporary string, which the const reference keeps alive until the
    // function returns.
    const std::string& a = line.words.empty() ? std::string() : line.words.front();
    return a == "down" ? FingerAction::Down : a == "move" ? FingerAction::Move : a == "up" ? FingerAction::Up
                                                                                          : FingerAction::Cancel;
}

// About how many frames a script takes, for progress lines; and whether it has a `begin` line.
std::int64_t PlanFrames(const Script& script, bool& hasBegin) {
    double dt = 1.0 / 60.0;
    std::int64_t frames = 1;
    int sinceInput = ScriptPlayer::SETTLE_FRAMES;
    script.ForEach([&](const ScriptLine& line) {
        using K = ScriptLine::Kind;
        std::int64_t run = 0;
        switch (line.kind) {
            case K::Frames: run = line.id; break;
            case K::Seconds: run = FramesForSeconds(line.number, dt); break;
            case K::Dt: dt = line.number; break;
            case K::Begin: hasBegin = true; break;
            case K::Send: case K::Start: case K::Data: case K::End: case K::Touch: case K::Tap: case K::Load:
            case K::Pause: case K::Resume: case K::Key: case K::Pointer: case K::Call: case K::Focus:
                sinceInput = 0;
                break;
            default: break;
        }
        frames += run;
        if (run > 0) sinceInput = run >= ScriptPlayer::SETTLE_FRAMES ? ScriptPlayer::SETTLE_FRAMES
                                                                      : sinceInput + static_cast<int>(run);
    }, false);
    if (sinceInput < ScriptPlayer::SETTLE_FRAMES) frames += ScriptPlayer::SETTLE_FRAMES - sinceInput;
    return frames;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script script, Hooks hooks, std::string shotDirectory)
    : m_Script(std::move(script)), m_Reader(m_Script), m_Hooks(std::move(hooks)),
      m_ShotDirectory(std::move(shotDirectory)) {
    if (!m_Hooks.send)
        m_Hooks.send = [](int id, std::string param) {
            PostWholeMessageTaking(Engine::World::Current().Inbox(), id, std::move(param));
        };
    if (!m_Hooks.call)
        m_Hooks.call = [](const Engine::HostCall& call) { PostHostCall(Engine::World::Current().Inbox(), call); };
    if (!m_Hooks.screen) m_Hooks.screen = [](int w, int h) { Engine::Screen::SetSize(w, h); };
    if (!m_Hooks.load) m_Hooks.load = [](int index) { Engine::SceneManager::LoadScene(index); };
    if (!m_Hooks.pause) m_Hooks.pause = [](bool paused) { Engine::Application::PauseChanged.RaiseLogged(paused); };
    if (!m_Hooks.focus) m_Hooks.focus = [](bool focused) { Engine::Application::FocusChanged.RaiseLogged(focused); };
    m_Planned = PlanFrames(m_Script, m_HasBegin);
}

void ScriptPlayer::Note(const std::string& text) {
    if (m_Hooks.note) m_Hooks.note(text);
}

std::optional<float> ScriptPlayer::Frame() {
    ++m_FramesRun;
    // The counter stops at SETTLE_FRAMES, so it cannot overflow in a long session.
    if (m_FramesSinceInput < SETTLE_FRAMES) ++m_FramesSinceInput;
    return m_Dt;
}

std::optional<float> ScriptPlayer::NextFrame() {
    if (m_Done) return std::nullopt;
    if (!m_Started) {
        m_Started = true;
        if (!m_HasBegin) return Frame();
        // The lines above `begin` are the first frame's; the frames line after it counts that frame.
        while (m_Reader.Next(m_Line)) {
            Execute(m_Line);
            if (m_Line.kind == ScriptLine::Kind::Begin) break;
        }
    }
    for (;;) {
        if (m_FramesLeft > 0) {
            --m_FramesLeft;
            return Frame();
        }
        if (m_Reader.Next(m_Line)) {
            Execute(m_Line);
            continue;
        }
        // After the last line: what was handed to the viewer is delivered and answered.
        if (m_FramesSinceInput < SETTLE_FRAMES) return Frame();
        m_Done = true;
        return std::nullopt;
    }
}

void ScriptPlayer::Execute(ScriptLine& line) {
    using K = ScriptLine::Kind;
    const auto transport = [this](std::string_view method, std::optional<std::string> text) {
        m_Hooks.call(TransportCall(method, std::move(text)));
    };
    switch (line.kind) {
        case K::Screen: m_Hooks.screen(static_cast<int>(line.x), static_cast<int>(line.y)); break;
        case K::Send: m_Hooks.send(line.id, std::move(line.text)); break;
        case K::Start: transport(CommunicationManager::START_RECEIVE_NATIVE_CALL, std::move(line.text)); break;
        case K::Data: transport(CommunicationManager::RECEIVE_NATIVE_CALL_DATA, std::move(line.text)); break;
        case K::End: transport(CommunicationManager::END_RECEIVE_NATIVE_CALL, std::nullopt); break;
        case K::Frames: m_FramesLeft = line.id > 0 ? line.id : 0; break;
        case K::Seconds: m_FramesLeft = FramesForSeconds(line.number, m_Dt); break;
        case K::Dt:
            if (line.number > 0.0) m_Dt = static_cast<float>(line.number);
            break;
        case K::Touch: Engine::Input::QueueFinger(line.id, ActionOf(line), {line.x, line.y}); break;
        case K::Tap:
            // The input shows the finger down in one frame and up in the next.
            Engine::Input::QueueFinger(0, Engine::FingerAction::Down, {line.x, line.y});
            Engine::Input::QueueFinger(0, Engine::FingerAction::Up, {line.x, line.y});
            break;
        case K::Load: m_Hooks.load(line.id); break;
        case K::Pause: m_Hooks.pause(true); break;
        case K::Resume: m_Hooks.pause(false); break;
        case K::Focus: m_Hooks.focus(line.id != 0); break;
        case K::Key:
            if (const auto key = Engine::KeyFromName(line.text)) Engine::Input::QueueKeyRelease(*key);
            break;
        case K::Pointer: Engine::Input::SetPointer({line.x, line.y}); break;
        case K::Begin: break;
        case K::Call:
            m_Hooks.call(Engine::HostCall{line.words[0], line.words[1],
                                          line.hasText ? std::optional<std::string>(std::move(line.text))
                                                       : std::nullopt});
            break;
        case K::Inspect:
            if (m_Hooks.inspect)
                m_Hooks.inspect(line);
            else
                Note(fmt::format("line {}: inspect is answered by 'zephron run' and 'zephron shot'", line.lineNumber));
            break;
        case K::Shot: Shot(line); break;
    }
    switch (line.kind) {
        case K::Send: case K::Start: case K::Data: case K::End: case K::Touch: case K::Tap: case K::Load:
        case K::Pause: case K::Resume: case K::Key: case K::Pointer: case K::Call: case K::Focus:
            m_FramesSinceInput = 0;
            break;
        default: break;
    }
}

void ScriptPlayer::Shot(const ScriptLine& line) {
    if (!m_Hooks.shot) {
        Note(fmt::format("shot {} skipped: pictures are taken by 'zephron shot' and 'zephron view'", line.text));
        return;
    }
    // With no directory set, the path is just the name, such as "heart.png", relative to the
    // working directory.
    const std::string path = (m_ShotDirectory.empty() ? std::string() : m_ShotDirectory + "/") + line.text + ".png";
    std::string error;
    if (m_Hooks.shot(path, error)) {
        ++m_WrittenShots;
        Note("wrote " + path);
    } else {
        // A failed picture is counted and noted, and the script goes on.
        ++m_FailedShots;
        Note(fmt::format("shot {} failed: {}", line.text, error));
    }
}

}  // namespace Zephron
