/*
 * Turns one touch event into finger events and appends them to a queue, or refuses it with a
 * reason. Check looks at the whole event before anything is built. Take then works on copies of
 * the finger state, collects the historical moves and the action in two lists, and makes room
 * under the queue's mutex. The copies are written back only after the events are queued, so a
 * refused event leaves the stream's fingers as they were.
 */
#include "platform/jni/TouchStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "engine/touch/Input.h"
#include "engine/touch/QueuedInput.h"

namespace Zephron::Jni {

using Engine::FingerAction;
using FingerEvent = Engine::QueuedInput::FingerEvent;

namespace {

// The id has to be 0 to 31, as a shift by 32 or more is undefined; callers test the range first.
// The unsigned 1 makes id 31 valid too, giving 0x80000000.
constexpr std::uint32_t Bit(int id) { return 1u << static_cast<unsigned>(id); }

// The limit holds in both directions, so small negative positions, such as a finger dragged past
// the view's edge, are accepted.
bool IsPlace(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= TouchStream::MAX_COORDINATE &&
           std::fabs(y) <= TouchStream::MAX_COORDINATE;
}

// Lets go of queued moves that a later move of the same finger supersedes (nothing
// else of that finger comes between them); the fingers end the frame where they would.
void DropSupersededMoves(std::vector<FingerEvent>& queued) {
    // Walks from newest to oldest. For one finger's Down, Move a, Move b, Up, the Up clears its
    // bit, Move b is kept and sets it, Move a is dropped, and the Down clears it again. Events of
    // other fingers in between do not matter, as each finger has its own bit.
    std::vector<bool> drop(queued.size(), false);
    std::uint32_t movesLater = 0;  // bit per finger: a move of it follows, with nothing else of it between
    for (std::size_t i = queued.size(); i-- > 0;) {
        const FingerEvent& e = queued[i];
        // Events with a finger number outside the mask are never marked, so they stay.
        if (e.finger < 0 || e.finger >= TouchStream::MAX_POINTERS) continue;
        if (e.action != FingerAction::Move) {
            movesLater &= ~Bit(e.finger);
        } else if (movesLater & Bit(e.finger)) {
            drop[i] = true;
        } else {
            movesLater |= Bit(e.finger);
        }
    }
    // Compacts in place and keeps the order; `out` never passes `i`.
    std::size_t out = 0;
    for (std::size_t i = 0; i < queued.size(); ++i)
        if (!drop[i]) queued[out++] = queued[i];
    queued.resize(out);
}

}  // namespace

int TouchStream::FingersDown() const { return std::popcount(m_Down); }

void TouchStream::Reset() {
    m_Down = 0;
    m_Last.fill(glm::vec2(0.0f));
}

// The order of the tests matters: the count is known not to be zero before the remainder by `n` is
// taken, and the array lengths are known to agree before they are indexed.
std::optional<std::string> TouchStream::Check(const TouchEvent& e) const {
    constexpr const char* REFUSED = "The touch event is refused: ";
    switch (e.action) {
        case ACTION_DOWN: case ACTION_UP: case ACTION_MOVE: case ACTION_CANCEL: case ACTION_POINTER_DOWN:
        case ACTION_POINTER_UP: break;
        default:
            return fmt::format("{}its action {} is none of down (0), up (1), move (2), cancel (3), pointer down (5) "
                               "and pointer up (6)", REFUSED, e.action);
    }
    const std::size_t n = e.pointerIds.size();
    if (e.x.size() != n || e.y.size() != n)
        return fmt::format("{}its arrays differ in length ({} pointer ids, {} x and {} y)", REFUSED, n, e.x.size(),
                           e.y.size());
    if (n == 0) return fmt::format("{}it has no pointers", REFUSED);
    if (n > static_cast<std::size_t>(MAX_POINTERS))
        return fmt::format("{}it has {} pointers, more than {}", REFUSED, n, MAX_POINTERS);
    if (e.historicalX.size() != e.historicalY.size())
        return fmt::format("{}its historical arrays differ in length ({} x and {} y)", REFUSED, e.historicalX.size(),
                           e.historicalY.size());
    // With 2 pointers, 6 historical positions are 3 samples, while 5 would leave one pointer
    // without a place.
    if (e.historicalX.size() % n != 0)
        return fmt::format("{}its {} historical positions are not whole samples of its {} pointers", REFUSED,
                           e.historicalX.size(), n);
    if (e.actionIndex < 0 || static_cast<std::size_t>(e.actionIndex) >= n)
        return fmt::format("{}its action index {} is out of range (it has {} pointers)", REFUSED, e.actionIndex, n);
    std::uint32_t seen = 0;
    for (const std::int32_t id : e.pointerIds) {
        if (id < 0 || id >= MAX_POINTERS)
            return fmt::format("{}pointer id {} is out of range (0 to {})", REFUSED, id, MAX_POINTERS - 1);
        if (seen & Bit(id)) return fmt::format("{}pointer id {} is given twice", REFUSED, id);
        seen |= Bit(id);
    }
    for (std::size_t p = 0; p < n; ++p)
        if (!IsPlace(e.x[p], e.y[p]))
            return fmt::format("{}pointer {} is at ({}, {}), not a place in the view (not a number, or beyond {} pixels)",
                               REFUSED, e.pointerIds[p], e.x[p], e.y[p], MAX_COORDINATE);
    // The flat index is split back for the message: with 2 pointers, index 5 is the second pointer
    // in sample 2, counted from 0.
    for (std::size_t i = 0; i < e.historicalX.size(); ++i)
        if (!IsPlace(e.historicalX[i], e.historicalY[i]))
            return fmt::format("{}pointer {} was at ({}, {}) in historical sample {}, not a place in the view (not a "
                               "number, or beyond {} pixels)",
                               REFUSED, e.pointerIds[i % n], e.historicalX[i], e.historicalY[i], i / n, MAX_COORDINATE);
    return std::nullopt;
}

std::optional<std::string> TouchStream::Take(const TouchEvent& e, Engine::QueuedInput& queue) {
    if (std::optional<std::string> problem = Check(e)) return problem;

    const std::size_t n = e.pointerIds.size();
    const std::size_t samples = e.historicalX.size() / n;
    // Flips the vertical axis: in a view 1000 pixels high, a y of 200 from the top becomes 800
    // from the bottom.
    const auto place = [&](float x, float y) { return glm::vec2(x, m_ViewHeight - y); };
    // Working copies, since the event can still be refused further down when the queue is full.
    std::uint32_t down = m_Down;
    std::array<glm::vec2, MAX_POINTERS> last = m_Last;

    // The historical samples: moves of the pointers down, per sample.
    thread_local std::vector<FingerEvent> history;
    thread_local std::vector<FingerEvent> action;
    history.clear();
    action.clear();
    std::size_t perSample = 0;
    // Counts only pointers that were down before this event, so a pointer that goes down now gets
    // no moves from the history.
    for (std::size_t p = 0; p < n; ++p)
        if (down & Bit(e.pointerIds[p])) ++perSample;
    for (std::size_t s = 0; s < samples && perSample > 0; ++s) {
        for (std::size_t p = 0; p < n; ++p) {
            const int id = e.pointerIds[p];
            if (!(down & Bit(id))) continue;
            const glm::vec2 at = place(e.historicalX[s * n + p], e.historicalY[s * n + p]);
            history.push_back({id, FingerAction::Move, at});
            last[id] = at;
        }
    }

    const int actor = e.pointerIds[static_cast<std::size_t>(e.actionIndex)];
    const glm::vec2 actorAt = place(e.x[e.actionIndex], e.y[e.actionIndex]);
    const auto add = [&](int id, FingerAction a, glm::vec2 at) {
        action.push_back({id, a, at});
        last[id] = at;
    };
    // The other pointers of the event that are down move where they have changed place.
    const auto othersFollow = [&] {
        // `last` already includes the historical moves, so a pointer that stands where its newest
        // sample left it gets no second move.
        for (std::size_t p = 0; p < n; ++p) {
            const int id = e.pointerIds[p];
            const glm::vec2 at = place(e.x[p], e.y[p]);
            if (id != actor && (down & Bit(id)) && at != last[id]) add(id, FingerAction::Move, at);
        }
    };
    // Every finger down but `except` is cancelled where it is in this event, or where it was.
    const auto cancelAll = [&](int except) {
        for (int id = 0; id < MAX_POINTERS; ++id) {
            if (id == except || !(down & Bit(id))) continue;
            glm::vec2 at = last[id];
            for (std::size_t p = 0; p < n; ++p)
                if (e.pointerIds[p] == id) at = place(e.x[p], e.y[p]);
            add(id, FingerAction::Cancel, at);
            down &= ~Bit(id);
        }
    };
    switch (e.action) {
        case ACTION_DOWN:
            // Comes before the Down, so that a finger left over with the same id is cancelled
            // before it begins anew.
            cancelAll(-1);
            add(actor, FingerAction::Down, actorAt);
            down |= Bit(actor);
            break;
        case ACTION_POINTER_DOWN:
            othersFollow();
            add(actor, FingerAction::Down, actorAt);
            down |= Bit(actor);
            break;
        case ACTION_MOVE:
            for (std::size_t p = 0; p < n; ++p) {
                const int id = e.pointerIds[p];
                if (down & Bit(id)) add(id, FingerAction::Move, place(e.x[p], e.y[p]));
            }
            break;
        case ACTION_POINTER_UP:
        case ACTION_UP:
            othersFollow();
            // A pointer the stream never saw go down gets no Up.
            if (down & Bit(actor)) add(actor, FingerAction::Up, actorAt);
            down &= ~Bit(actor);
            if (e.action == ACTION_UP) cancelAll(actor);
            break;
        case ACTION_CANCEL:
            cancelAll(-1);
            break;
    }

    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        std::vector<FingerEvent>& queued = queue.fingers;
        const std::size_t limit = Engine::Input::MAX_QUEUED_EVENTS;
        // Room is made only when needed. The moves dropped here stay dropped even if the event is
        // refused just below.
        if (queued.size() + history.size() + action.size() > limit) DropSupersededMoves(queued);
        // The queue may already hold the limit or more; the test keeps the unsigned subtraction
        // from wrapping.
        const std::size_t room = queued.size() < limit ? limit - queued.size() : 0;
        // The action's events go in whole or not at all, since losing a Down or an Up would leave
        // a finger in the wrong state.
        if (action.size() > room)
            return fmt::format("The touch event is refused: {} finger events wait for the next frame already",
                               queued.size());
        std::size_t keptSamples = samples;
        // Keeps whole samples, the newest ones. With room for 10, 2 action events and 2 fingers
        // per sample, 8 places are left: of 6 samples 4 are kept and the oldest 2 go.
        if (perSample > 0 && history.size() > room - action.size()) keptSamples = (room - action.size()) / perSample;
        queued.insert(queued.end(), history.end() - static_cast<std::ptrdiff_t>(keptSamples * perSample), history.end());
        queued.insert(queued.end(), action.begin(), action.end());
    }
    m_Down = down;
    m_Last = last;
    return std::nullopt;
}

}  // namespace Zephron::Jni
