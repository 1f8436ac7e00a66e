/*
 * Carries one viewer's traffic both ways. Host calls are journaled and posted to the world's
 * inbox, and mouse, touch and key events become engine input, which Frame lets the world work
 * through by stepping it. Messages, log lines and recognised taps go back through the page's
 * optional sinks. The constructor installs the host link and log sink and the destructor restores
 * the earlier ones. Frame does nothing until Start has been called, and the world must outlive
 * this object, which holds it by reference.
 */
#include "platform/web/WebHost.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/GestureRecogniser.h"
#include "engine/touch/Input.h"
#include "host/Utf16.h"
#include "platform/web/CanvasButtons.h"
#include "scenes/BuiltinScenes.h"

namespace Zephron::Web {

namespace {

// The viewer's key of a DOM key code ("KeyA", "Digit7", "Numpad7", "ArrowLeft", "Enter").
std::optional<Engine::Key> KeyOfCode(std::string_view code) {
    using Engine::Key;
    // The length test leaves exactly one character after the prefix: "KeyA" passes on "A" and
    // "Numpad7" passes on "7", while "NumpadAdd" matches nothing and gives nullopt.
    if (code.size() == 4 && code.substr(0, 3) == "Key") return Engine::KeyFromName(code.substr(3));
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return Engine::KeyFromName(code.substr(5));
    if (code.size() == 7 && code.substr(0, 6) == "Numpad") return Engine::KeyFromName(code.substr(6));
    if (code == "Enter" || code == "NumpadEnter") return Key::Return;
    if (code == "ArrowLeft") return Key::Left;
    if (code == "ArrowRight") return Key::Right;
    if (code == "ArrowUp") return Key::Up;
    if (code == "ArrowDown") return Key::Down;
    if (code == "Escape" || code == "Space" || code == "Backspace" || code == "Tab" || code == "Delete")
        return Engine::KeyFromName(code);
    return std::nullopt;
}

bool Finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// ---- PageLink ----

void WebHost::PageLink::ArDataRequest(int id, const std::string& param) {
    // Journaled first, so the message is on record even when the page's sink throws; the exception
    // then passes on to the viewer's caller.
    m_Host.m_Journal.ArDataRequest(id, param);
    if (m_Host.m_Sinks.message) m_Host.m_Sinks.message(id, &param);
}

void WebHost::PageLink::ArDataRequest(int id) {
    m_Host.m_Journal.ArDataRequest(id);
    // The null pointer tells the page that there was no parameter, which differs from an empty
    // one.
    if (m_Host.m_Sinks.message) m_Host.m_Sinks.message(id, nullptr);
}

// ---- WebHost ----

WebHost::WebHost(Engine::World& world, PageSinks sinks, bool answerStartup)
    : m_World(world),
      m_Sinks(std::move(sinks)),
      m_PageLink(*this),
      m_TypicalLink(&m_PageLink, [this](const HostMessage& m) { Send(m); }),
      m_Link(answerStartup ? static_cast<HostLink*>(&m_TypicalLink) : &m_PageLink),
      m_Poster(world.Inbox()) {
    // The link and log calls below are static and name no world, so this one is made current
    // first.
    Engine::World::Scope scope(m_World);
    // Set before the link and the log sink, so that the first entry either of them makes already
    // reaches the page.
    m_Journal.SetListener([this](const HostJournal::Entry& e) {
        if (m_Sinks.journal) m_Sinks.journal(HostJournal::KindName(e), HostJournal::Describe(e));
    });
    m_PreviousLink = HostLink::Current();
    HostLink::SetCurrent(m_Link);
    // The earlier sink is kept for the destructor but not called meanwhile: log lines go to the
    // journal and the page alone.
    m_PreviousSink = Engine::Log::SetSink([this](Engine::LogLevel level, std::string text) {
        m_Journal.LogLine(level, text);
        if (m_Sinks.log) m_Sinks.log(level, text);
    });
    SubscribeGestures();
}

WebHost::~WebHost() {
    Engine::World::Scope scope(m_World);
    m_Recorder.reset();
    // The scene goes first, while the page still listens.
    m_World.Unload();
    // The handlers capture this host, so they must be gone before its members are.
    m_GestureSubscriptions.Clear();
    // Restored only while the link is still this host's; one that was installed later stays in
    // place.
    if (HostLink::Current() == m_Link) HostLink::SetCurrent(m_PreviousLink);
    Engine::Log::SetSink(std::move(m_PreviousSink));
}

void WebHost::HostCall(std::u16string_view object, std::u16string_view method, const std::u16string_view* text) {
    Engine::HostCall call{Jni::Utf16ToUtf8(object), Jni::Utf16ToUtf8(method), std::nullopt};
    // Without text the argument stays nullopt, so the journal can tell a call with no argument
    // from one with an empty string.
    if (text) call.argument = Jni::Utf16ToUtf8(*text);
    m_Journal.SentCall(call);
    m_Poster.Post(object, method, text);
}

void WebHost::PostMessage(std::int32_t id, std::u16string_view param) {
    m_Journal.Sent({id, Jni::Utf16ToUtf8(param)});
    m_Poster.PostMessage(id, param);
}

void WebHost::Send(const HostMessage& message) {
    m_Journal.Sent(message);
    if (m_Sinks.sent) {
        // A failing sink becomes an error line and the message is still posted below; otherwise a
        // fault in the page would keep the reply from the viewer.
        try {
            m_Sinks.sent(message);
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
    }
    PostHostMessage(m_World.Inbox(), message);
}

void WebHost::SubscribeGestures() {
    auto& recogniser = Engine::GestureRecogniser::Instance();
    // Makes one handler for each gesture. Capturing kind as a bare pointer works because the
    // callers pass string literals, which live as long as the program.
    const auto report = [this](const char* kind) {
        return [this, kind](const Engine::TapGesture& tap) {
            // Kept for Status even when no sink is set; a tap at (12.6, 40.2) reads "tap (13,
            // 40)".
            m_LastGesture = fmt::format("{} ({:.0f}, {:.0f})", kind, tap.position.x, tap.position.y);
            if (m_Sinks.gesture) m_Sinks.gesture(kind, tap.position);
        };
    };
    m_GestureSubscriptions += recogniser.Tapped.SubscribeScoped(report("tap"));
    m_GestureSubscriptions += recogniser.ShortTapped.SubscribeScoped(report("short-tap"));
    m_GestureSubscriptions += recogniser.DoubleTapped.SubscribeScoped(report("double-tap"));
}

void WebHost::Start(int width, int height) {
    if (m_Started) return;
    m_Started = true;
    RegisterBuiltinScenes();
    Engine::Application::SetAuthoring(false);
    Engine::Application::SetFullScreen(false);
    // A size of 0 or less becomes 1. The size is set before the loading, so the scene comes up at
    // the page's dimensions.
    Engine::Screen::SetSize(std::max(1, width), std::max(1, height));
    Engine::SceneManager::LoadNow(VIEWER_SCENE);
}

void WebHost::Frame(double seconds, int width, int height) {
    if (!m_Started) return;
    width = std::max(1, width);
    height = std::max(1, height);
    if (Engine::Screen::Width() != width || Engine::Screen::Height() != height) Engine::Screen::SetSize(width, height);
    // NaN would pass through clamp unchanged, so it is sorted out first and gives 0, as infinity
    // does. A negative time also gives 0, and 2.5 seconds give 0.1.
    const float step = std::isfinite(seconds) ? static_cast<float>(std::clamp(seconds, 0.0, double(MAX_FRAME_STEP)))
                                              : 0.0f;
    // A running average in which each frame weighs a twentieth: at 60 fps, a step of 0.1 s gives
    // 57 + 0.5 = 57.5. The first usable step sets the rate outright, and a step of 0 is left out
    // as it would divide by zero.
    if (step > 0.0f) m_Fps = m_Fps <= 0.0f ? 1.0f / step : m_Fps * 0.95f + 0.05f / step;
    // The mouse ticks before the world steps, and both run even when the step is 0.
    m_Mouse.Tick(step);
    m_World.Step(step);
}

void WebHost::MouseButton(int button, bool down, glm::vec2 position) {
    if (!Finite(position)) return;
    Zephron::MouseButton which;
    if (button == 0) which = Zephron::MouseButton::Left;
    else if (button == 2) which = Zephron::MouseButton::Right;
    else return;
    // Only presses are held back; a release still goes through, so a button pressed before the
    // touch began is not left down.
    if (down && !m_Touches.empty()) return;  // fingers of the page's touches are down
    if (down) m_Mouse.ButtonDown(which, position);
    else m_Mouse.ButtonUp(which, position);
}

void WebHost::MouseMove(glm::vec2 position) { m_Mouse.Move(position); }

void WebHost::Wheel(glm::vec2 position, float notches) {
    if (!m_Touches.empty() || !Finite(position)) return;
    m_Mouse.Wheel(position, notches);
}

int WebHost::FreeFinger() const {
    // Takes the lowest number not in use: with fingers 0 and 2 down the next touch becomes 1. With
    // all of them taken the result is -1 and the caller ignores the touch.
    for (int finger = 0; finger < MAX_FINGERS; ++finger) {
        bool used = false;
        for (const auto& [id, f] : m_Touches) used = used || f == finger;
        if (!used) return finger;
    }
    return -1;
}

void WebHost::Touch(double identifier, int action, glm::vec2 position) {
    // A NaN identifier would break the ordering the map needs of its keys, so it is turned away
    // before the lookup.
    if (!std::isfinite(identifier) || !Finite(position)) return;
    auto it = m_Touches.find(identifier);
    if (action == 0) {
        if (it != m_Touches.end()) return;  // already down
        const int finger = FreeFinger();
        if (finger < 0) return;
        // FreeFinger looks only at the page's touches and knows nothing of the mouse's fingers, so
        // those are ended before the new finger is queued.
        if (m_Touches.empty()) m_Mouse.Cancel();  // a touch takes over from the mouse's fingers
        m_Touches.emplace(identifier, finger);
        Engine::Input::QueueFinger(finger, Engine::FingerAction::Down, position);
        return;
    }
    // Covers touches that never got a finger and those already dropped when the focus was lost;
    // their later moves and ends have no effect.
    if (it == m_Touches.end()) return;
    const int finger = it->second;
    switch (action) {
        case 1: Engine::Input::QueueFinger(finger, Engine::FingerAction::Move, position); break;
        case 2:
            Engine::Input::QueueFinger(finger, Engine::FingerAction::Up, position);
            // Erasing the entry frees the finger number for the next touch.
            m_Touches.erase(it);
            break;
        case 3:
            Engine::Input::QueueFinger(finger, Engine::FingerAction::Cancel, position);
            m_Touches.erase(it);
            break;
        default: break;
    }
}

void WebHost::KeyReleased(std::string_view keyName) {
    if (auto key = KeyOfCode(keyName)) Engine::Input::QueueKeyRelease(*key);
}

void WebHost::FocusChanged(bool focused) {
    Engine::World::Scope scope(m_World);
    if (!focused) {
        m_Mouse.Cancel();
        // Ends may not arrive once the focus is gone, so each finger is cancelled here, at
        // position (0, 0), and its number becomes free.
        for (const auto& [id, finger] : m_Touches) Engine::Input::QueueFinger(finger, Engine::FingerAction::Cancel, {});
        m_Touches.clear();
    }
    if (m_Recorder) m_Recorder->Focus(focused);
    Engine::Application::FocusChanged.RaiseLogged(focused);  // a failure is logged, not passed on
}

// The checks run in a fixed order and the first that fails decides the result: a button both
// hidden and not interactive gives NotShown.
WebHost::PressResult WebHost::PressCanvasButton(std::string_view name) {
    Engine::World::Scope scope(m_World);
    const std::optional<CanvasButton> button = FindCanvasButton(name);
    if (!button) {
        Engine::Log::Error(fmt::format("No canvas button named {}", Engine::Log::Excerpt(name)));
        return PressResult::NoSuchButton;
    }
    if (!button->shown) {
        Engine::Log::Error(fmt::format("The canvas button {} is not shown", name));
        return PressResult::NotShown;
    }
    if (!button->enabled) {
        Engine::Log::Error(fmt::format("The canvas button {} cannot be pressed now", name));
        return PressResult::NotEnabled;
    }
    // The engine's list can still hold touches that have just ended, and these do not count as
    // down.
    const auto down = [](const Engine::Touch& t) {
        return t.stage != Engine::TouchStage::Lifted && t.stage != Engine::TouchStage::Cancelled;
    };
    const auto& touches = Engine::Input::Touches();
    // The engine's touches are checked too, because the finger of an earlier press from a twin is
    // neither in m_Touches nor the mouse's. The test matters since TWIN_FINGER is also the number
    // FreeFinger hands out first.
    if (!m_Touches.empty() || m_Mouse.CurrentMode() != MouseTouch::Mode::None ||
        std::any_of(touches.begin(), touches.end(), down)) {
        Engine::Log::Error(fmt::format("The canvas button {} is not pressed while fingers are down", name));
        return PressResult::FingersDown;
    }
    // The same point at which the button was found topmost when it was listed.
    const glm::vec2 centre = button->rect.Center();
    Engine::Input::QueueFinger(TWIN_FINGER, Engine::FingerAction::Down, centre);
    Engine::Input::QueueFinger(TWIN_FINGER, Engine::FingerAction::Up, centre);
    return PressResult::Pressed;
}

// A hidden page is a paused application, as a phone app in the background.
void WebHost::PauseChanged(bool paused) {
    Engine::World::Scope scope(m_World);
    // The recorder hears of the pause before the application's listeners do. Fingers are left as
    // they are, unlike on a loss of focus.
    if (m_Recorder) m_Recorder->Pause(paused);
    Engine::Application::PauseChanged.RaiseLogged(paused);
}

void WebHost::StartRecording(std::size_t limitBytes) {
    Engine::World::Scope scope(m_World);
    m_Recorder.reset();
    auto sink = std::make_unique<TextSink>();
    // Taken before the move below, which hands the sink to the recorder and leaves the local
    // pointer empty. It is valid only as long as that recorder lives.
    m_RecordingText = sink.get();
    m_Recorder = std::make_unique<SessionRecorder>(m_World, std::move(sink),
                                                   SessionRecorder::Options{"web page", limitBytes});
}

std::string WebHost::StopRecording() {
    if (!m_Recorder) return {};
    Engine::World::Scope scope(m_World);
    // The order is fixed: stopping comes before the text is taken, and the text is taken before
    // the reset destroys the sink that holds it.
    m_Recorder->Stop();
    std::string text = m_RecordingText->Take();
    m_Recorder.reset();
    m_RecordingText = nullptr;
    return text;
}

// Opens no scope of its own, so the viewer's world has to be current for the fingers, time and
// screen to be its own. The frame rate reads 0 until a frame with a step above 0 has run.
std::string WebHost::Status(const std::string& rendererName) const {
    std::string fingers;
    for (const Engine::Touch& t : Engine::Input::Touches())
        fingers += fmt::format("  {} {} ({:.0f}, {:.0f})", t.finger, Engine::TouchStageName(t.stage), t.position.x,
                               t.position.y);
    if (fingers.empty()) fingers = "  none";
    return fmt::format("frame {}  time {:.2f} s  {:.0f} fps  screen {}x{}  {}\nfingers:{}\nlast tap: {}",
                       Engine::Time::FrameCount(), Engine::Time::SinceStart(), m_Fps, Engine::Screen::Width(),
                       Engine::Screen::Height(), rendererName, fingers, m_LastGesture);
}

}  // namespace Zephron::Web
