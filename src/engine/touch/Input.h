#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

// What a touch did in the current frame.
enum class TouchStage { Pressed, Moving, Resting, Lifted, Cancelled };

const char* TouchStageName(TouchStage stage);

// One finger on the screen, as seen in the current frame. Positions are screen
// pixels from the bottom left; movement is the movement since the previous frame.
struct Touch {
    int finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 movement{0.0f};
    TouchStage stage = TouchStage::Pressed;
};

// A raw finger event as the platform reports it.
enum class FingerAction { Down, Move, Up, Cancel };

struct FrameInput;

// Keys the viewer can react to.
enum class Key {
    None,
    Escape, Space, Return, Backspace, Tab, Delete,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};

// The key's name ("Escape", "A", "Digit0", ...).
const char* KeyName(Key key);
// The key of a name as KeyName gives it, case-insensitive; also a single letter or digit ("a", "7").
std::optional<Key> KeyFromName(std::string_view name);

// The frame's input: touches, pointer and released keys.
//
// The platform (or the script runner) queues raw events at any time, from any thread;
// BeginFrame, at the first step of every frame, turns them into the frame's state,
// which stays fixed for the rest of the frame. Per finger, a frame shows at most one
// change of phase: a finger that goes down and up within one frame's events is seen
// going down in that frame and up in the next, and a movement right after the
// finger went down is shown in the next frame, so the touch is seen at its down
// position first. Events that would be folded away that way wait for the next frame.
// Touches are listed in the order their fingers went down. An ended or cancelled
// touch is listed once, with that phase, and is gone the frame after.
class Input {
public:
    // ---- Read during the frame ----
    static const std::vector<Touch>& Touches();
    static std::size_t TouchCount() { return Touches().size(); }
    // The touch of a finger in this frame's list, or none.
    static const Touch* FindTouch(int finger);
    // The first touch's position while the touch list is not empty; otherwise the
    // last pointer position (the last touch position, or the last SetPointer).
    static glm::vec2 PointerPosition();
    // Whether the key was released since the previous frame.
    static bool KeyReleased(Key key);
    // Counts BeginFrame calls: tells apart frames for work done once per input frame.
    static std::uint64_t FrameSerial();

    // ---- Written by the platform or the runner (applied at the next BeginFrame) ----
    // From any thread on which the viewer's world is current (World::Scope).
    static void QueueFinger(int finger, FingerAction action, glm::vec2 pixelPosition);
    static void QueueKeyRelease(Key key);
    // The mouse or pen position; a touch in progress takes precedence.
    static void SetPointer(glm::vec2 pixelPosition);

    // ---- Frame loop ----
    // Frame step 1: builds the frame's touch list, pointer and released keys; `taken`,
    // when given, hears the raw events this frame applies (those that wait stay out).
    static void BeginFrame(FrameInput* taken = nullptr);
    // Forgets every touch, queued event and key.
    static void Reset();

    // Most raw events kept waiting; further events are dropped until the queue drains.
    static constexpr std::size_t MAX_QUEUED_EVENTS = 4096;

private:
    // The current world's input as the frame shows it.
    struct State;
    static State& S();
};

}  // namespace Engine
