#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "bridge/HostLink.h"
#include "engine/app/Log.h"
#include "engine/app/Event.h"
#include "engine/app/World.h"
#include "host/DesktopHost.h"
#include "host/HostCallPoster.h"
#include "host/MouseTouch.h"
#include "host/SessionRecorder.h"

namespace Zephron::Web {

// What the page hears from the viewer. Each sink is optional.
struct PageSinks {
    // A message from the viewer: its ID and parameter string (none for the one-argument
    // form). A failure is thrown as a std::exception whose message says what failed.
    std::function<void(int id, const std::string* param)> message;
    std::function<void(Engine::LogLevel level, const std::string& text)> log;
    // A message the page's host sent by itself (the start-up replies).
    std::function<void(const HostMessage& message)> sent;
    // A tap the gesture recogniser reported: "tap", "short-tap" or "double-tap", at
    // screen pixels from the bottom left.
    std::function<void(const std::string& kind, glm::vec2 position)> gesture;
    // Each new line of the host's journal as the desktop window's record shows it: every
    // message to and from the viewer (whoever sent it) and every log line, with the
    // journal's kind ("from", "to", "info", "error", "exception").
    std::function<void(const std::string& kind, const std::string& line)> journal;
};

// The host side of the viewer in a web page: host calls from the page (in UTF-16, as
// JavaScript holds text) into the engine's inbox, messages and log lines back to the
// page, the mouse and the page's touches as fingers, and one frame at a time, for one
// viewer (its world). While it lives it is that viewer's host link and log sink; its
// calls are made with that world current. With answerStartup it answers the start-up
// announcement as a typical host does (screen band, visibility map).
class WebHost {
public:
    // Most fingers followed at once; further touches are ignored until one lifts.
    static constexpr int MAX_FINGERS = 10;
    // The longest frame step passed on: a stalled tab does not jump the animations.
    static constexpr float MAX_FRAME_STEP = 0.1f;
    // The finger of a canvas button's press from its twin (only while no other is down).
    static constexpr int TWIN_FINGER = 0;

    WebHost(Engine::World& world, PageSinks sinks, bool answerStartup);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // ---- From the page: host calls ----
    // One transport call to a named scene object; text may be absent.
    void HostCall(std::u16string_view object, std::u16string_view method, const std::u16string_view* text);
    // A whole message: the start, data and end calls to the bridge object.
    void PostMessage(std::int32_t id, std::u16string_view param);
    // A message as the page's host sends it by itself, told to the page through `sent`.
    void Send(const HostMessage& message);

    // ---- The viewer ----
    // Registers the built-in scenes and loads the viewer scene at the given screen size.
    void Start(int width, int height);
    bool Started() const { return m_Started; }
    // Runs one frame of `seconds` (clamped to 0..MAX_FRAME_STEP) with the screen at the
    // given size in pixels.
    void Frame(double seconds, int width, int height);

    // ---- From the page: input, in screen pixels from the bottom left ----
    void MouseButton(int button, bool down, glm::vec2 position);  // 0 left, 2 right (the DOM's numbers)
    void MouseMove(glm::vec2 position);
    void Wheel(glm::vec2 position, float notches);  // > 0: away from the user (spread, zoom in)
    // A touch of the page by its identifier: 0 start, 1 move, 2 end, 3 cancel.
    void Touch(double identifier, int action, glm::vec2 position);
    void KeyReleased(std::string_view keyName);
    void FocusChanged(bool focused);
    void PauseChanged(bool paused);

    // ---- The buttons drawn on the canvas, for their accessible twins in the page ----
    enum class PressResult { Pressed = 0, NoSuchButton = 1, NotShown = 2, NotEnabled = 3, FingersDown = 4 };
    // Presses the canvas button of that object name as a tap on its centre does: a
    // finger goes down there in the next frame and comes up in the one after, through
    // the viewer's input (so the gestures, the buttons' own hit test and a recording
    // see a tap). Refused, with an error line, for a button that is not shown, not
    // interactive, or while fingers of the page are down.
    PressResult PressCanvasButton(std::string_view name);

    // ---- Recording ----
    // Records the viewer's session from its next frame on, as a script that
    // `zephron run` replays (see SessionRecorder), kept as text; bounded in bytes when
    // limitBytes is above 0. A recording already running is dropped.
    void StartRecording(std::size_t limitBytes = 0);
    // Stops and hands over the recording's text (empty when none was started).
    std::string StopRecording();
    bool Recording() const { return m_Recorder && m_Recorder->Recording(); }

    // One line for people: frame, frame rate, screen, fingers and the last tap.
    std::string Status(const std::string& rendererName) const;
    // Fingers of the page's touches now down.
    std::size_t TouchFingers() const { return m_Touches.size(); }
    const HostJournal& Journal() const { return m_Journal; }

private:
    class PageLink : public HostLink {
    public:
        explicit PageLink(WebHost& host) : m_Host(host) {}
        void ArDataRequest(int id, const std::string& param) override;
        void ArDataRequest(int id) override;

    private:
        WebHost& m_Host;
    };

    void SubscribeGestures();
    int FreeFinger() const;

    Engine::World& m_World;
    PageSinks m_Sinks;
    HostJournal m_Journal;
    PageLink m_PageLink;
    TypicalHostLink m_TypicalLink;
    HostLink* m_Link;
    HostLink* m_PreviousLink = nullptr;
    Engine::Log::Sink m_PreviousSink;
    Jni::HostCallPoster m_Poster;
    MouseTouch m_Mouse;
    std::map<double, int> m_Touches;  // page touch identifier -> finger
    Engine::Subscriptions m_GestureSubscriptions;
    bool m_Started = false;
    float m_Fps = 0.0f;
    std::string m_LastGesture = "none";
    std::unique_ptr<SessionRecorder> m_Recorder;
    TextSink* m_RecordingText = nullptr;  // the recorder's
};

}  // namespace Zephron::Web
