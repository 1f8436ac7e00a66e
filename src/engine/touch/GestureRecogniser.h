#pragma once
#include "engine/app/Event.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"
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

// A list of gesture handlers that never reaches a destroyed receiver.
//
// A receiver that is an engine Object (a component, a scene object) is held through
// its alive cell: once it is destroyed its handlers are skipped and dropped, so
// components need not withdraw on destruction (they may, with Unsubscribe).
// Handlers run in subscription order on a snapshot taken when delivery begins.
template <class Gesture>
class GestureNotification {
public:
    using Handler = std::function<void(const Gesture&)>;

    template <class T>
    void Subscribe(T* receiver, void (T::*operation)(const Gesture&)) {
        static_assert(std::is_base_of_v<Object, T>, "receivers are engine objects");
        if (!receiver) return;
        Add(receiver, receiver->AliveCell(), KeyOf(operation),
            [receiver, operation](const Gesture& g) { (receiver->*operation)(g); });
    }
    template <class T>
    void Unsubscribe(T* receiver, void (T::*operation)(const Gesture&)) {
        Remove(receiver, KeyOf(operation));
    }
    // Any callable owned by a receiver object; withdrawn by Unsubscribe(receiver).
    void Subscribe(const Object* receiver, Handler handler) {
        if (!receiver || !handler) return;
        Add(receiver, receiver->AliveCell(), Key{}, std::move(handler));
    }
    void Unsubscribe(const Object* receiver) { Remove(receiver, Key{}); }
    // A free function: lives for the process.
    void Subscribe(void (*function)(const Gesture&)) {
        if (!function) return;
        Add(nullptr, nullptr, KeyOf(function), [function](const Gesture& g) { function(g); });
    }
    void Unsubscribe(void (*function)(const Gesture&)) { Remove(nullptr, KeyOf(function)); }
    // Withdraws every handler of the receiver.
    void UnsubscribeAll(const void* receiver) {
        m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                       [&](const Entry& e) { return e.receiver == receiver; }),
                        m_Entries.end());
    }

    // Handlers whose receivers are still alive.
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : m_Entries) n += e.Alive() ? 1 : 0;
        return n;
    }
    void Clear() { m_Entries.clear(); }

    // Calls every live handler. Each call is guarded: an exception is logged and the
    // remaining handlers still run, so one faulty receiver cannot stall the gestures.
    void Deliver(const Gesture& gesture);

private:
    using Key = OperationKey;
    struct Entry {
        const void* receiver;
        std::shared_ptr<Object*> cell;  // none for free functions
        Key key;
        std::shared_ptr<const Handler> handler;
        bool Alive() const { return !cell || *cell != nullptr; }
    };

    template <class P>
    static Key KeyOf(P pointer) { return KeyOfOperation(pointer); }
    void Add(const void* receiver, std::shared_ptr<Object*> cell, const Key& key, Handler handler) {
        Prune();
        m_Entries.push_back({receiver, std::move(cell), key, std::make_shared<const Handler>(std::move(handler))});
    }
    void Remove(const void* receiver, const Key& key) {
        for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it) {
            if (it->receiver == receiver && it->key == key) {
                m_Entries.erase(std::next(it).base());
                return;
            }
        }
    }
    void Prune() {
        m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                       [](const Entry& e) { return !e.Alive(); }),
                        m_Entries.end());
    }

    std::vector<Entry> m_Entries;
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
// - Panned: every frame a touch moves, with its movement since the previous frame.
// - Tapped: a touch ends with travel below TAP_MAX_TRAVEL; carries its first position.
// - ShortTapped: as Tapped, and it lasted less than SHORT_TAP_MAX_DURATION; carries
//   its last position.
// - DoubleTapped: as Tapped, and it ended no more than DOUBLE_TAP_MAX_INTERVAL after
//   the end of the previous such touch that did not itself complete a double tap;
//   carries the first position of the second touch.
// The notifications of one touch end come in the same frame in the order Tapped,
// ShortTapped, DoubleTapped (a short tap is always reported before the double tap
// that contains it). Durations use the frame time (Time::SinceStart).
class GestureRecogniser {
public:
    static constexpr float TAP_MAX_TRAVEL = 25.0f;          // pixels, exclusive
    static constexpr float SHORT_TAP_MAX_DURATION = 0.5f;   // seconds, exclusive
    static constexpr float DOUBLE_TAP_MAX_INTERVAL = 0.5f;  // seconds, inclusive

    static GestureRecogniser& Instance();

    GestureNotification<PanGesture> Panned;
    GestureNotification<TapGesture> Tapped;
    GestureNotification<TapGesture> ShortTapped;
    GestureNotification<TapGesture> DoubleTapped;

    // Frame step 5: handles this frame's touch list at this frame's time.
    void Step();
    // The same over any touch list and clock (tests, tools).
    void Process(const std::vector<Touch>& touches, float now);

    // Forgets the touches in progress and the pending first tap; keeps subscriptions.
    void ResetTracking();
    // Forgets everything, subscriptions included (tests, and a fresh process state).
    void Reset();

    // Touches being followed (for tools and tests).
    std::size_t TrackedTouchCount() const { return m_Tracks.size(); }

private:
    enum Kind { PAN, TAP, SHORT_TAP, DOUBLE_TAP, KIND_COUNT };

    struct Track {
        glm::vec2 first{0.0f};
        glm::vec2 last{0.0f};
        float startTime = 0.0f;
        float travel = 0.0f;
    };

    void Begin(const Touch& touch, float now);
    void Move(const Touch& touch);
    void End(const Touch& touch, float now);
    void Cancel(const Touch& touch);

    std::unordered_map<int, Track> m_Tracks;
    std::array<bool, KIND_COUNT> m_InProgress{};
    std::optional<float> m_FirstTapEnd;  // end time of a tap that may start a double tap
};

}  // namespace Engine

#include "engine/app/Log.h"

namespace Engine {

template <class Gesture>
void GestureNotification<Gesture>::Deliver(const Gesture& gesture) {
    if (m_Entries.empty()) return;
    const std::vector<Entry> snapshot = m_Entries;
    bool dead = false;
    for (const Entry& e : snapshot) {
        if (!e.Alive()) {
            dead = true;
            continue;
        }
        try {
            (*e.handler)(gesture);
        } catch (const std::exception& ex) {
            Log::Exception(ex.what());
        } catch (...) {
            Log::Exception("unknown exception in a gesture handler");
        }
    }
    if (dead) Prune();
}

}  // namespace Engine
