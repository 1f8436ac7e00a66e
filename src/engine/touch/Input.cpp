/*
 * Turns raw finger, key and pointer events, queued under a mutex, into one input state per frame.
 * BeginFrame takes the queue, ages last frame's touches, applies events in order and puts back
 * those that must wait, then sets movements, pointer, released keys and serial. The read functions
 * return that state without a lock, so they belong on the thread that runs BeginFrame. Both queue
 * and state are looked up through the current world.
 */
#include "engine/touch/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/app/World.h"
#include "engine/touch/FrameInput.h"
#include "engine/touch/QueuedInput.h"

namespace Engine {

using Pending = QueuedInput;
using FingerEvent = QueuedInput::FingerEvent;

// A world's input as the frame shows it.
struct Input::State {
    std::vector<Touch> touches;
    std::vector<Key> released;
    glm::vec2 pointer{0.0f};
    std::uint64_t frameSerial = 0;
};

Input::State& Input::S() { return World::Current().Part<State>(); }

namespace {

Pending& Queue() { return World::Current().InputQueue(); }

bool IsFinite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool IsOver(TouchStage stage) { return stage == TouchStage::Lifted || stage == TouchStage::Cancelled; }

// Indexed by the numeric value of Key, so the order must follow the enum. The assertion below
// checks only the count, so two swapped names would still compile.
constexpr const char* KEY_NAMES[] = {
    "None",   "Escape", "Space",  "Return", "Backspace", "Tab",    "Delete", "Left",   "Right",  "Up",
    "Down",   "A",      "B",      "C",      "D",         "E",      "F",      "G",      "H",      "I",
    "J",      "K",      "L",      "M",      "N",         "O",      "P",      "Q",      "R",      "S",
    "T",      "U",      "V",      "W",      "X",         "Y",      "Z",      "Digit0", "Digit1", "Digit2",
    "Digit3", "Digit4", "Digit5", "Digit6", "Digit7",    "Digit8", "Digit9",
};
constexpr int KEY_COUNT = static_cast<int>(sizeof(KEY_NAMES) / sizeof(KEY_NAMES[0]));
static_assert(KEY_COUNT == static_cast<int>(Key::Digit9) + 1, "every key needs a name");

// The casts matter: std::tolower is undefined for a negative char other than EOF.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const char* TouchStageName(TouchStage stage) {
    switch (stage) {
        case TouchStage::Pressed: return "Pressed";
        case TouchStage::Moving: return "Moving";
        case TouchStage::Resting: return "Resting";
        case TouchStage::Lifted: return "Lifted";
        case TouchStage::Cancelled: return "Cancelled";
    }
    return "Unknown";
}

const char* KeyName(Key key) {
    const int index = static_cast<int>(key);
    return (index >= 0 && index < KEY_COUNT) ? KEY_NAMES[index] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // Relies on A to Z, and Digit0 to Digit9, being consecutive in Key: "c" gives 'C' - 'A' =
        // 2, so Key::A + 2 is Key::C.
        if (std::isalpha(c)) return static_cast<Key>(static_cast<int>(Key::A) + (std::toupper(c) - 'A'));
        if (std::isdigit(c)) return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
    }
    // Starts at 1, so "None" gives no key rather than Key::None.
    for (int i = 1; i < KEY_COUNT; ++i)
        if (SameIgnoringCase(name, KEY_NAMES[i])) return static_cast<Key>(i);
    return std::nullopt;
}

// The pointer leads into the touch list, so it must not be kept past the next BeginFrame or Reset.
const Touch* Input::FindTouch(int finger) {
    for (const Touch& t : S().touches)
        if (t.finger == finger) return &t;
    return nullptr;
}

const std::vector<Touch>& Input::Touches() { return S().touches; }
glm::vec2 Input::PointerPosition() { return S().pointer; }
std::uint64_t Input::FrameSerial() { return S().frameSerial; }

bool Input::KeyReleased(Key key) {
    return std::find(S().released.begin(), S().released.end(), key) != S().released.end();
}

void Input::QueueFinger(int finger, FingerAction action, glm::vec2 pixelPosition) {
    Pending& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Events BeginFrame put back count towards the limit too. When it is full the newest event is
    // the one dropped.
    if (q.fingers.size() >= MAX_QUEUED_EVENTS) return;
    q.fingers.push_back({finger, action, pixelPosition});
}

void Input::QueueKeyRelease(Key key) {
    if (key == Key::None) return;
    Pending& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.keys.size() >= MAX_QUEUED_EVENTS) return;
    q.keys.push_back(key);
}

void Input::SetPointer(glm::vec2 pixelPosition) {
    if (!IsFinite(pixelPosition)) return;
    Pending& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Only the latest position is kept, unlike fingers and keys, which queue up.
    q.pointer = pixelPosition;
}

void Input::BeginFrame(FrameInput* taken) {
    std::vector<FingerEvent> events;
    std::vector<Key> keys;
    std::optional<glm::vec2> pointer;
    {
        Pending& q = Queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        // Swapping keeps the lock short. Events that arrive while this frame is being built land
        // in the emptied queue and wait for the next one.
        events.swap(q.fingers);
        keys.swap(q.keys);
        pointer = q.pointer;
        q.pointer.reset();
    }

    // Touches that ended last frame are gone; the others start the frame still.
    S().touches.erase(std::remove_if(S().touches.begin(), S().touches.end(),
                                   [](const Touch& t) { return IsOver(t.stage); }),
                    S().touches.end());
    // previous[i] is the start position of touches[i]. The two must grow together, and no touch
    // may be removed before the movements are computed below.
    std::vector<glm::vec2> previous;
    previous.reserve(S().touches.size());
    for (Touch& t : S().touches) {
        t.stage = TouchStage::Resting;
        t.movement = glm::vec2(0.0f);
        previous.push_back(t.position);
    }

    // Apply the events in order until one would fold two phase changes of a finger
    // into this frame; that one and all after it wait for the next frame.
    std::size_t applied = 0;
    // With Down, Move, Up of one finger queued together, this frame applies Down and stops at Move
    // with applied = 1. The next frame applies Move and then Up, and shows the touch as Lifted.
    for (; applied < events.size(); ++applied) {
        const FingerEvent& e = events[applied];
        auto it = std::find_if(S().touches.begin(), S().touches.end(),
                               [&](const Touch& t) { return t.finger == e.finger; });
        // Looked up afresh for each event, because push_back below may reallocate the list.
        Touch* touch = it == S().touches.end() ? nullptr : &*it;
        const bool finite = IsFinite(e.position);

        // A break inside the switch leaves only the switch, so this flag carries the decision to
        // stop the loop.
        bool wait = false;
        switch (e.action) {
            case FingerAction::Down:
            case FingerAction::Move:
                if (!finite) break;  // nowhere to put it
                // An ended touch stays listed for this frame, so a new Down of that finger waits
                // until it is gone, while a Move of it is consumed without effect.
                if (!touch) {
                    // A movement of a finger that is not down is not a touch.
                    if (e.action == FingerAction::Down) {
                        S().touches.push_back({e.finger, e.position, glm::vec2(0.0f), TouchStage::Pressed});
                        previous.push_back(e.position);
                    }
                } else if (touch->stage == TouchStage::Pressed || (IsOver(touch->stage) && e.action == FingerAction::Down)) {
                    wait = true;  // shown next frame
                } else if (!IsOver(touch->stage)) {
                    // A repeated down of a finger already down counts as a movement.
                    touch->position = e.position;
                    touch->stage = TouchStage::Moving;
                }
                break;
            case FingerAction::Up:
            case FingerAction::Cancel:
                if (!touch || IsOver(touch->stage)) break;  // not down: nothing to end
                if (touch->stage == TouchStage::Pressed) {
                    wait = true;
                    break;
                }
                // A lift or cancel with a non-finite position still ends the touch, at its last
                // good position.
                if (finite) touch->position = e.position;
                touch->stage = e.action == FingerAction::Up ? TouchStage::Lifted : TouchStage::Cancelled;
                break;
        }
        if (wait) break;
    }
    if (applied < events.size()) {
        Pending& q = Queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        // They go in front of anything queued meanwhile, which is newer, so the order of events
        // holds.
        q.fingers.insert(q.fingers.begin(), events.begin() + static_cast<std::ptrdiff_t>(applied), events.end());
    }

    for (std::size_t i = 0; i < S().touches.size(); ++i) {
        Touch& t = S().touches[i];
        // The net movement, not a sum of steps: from x = 10 to 14 and back to 12 gives 2. A touch
        // that began this frame gets zero, since its later events wait.
        t.movement = t.position - previous[i];
        // A finger that came back to where it was has not moved this frame.
        if (t.stage == TouchStage::Moving && t.movement == glm::vec2(0.0f)) t.stage = TouchStage::Resting;
    }

    if (taken) {
        taken->fingers.assign(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(applied));
        // Copied, because keys is moved into the frame state below.
        taken->keys = keys;
        taken->pointer = pointer;
    }
    if (pointer) S().pointer = *pointer;
    // Comes after the queued pointer so that a touch wins. A touch that ended this frame is still
    // listed, so the pointer stays at its last position afterwards.
    if (!S().touches.empty()) S().pointer = S().touches.front().position;
    S().released = std::move(keys);
    ++S().frameSerial;
}

// The frame serial keeps its value, so code that compares serials does not see an old number
// again.
void Input::Reset() {
    {
        Pending& q = Queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        q.fingers.clear();
        q.keys.clear();
        q.pointer.reset();
    }
    S().touches.clear();
    S().released.clear();
    S().pointer = glm::vec2(0.0f);
}

}  // namespace Engine
