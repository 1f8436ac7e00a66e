#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <glm/glm.hpp>

namespace Engine {
struct QueuedInput;
}

namespace Zephron::Jni {

// One MotionEvent as Android hands it to a view's onTouchEvent: the masked action,
// the action index, and for every pointer its id and position in the view's pixels
// from the view's top left; the historical samples (getHistorySize() of them) hold
// every pointer's earlier positions, oldest first, at [sample * pointers + pointer].
struct TouchEvent {
    int action = 0;
    int actionIndex = 0;
    std::span<const std::int32_t> pointerIds;
    std::span<const float> x, y;
    std::span<const float> historicalX, historicalY;
};

// Turns Android's touch stream into the viewer's fingers, queued in a world's input
// queue for its next frame. A pointer id is a finger number (Android gives the lowest
// id that is free to a new pointer, so the first finger is 0 and the second 1, and an
// id comes back after its pointer went up). Positions are turned from the view's top
// left to the viewer's bottom left.
//
// - down: every finger still down is cancelled (a new gesture begins), then the
//   pointer at the action index goes down;
// - pointer down / pointer up: the pointer at the action index goes down / up;
// - move: every pointer moves to each historical sample in turn, then to its position;
// - up: the pointer at the action index goes up, and any other finger still down is
//   cancelled (an up ends the gesture);
// - cancel: every finger down is cancelled.
// Historical samples of other actions are moves before the action; in down, pointer
// down and pointer up, the other pointers move where they have changed place.
//
// An event that does not make sense is refused whole, with the reason: an unknown
// action, no pointers or more than MAX_POINTERS, arrays of different lengths,
// historical arrays that are not whole samples, an action index out of range, a
// pointer id out of range or given twice, a position that is not a number or beyond
// MAX_COORDINATE. An event that does not fit in the queue (frames have not run for a
// long while) first lets the moves it supersedes go, then its own oldest samples; if
// it still does not fit, it is refused.
//
// Not locked: the caller serialises calls.
class TouchStream {
public:
    // MotionEvent's masked actions.
    static constexpr int ACTION_DOWN = 0;
    static constexpr int ACTION_UP = 1;
    static constexpr int ACTION_MOVE = 2;
    static constexpr int ACTION_CANCEL = 3;
    static constexpr int ACTION_POINTER_DOWN = 5;
    static constexpr int ACTION_POINTER_UP = 6;
    // Pointer ids run from 0 to 31 (MotionEvent's largest id is 31).
    static constexpr int MAX_POINTERS = 32;
    // Positions beyond this many pixels from the view's corner are not touches.
    static constexpr float MAX_COORDINATE = 1.0e6f;

    // The view's height in pixels (positions are measured from its top).
    void SetViewHeight(int height) { m_ViewHeight = static_cast<float>(height > 0 ? height : 1); }
    float ViewHeight() const { return m_ViewHeight; }

    // Queues the event's fingers; none when it is refused, with the reason.
    std::optional<std::string> Take(const TouchEvent& event, Engine::QueuedInput& queue);

    // Forgets every finger (the viewer's input was emptied).
    void Reset();

    // Whether a pointer id is down now, as the stream has seen it.
    bool IsDown(int pointerId) const { return pointerId >= 0 && pointerId < MAX_POINTERS && (m_Down >> pointerId) & 1u; }
    int FingersDown() const;

private:
    std::optional<std::string> Check(const TouchEvent& event) const;

    float m_ViewHeight = 0.0f;
    std::uint32_t m_Down = 0;  // bit per pointer id
    std::array<glm::vec2, MAX_POINTERS> m_Last{};  // the last position queued, the viewer's pixels
};

}  // namespace Zephron::Jni
