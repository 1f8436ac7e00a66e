#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/Event.h"
#include "engine/touch/Input.h"

namespace Engine {

// A one-finger pan step: a touch moved in this frame.
struct PanGesture {
    int finger = 0;
    glm::vec2 delta{0.0f};     // movement since the previous frame, pixels
    glm::vec2 position{0.0f};  // where the touch is now
};

// A finished tap-like touch. `position` is the point the notification carries: the
// first recorded position for taps and double taps, the last one for short taps.
struct TapGesture {
    int finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 firstPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    float duration = 0.0f;  // seconds of frame time from touch-down to lift
    float travel = 0.0f;    // pixels along the recorded path
};

// Turns the frame's touches into one-finger pan, tap, short-tap and double-tap
// notifications.
//
// Every touch is followed on its own, whatever the number of fingers: its first and
// last recorded positions, its start time and its travel (the summed distances
// between recorded positions; a position is recorded in each frame the touch is not
// stationary, its end frame included).
//
// Each kind of notification keeps one touch-in-progress flag for all fingers
// together: any touch beginning sets it, any touch ending or being cancelled clears
// it, and movements and ends are reported only while it is set. So after one of
// several fingers lifts, the others report nothing until a finger goes down again,
// and a cancelled touch reports nothing. Touches are handled in the order of the
// frame's touch list (the order their fingers went down).
//
// A gesture of several fingers (a pinch, a two-finger drag) is never a tap: from the
// first finger down until every finger is up, once two fingers have been down
// together, no touch end of it is a tap, a short tap or a double tap, and it forgets
// a pending first tap. (A finger lifting in the frame another goes down is not down
// with it.)
//
// - Panned: every frame a touch moves, with its movement since the previous frame.
// - Tapped: a touch ends with travel below TAP_MAX_TRAVEL; carries its first position.
// - ShortTapped: as Tapped, and it lasted less than SHORT_TAP_MAX_DURATION; carries
//   its last position.
// - DoubleTapped: as Tapped, and it ended no more than DOUBLE_TAP_MAX_INTERVAL after
//   the end of the previous such touch that did not itself complete a double tap;
//   carries the first position of the second touch.
// (Tapped, ShortTapped and DoubleTapped come only from one-finger gestures.)
// The notifications of one touch end come in the same frame in the order Tapped,
// ShortTapped, DoubleTapped (a short tap is always reported before the double tap
// that contains it). Durations use the frame time (Time::SinceStart).
class GestureRecogniser {
public:
    static constexpr float TAP_MAX_TRAVEL = 25.0f;          // pixels, exclusive
    static constexpr float SHORT_TAP_MAX_DURATION = 0.5f;   // seconds, exclusive
    static constexpr float DOUBLE_TAP_MAX_INTERVAL = 0.5f;  // seconds, inclusive

    static GestureRecogniser& Instance();

    // Raised with RaiseLogged: a failing handler is logged and the others still run,
    // so one faulty receiver cannot stall the gestures.
    Event<const PanGesture&> Panned;
    Event<const TapGesture&> Tapped;
    Event<const TapGesture&> ShortTapped;
    Event<const TapGesture&> DoubleTapped;

    // Frame step 5: handles this frame's touch list at this frame's time.
    void Step();
    // The same over any touch list and clock (tests, tools).
    void Process(const std::vector<Touch>& touches, double now);

    // Forgets the touches in progress and the pending first tap; keeps subscriptions.
    void ResetTracking();
    // Forgets everything, subscriptions included (a viewer whose scene is unloaded).
    void Reset();

    // Touches being followed (for tools and tests).
    std::size_t TrackedTouchCount() const { return m_Tracks.size(); }

private:
    enum Kind { PAN, TAP, SHORT_TAP, DOUBLE_TAP, KIND_COUNT };

    struct Track {
        glm::vec2 first{0.0f};
        glm::vec2 last{0.0f};
        double startTime = 0.0;
        float travel = 0.0f;
    };

    void Begin(const Touch& touch, double now, bool alone);
    void Move(const Touch& touch);
    void End(const Touch& touch, double now);
    void Cancel(const Touch& touch);
    void MarkSeveralFingers();

    std::unordered_map<int, Track> m_Tracks;
    std::array<bool, KIND_COUNT> m_InProgress{};
    std::optional<double> m_FirstTapEnd;  // end time of a tap that may start a double tap
    bool m_SeveralFingers = false;        // the gesture under way has had more than one finger
};

}  // namespace Engine
