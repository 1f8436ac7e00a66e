#pragma once
#include <cstddef>
#include <deque>
#include <functional>

namespace Zephron {

// Hands the window's key and character events to a user interface that reads the
// keys' up/down state once a frame (Dear ImGui), so that no key press is lost, however
// short. Events wait here and are passed on at the start of each frame, in the order
// they came, but a frame's share ends before
// - a press or release of a key that was already pressed or released in this frame
//   (a key tapped within one frame is seen down in one frame and up in the next);
// - a character typed after a press of a key that is no modifier in this frame (the
//   interface takes the frame's characters before its key presses, so the order of
//   typing and editing keys is kept).
// Repeats change no key's state and never end a frame's share. Key numbers and
// actions are the window system's (press, release, repeat).
class KeyTrickle {
public:
    struct Event {
        bool isChar = false;
        int key = 0, scancode = 0, action = 0, mods = 0;  // a key event
        unsigned int codepoint = 0;                       // a character
    };
    using Sink = std::function<void(const Event&)>;

    // The events held back at most; further ones are dropped until the queue drains.
    static constexpr std::size_t MAX_WAITING = 1024;

    // press and release are the window system's action codes; repeats are any other code.
    KeyTrickle(int press, int release, std::function<bool(int key)> isModifier);

    void Key(int key, int scancode, int action, int mods);
    void Char(unsigned int codepoint);
    // Start of a frame: passes this frame's share of the waiting events to the sink.
    void Deliver(const Sink& sink);

    std::size_t Waiting() const { return m_Waiting.size(); }

private:
    void Add(const Event& event);

    int m_Press, m_Release;
    std::function<bool(int)> m_IsModifier;
    std::deque<Event> m_Waiting;
};

}  // namespace Zephron
