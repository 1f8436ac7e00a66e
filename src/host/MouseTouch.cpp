/*
 * Turns mouse input into finger events with a small state machine: the mode records which fingers
 * are down and so what a press, release, move, wheel turn or frame tick sends. Presses, releases
 * and wheel turns go through the move step first, so the cursor and the fingers that follow it are
 * current before a gesture starts or ends. Both fingers of a pair are placed from one shared
 * centre and half spread, which must therefore be set before the pair is sent.
 */
#include "host/MouseTouch.h"

#include <algorithm>
#include <cmath>

namespace Zephron {

using Engine::FingerAction;

MouseTouch::MouseTouch()
    : MouseTouch([](int id, FingerAction action, glm::vec2 p) { Engine::Input::QueueFinger(id, action, p); },
                 [](glm::vec2 p) { Engine::Input::SetPointer(p); }) {}

MouseTouch::MouseTouch(FingerSink fingers, PointerSink pointer)
    : m_Fingers(std::move(fingers)), m_Pointer(std::move(pointer)) {}

void MouseTouch::Finger(int id, FingerAction action, glm::vec2 position) {
    if (m_Fingers) m_Fingers(id, action, position);
}

void MouseTouch::TwoFingers(FingerAction action) {
    Finger(0, action, m_Centre - glm::vec2(m_HalfSpread, 0.0f));
    Finger(1, action, m_Centre + glm::vec2(m_HalfSpread, 0.0f));
}

// The fingers go up where the stored positions put them, so call this before changing m_Centre or
// m_HalfSpread for a new gesture.
void MouseTouch::Lift() {
    switch (m_Mode) {
        case Mode::None: break;
        case Mode::OneFinger: Finger(0, FingerAction::Up, m_Cursor); break;
        case Mode::TwoFingerDrag:
        case Mode::WheelPinch: TwoFingers(FingerAction::Up); break;
    }
    m_Mode = Mode::None;
}

void MouseTouch::ButtonDown(MouseButton button, glm::vec2 position) {
    Move(position);
    if (m_Mode == Mode::WheelPinch) Lift();
    if (m_Mode != Mode::None) return;
    if (button == MouseButton::Left) {
        m_Mode = Mode::OneFinger;
        Finger(0, FingerAction::Down, position);
    } else {
        m_Mode = Mode::TwoFingerDrag;
        m_Centre = position;
        m_HalfSpread = DRAG_HALF_SPREAD;
        TwoFingers(FingerAction::Down);
    }
}

void MouseTouch::ButtonUp(MouseButton button, glm::vec2 position) {
    Move(position);
    // A release ends only the gesture its own button began: letting go of the right button during
    // a left drag leaves finger 0 down.
    const bool owns = (button == MouseButton::Left && m_Mode == Mode::OneFinger) ||
                      (button == MouseButton::Right && m_Mode == Mode::TwoFingerDrag);
    if (owns) Lift();
}

void MouseTouch::Move(glm::vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    if (position == m_Cursor) return;
    m_Cursor = position;
    if (m_Pointer) m_Pointer(position);
    if (m_Mode == Mode::OneFinger) {
        Finger(0, FingerAction::Move, position);
    } else if (m_Mode == Mode::TwoFingerDrag) {
        m_Centre = position;
        TwoFingers(FingerAction::Move);
    }
    // A wheel pinch keeps its centre: the fingers stay where they are.
}

void MouseTouch::StartWheelPinch(glm::vec2 centre) {
    m_Mode = Mode::WheelPinch;
    m_Centre = centre;
    m_HalfSpread = PINCH_HALF_SPREAD;
    TwoFingers(FingerAction::Down);
}

void MouseTouch::Wheel(glm::vec2 position, float notches) {
    if (!std::isfinite(notches) || notches == 0.0f) return;
    Move(position);
    if (m_Mode == Mode::OneFinger) return;
    // One event of a fast wheel may carry many notches; keep a step within reason.
    notches = std::clamp(notches, -10.0f, 10.0f);
    const float factor = std::pow(PINCH_STEP, notches);
    if (m_Mode == Mode::TwoFingerDrag) {
        // The held button still owns these fingers, so the spread stops at the limits instead of
        // lifting and starting afresh.
        m_HalfSpread = std::clamp(m_HalfSpread * factor, MIN_HALF_SPREAD, MAX_HALF_SPREAD);
        TwoFingers(FingerAction::Move);
        return;
    }
    if (m_Mode == Mode::WheelPinch) {
        const float next = m_HalfSpread * factor;
        // From 80 one notch outwards gives 92. The 14th notch inwards would give about 11.3, below
        // 12, so the pair lifts and a new one lands at 80 around the current cursor before this
        // step is applied.
        if (next < MIN_HALF_SPREAD || next > MAX_HALF_SPREAD) Lift();
    }
    if (m_Mode == Mode::None) StartWheelPinch(m_Cursor);
    m_HalfSpread *= factor;
    m_WheelIdle = 0.0f;
    TwoFingers(FingerAction::Move);
}

void MouseTouch::Tick(float seconds) {
    if (m_Mode != Mode::WheelPinch) return;
    if (std::isfinite(seconds) && seconds > 0.0f) m_WheelIdle += seconds;
    if (m_WheelIdle >= WHEEL_HOLD_SECONDS) Lift();
}

void MouseTouch::Cancel() {
    switch (m_Mode) {
        case Mode::None: break;
        case Mode::OneFinger: Finger(0, FingerAction::Cancel, m_Cursor); break;
        case Mode::TwoFingerDrag:
        case Mode::WheelPinch: TwoFingers(FingerAction::Cancel); break;
    }
    // With the mode back at None, a later release of the button owns nothing and sends no second
    // end.
    m_Mode = Mode::None;
}

}  // namespace Zephron
