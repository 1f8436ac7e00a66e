/*
 * Steps through a script for a frame loop that asks for one frame length at a time. NextFrame
 * first serves what is left of a frames or seconds wait, and then executes lines until one of them
 * starts a new wait or the script is over. Execute sends each line to the inbox, the input, the
 * scene manager or a hook, and starts waits by setting m_FramesLeft or m_Until.
 */
#include "platform/desktop/SteppedScript.h"

#include <fmt/format.h>

#include "bridge/CommunicationManager.h"
#include "engine/app/Runtime.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "platform/desktop/DesktopHost.h"

namespace Zephron {

SteppedScript::SteppedScript(std::vector<ScriptLine> script, Hooks hooks, std::string shotDirectory)
    : m_Script(std::move(script)), m_Hooks(std::move(hooks)), m_ShotDirectory(std::move(shotDirectory)) {}

// A seconds wait is cleared inside NextFrame, so this stays false until a later NextFrame has seen
// the time reached.
bool SteppedScript::Done() const { return m_Started && m_Next >= m_Script.size() && m_FramesLeft == 0 && !m_Until; }

void SteppedScript::Note(const std::string& text) {
    if (m_Hooks.note) m_Hooks.note(text);
}

std::optional<float> SteppedScript::NextFrame() {
    if (!m_Started) {
        m_Started = true;
        return m_Dt;
    }
    // Lines that ask for no wait are carried out in one go, before the same frame. After "frames
    // 30" the loop returns m_Dt thirty times and then goes on to the next line.
    for (;;) {
        if (m_FramesLeft > 0) {
            --m_FramesLeft;
            return m_Dt;
        }
        if (m_Until) {
            // The small margin accepts a clock that rounding has left just short of the end, which
            // would otherwise cost another frame.
            if (Engine::Time::UnscaledSinceStart() < *m_Until - 1e-6f) return m_Dt;
            m_Until.reset();
        }
        if (m_Next >= m_Script.size()) return std::nullopt;
        // The index moves on before the line runs, so each line is executed once.
        Execute(m_Script[m_Next++]);
    }
}

void SteppedScript::Execute(const ScriptLine& line) {
    using K = ScriptLine::Kind;
    Engine::HostInbox& inbox = Engine::Runtime::Get().Inbox();
    const std::string object = CommunicationManager::OBJECT_NAME;
    switch (line.kind) {
        case K::Screen:
            if (m_Hooks.screen) m_Hooks.screen(static_cast<int>(line.x), static_cast<int>(line.y));
            break;
        case K::Send: PostHostMessage(inbox, {line.id, line.text}); break;
        case K::Start: inbox.Post({object, std::string(CommunicationManager::START_RECEIVE_NATIVE_CALL), line.text}); break;
        case K::Data: inbox.Post({object, std::string(CommunicationManager::RECEIVE_NATIVE_CALL_DATA), line.text}); break;
        case K::End: inbox.Post({object, std::string(CommunicationManager::END_RECEIVE_NATIVE_CALL), std::nullopt}); break;
        // A count of zero or less asks for no frame, and the next line follows at once.
        case K::Frames: m_FramesLeft = line.id > 0 ? line.id : 0; break;
        case K::Seconds:
            // The end is fixed from the clock at this moment, so the length of the frames run
            // until then does not shift it.
            if (line.number > 0.0) m_Until = Engine::Time::UnscaledSinceStart() + static_cast<float>(line.number);
            break;
        case K::Dt:
            // The new length holds from the next frame until another dt line; zero and negative
            // values leave the old one in place.
            if (line.number > 0.0) m_Dt = static_cast<float>(line.number);
            break;
        case K::Touch: {
            const std::string& a = line.words.empty() ? std::string() : line.words.front();
            const Engine::FingerAction action = a == "down" ? Engine::FingerAction::Down
                                                : a == "move" ? Engine::FingerAction::Move
                                                : a == "up"   ? Engine::FingerAction::Up
                                                              : Engine::FingerAction::Cancel;
            Engine::Input::QueueFinger(line.id, action, {line.x, line.y});
            break;
        }
        case K::Tap:
            // Both events are queued with no frame between them, so the finger goes down and up
            // ahead of the same step.
            Engine::Input::QueueFinger(0, Engine::FingerAction::Down, {line.x, line.y});
            Engine::Input::QueueFinger(0, Engine::FingerAction::Up, {line.x, line.y});
            break;
        case K::Load: Engine::SceneManager::LoadScene(line.id); break;
        case K::Inspect: Note(fmt::format("line {}: inspect is answered by 'zephron run'", line.lineNumber)); break;
        case K::Shot: {
            // A shot without a hook is noted but not counted as failed, so it does not show in
            // FailedShots.
            if (!m_Hooks.shot) {
                Note(fmt::format("shot {} skipped: no pictures here", line.text));
                break;
            }
            const std::string path = (m_ShotDirectory.empty() ? std::string(".") : m_ShotDirectory) + "/" + line.text + ".png";
            std::string error;
            if (m_Hooks.shot(path, error)) {
                Note("wrote " + path);
            } else {
                ++m_FailedShots;
                Note(fmt::format("shot {} failed: {}", line.text, error));
            }
            break;
        }
    }
}

}  // namespace Zephron
