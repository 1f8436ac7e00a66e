#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/touch/Input.h"

namespace Zephron {

enum class MouseButton { Left, Right };

// Turns a mouse into fingers on the screen, so the viewer's touch gestures can be
// used at a desk. All positions are screen pixels from the bottom left.
//
// - Left button: one finger (finger 0): a click is a tap, a drag is a pan.
// - Right button: two fingers (0 and 1) side by side around the cursor that move
//   together while the button is held: the two-finger drag.
// - Wheel: two fingers around the cursor that spread (wheel away from the user) or
//   close (towards the user) about it: the pinch. They lift once the wheel has been
//   still for WHEEL_HOLD_SECONDS. The wheel during a right-button drag pinches the
//   dragging fingers, so both can be done at once.
// Only one of these is under way at a time; a button pressed during another one's
// gesture is ignored, and a new button gesture lifts a pending wheel pinch first.
class MouseTouch {
public:
    using FingerSink = std::function<void(int finger, Engine::FingerAction action, glm::vec2 position)>;
    using PointerSink = std::function<void(glm::vec2 position)>;

    enum class Mode { None, OneFinger, TwoFingerDrag, WheelPinch };

    // Half the distance between the two fingers of a right-button drag.
    static constexpr float DRAG_HALF_SPREAD = 60.0f;
    // Half the distance between the fingers when a wheel pinch starts.
    static constexpr float PINCH_HALF_SPREAD = 80.0f;
    // The spread changes by this factor per wheel notch.
    static constexpr float PINCH_STEP = 1.15f;
    // A pinch whose half spread would leave this range is lifted and started afresh.
    static constexpr float MIN_HALF_SPREAD = 12.0f;
    static constexpr float MAX_HALF_SPREAD = 1200.0f;
    // Wheel pauses longer than this end the pinch.
    static constexpr float WHEEL_HOLD_SECONDS = 0.25f;

    // By default the fingers and the pointer go to the engine's input.
    MouseTouch();
    MouseTouch(FingerSink fingers, PointerSink pointer);

    void ButtonDown(MouseButton button, glm::vec2 position);
    void ButtonUp(MouseButton button, glm::vec2 position);
    void Move(glm::vec2 position);
    // notches > 0: the wheel turned away from the user (spread: zoom in).
    void Wheel(glm::vec2 position, float notches);
    // Called once a frame with the frame's length: lifts a wheel pinch after a pause.
    void Tick(float seconds);
    // Cancels every finger down (the window lost the focus or the mouse).
    void Cancel();

    Mode CurrentMode() const { return m_Mode; }
    glm::vec2 Cursor() const { return m_Cursor; }
    float HalfSpread() const { return m_HalfSpread; }

private:
    void Finger(int id, Engine::FingerAction action, glm::vec2 position);
    void TwoFingers(Engine::FingerAction action);
    void StartWheelPinch(glm::vec2 centre);
    void Lift();

    FingerSink m_Fingers;
    PointerSink m_Pointer;
    Mode m_Mode = Mode::None;
    glm::vec2 m_Cursor{0.0f};
    glm::vec2 m_Centre{0.0f};  // the two fingers sit at m_Centre -/+ (m_HalfSpread, 0)
    float m_HalfSpread = 0.0f;
    float m_WheelIdle = 0.0f;
};

}  // namespace Zephron
