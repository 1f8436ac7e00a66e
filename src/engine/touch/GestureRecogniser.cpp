#include "engine/touch/GestureRecogniser.h"

#include "engine/app/Time.h"
#include "engine/app/World.h"

namespace Engine {

namespace {
bool IsEnded(TouchStage stage) { return stage == TouchStage::Lifted || stage == TouchStage::Cancelled; }
}  // namespace

GestureRecogniser& GestureRecogniser::Instance() { return World::Current().Part<GestureRecogniser>(); }

void GestureRecogniser::Step() { Process(Input::Touches(), Time::SinceStart()); }

void GestureRecogniser::Process(const std::vector<Touch>& touches, double now) {
    // A copy: a handler may feed the input (tests, tools) while we deliver.
    const std::vector<Touch> frame = touches;
    // Fingers down together: at the frame's start (every touch but a new one) or at
    // its end (every touch not ended). A finger that lifts as another goes down in
    // the same frame is not down with it.
    std::size_t atStart = 0, atEnd = 0;
    for (const Touch& touch : frame) {
        if (touch.stage != TouchStage::Pressed) ++atStart;
        if (!IsEnded(touch.stage)) ++atEnd;
    }
    if (atStart > 1 || atEnd > 1) MarkSeveralFingers();
    for (const Touch& touch : frame) {
        switch (touch.stage) {
            case TouchStage::Pressed: Begin(touch, now, atEnd == 1); break;
            case TouchStage::Moving: Move(touch); break;
            case TouchStage::Resting: break;
            case TouchStage::Lifted: End(touch, now); break;
            case TouchStage::Cancelled: Cancel(touch); break;
        }
    }
}

void GestureRecogniser::MarkSeveralFingers() {
    if (m_SeveralFingers) return;
    m_SeveralFingers = true;
    m_FirstTapEnd.reset();  // nor is it the second half of a double tap
}

void GestureRecogniser::Begin(const Touch& touch, double now, bool alone) {
    // A finger down with no other starts a new gesture (the touches that end in this
    // frame come before it in the list).
    if (alone) m_SeveralFingers = false;
    m_Tracks[touch.finger] = Track{touch.position, touch.position, now, 0.0f};
    m_InProgress.fill(true);
}

void GestureRecogniser::Move(const Touch& touch) {
    // A touch whose beginning was never seen (it was down before tracking started)
    // has no history, but its movement is still a pan step.
    auto it = m_Tracks.find(touch.finger);
    if (it != m_Tracks.end()) {
        Track& track = it->second;
        track.travel += glm::distance(track.last, touch.position);
        track.last = touch.position;
    }
    if (m_InProgress[PAN]) Panned.RaiseLogged(PanGesture{touch.finger, touch.movement, touch.position});
}

void GestureRecogniser::End(const Touch& touch, double now) {
    std::array<bool, KIND_COUNT> inProgress = m_InProgress;
    m_InProgress.fill(false);

    auto it = m_Tracks.find(touch.finger);
    if (it == m_Tracks.end()) return;  // its beginning was never seen
    Track track = it->second;
    m_Tracks.erase(it);
    track.travel += glm::distance(track.last, touch.position);
    track.last = touch.position;

    // NaN travel (a broken position) is not a tap, nor is any end of a gesture of
    // several fingers.
    if (!(track.travel < TAP_MAX_TRAVEL) || m_SeveralFingers) return;
    TapGesture tap;
    tap.finger = touch.finger;
    tap.firstPosition = track.first;
    tap.lastPosition = track.last;
    tap.duration = static_cast<float>(now - track.startTime);
    tap.travel = track.travel;

    bool doubleTap = false;
    if (inProgress[DOUBLE_TAP]) {
        if (m_FirstTapEnd && now >= *m_FirstTapEnd &&
            static_cast<float>(now - *m_FirstTapEnd) <= DOUBLE_TAP_MAX_INTERVAL) {
            doubleTap = true;
            m_FirstTapEnd.reset();  // the completing tap does not start the next double tap
        } else {
            m_FirstTapEnd = now;
        }
    }

    if (inProgress[TAP]) {
        tap.position = track.first;
        Tapped.RaiseLogged(tap);
    }
    if (inProgress[SHORT_TAP] && tap.duration < SHORT_TAP_MAX_DURATION) {
        tap.position = track.last;
        ShortTapped.RaiseLogged(tap);
    }
    if (doubleTap) {
        tap.position = track.first;
        DoubleTapped.RaiseLogged(tap);
    }
}

void GestureRecogniser::Cancel(const Touch& touch) {
    m_Tracks.erase(touch.finger);
    m_InProgress.fill(false);
}

void GestureRecogniser::ResetTracking() {
    m_Tracks.clear();
    m_InProgress.fill(false);
    m_FirstTapEnd.reset();
    m_SeveralFingers = false;
}

void GestureRecogniser::Reset() {
    ResetTracking();
    Panned.Clear();
    Tapped.Clear();
    ShortTapped.Clear();
    DoubleTapped.Clear();
}

}  // namespace Engine
