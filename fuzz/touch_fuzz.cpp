// Feeds random touch streams through the native side of the phone's touch entry points
// (the event as the JNI call hands it over: action, index, pointer ids, positions and
// historical samples, arrays of any length) into a viewer's input, with frames between
// them that turn the fingers into touches and gestures. Checks that a refused event
// changes nothing, that the queue stays bounded, and that the frame's touches are sane.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/app/World.h"
#include "engine/touch/GestureRecogniser.h"
#include "engine/touch/Input.h"
#include "engine/touch/QueuedInput.h"
#include "platform/jni/TouchStream.h"

namespace {

using Zephron::Jni::TouchEvent;
using Zephron::Jni::TouchStream;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Six draws in ten give a value from -100 to 2100; the rest give NaN, an infinity, some finite
// float or exactly the limit. Once the input bytes run out, draws return their lowest value, so
// the remaining coordinates are NaN.
float Coordinate(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return in.ConsumeBool() ? std::numeric_limits<float>::infinity()
                                        : -std::numeric_limits<float>::infinity();
        case 2: return in.ConsumeFloatingPoint<float>();
        case 3: return in.ConsumeBool() ? TouchStream::MAX_COORDINATE : -TouchStream::MAX_COORDINATE;
        default: return in.ConsumeFloatingPointInRange<float>(-100.0f, 2100.0f);
    }
}

int Action(FuzzedDataProvider& in) {
    static const int actions[] = {TouchStream::ACTION_DOWN,   TouchStream::ACTION_UP,
                                  TouchStream::ACTION_MOVE,   TouchStream::ACTION_CANCEL,
                                  TouchStream::ACTION_POINTER_DOWN, TouchStream::ACTION_POINTER_UP};
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeIntegral<int>();
    return actions[in.ConsumeIntegralInRange<int>(0, 5)];
}

// Ids mostly come from 0 to 5, so successive events name the same fingers and can form a gesture,
// and an event with many pointers repeats ids.
int PointerId(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange<int>(0, 31) == 0) return in.ConsumeIntegral<int>();
    return in.ConsumeIntegralInRange<int>(0, 5);
}

// Returns a copy made under the queue's lock: the return value is built before the guard is
// released, so later events can't change a snapshot already taken.
std::vector<Engine::QueuedInput::FingerEvent> Queued(Engine::QueuedInput& queue) {
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.fingers;
}

bool SameEvents(const std::vector<Engine::QueuedInput::FingerEvent>& a,
                const std::vector<Engine::QueuedInput::FingerEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].finger != b[i].finger || a[i].action != b[i].action) return false;
        // Positions compare bit for bit (a NaN never gets in, so == is enough).
        if (!(a[i].position == b[i].position)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Engine::World world;
    Engine::World::Scope scope(world);
    TouchStream stream;
    stream.SetViewHeight(in.ConsumeIntegralInRange<int>(-10, 4000));
    std::vector<std::int32_t> ids;
    std::vector<float> x, y, hx, hy;

    // At most 64 operations run per input. The bytes left are tested between operations, so the
    // last one may finish on the provider's lowest values.
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op) {
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
            case 0: {
                // A frame: the fingers become the frame's touches, the recogniser follows them.
                world.Step(in.ConsumeFloatingPointInRange<float>(0.0f, 0.1f));
                for (const Engine::Touch& t : Engine::Input::Touches()) {
                    Check(std::isfinite(t.position.x) && std::isfinite(t.position.y));
                    Check(t.finger >= 0 && t.finger < TouchStream::MAX_POINTERS);
                }
                Check(Engine::Input::TouchCount() <= static_cast<std::size_t>(TouchStream::MAX_POINTERS));
                break;
            }
            case 1: stream.SetViewHeight(in.ConsumeIntegralInRange<int>(-10, 4000)); break;
            case 2:
                // About one operation in 80 gets here (one in ten, then one in eight), which
                // leaves room for long streams. Stream and input are reset as a pair.
                if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
                    stream.Reset();
                    Engine::Input::Reset();
                }
                break;
            default: {
                const int count = in.ConsumeIntegralInRange<int>(0, 34);
                ids.assign(static_cast<std::size_t>(count), 0);
                for (int& id : ids) id = PointerId(in);
                // Now and then arrays of other lengths, as a broken caller hands them over.
                const auto length = [&] {
                    // Each call draws anew, so x and y can differ in length from the ids and from
                    // each other.
                    return in.ConsumeIntegralInRange<int>(0, 20) == 0 ? in.ConsumeIntegralInRange<int>(0, 34) : count;
                };
                x.assign(static_cast<std::size_t>(length()), 0.0f);
                y.assign(static_cast<std::size_t>(length()), 0.0f);
                for (float& v : x) v = Coordinate(in);
                for (float& v : y) v = Coordinate(in);
                const int samples = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegralInRange<int>(0, 40) : 0;
                // History is flat, samples times count values: 3 samples of 2 pointers make 6. One
                // time in 31 an extra value makes it 7, which no longer divides by the pointer
                // count. hy is sized from hx, so a second stray draw makes the two lengths differ.
                hx.assign(static_cast<std::size_t>(samples * count + (in.ConsumeIntegralInRange<int>(0, 30) == 0)), 0.0f);
                hy.assign(hx.size() + (in.ConsumeIntegralInRange<int>(0, 30) == 0), 0.0f);
                for (float& v : hx) v = Coordinate(in);
                for (float& v : hy) v = Coordinate(in);
                // Braced initialisers are evaluated left to right, so the action is drawn before
                // the index and the same input rebuilds the same event.
                const TouchEvent event{Action(in), in.ConsumeIntegralInRange<int>(-2, 35), ids, x, y, hx, hy};

                const auto before = Queued(world.InputQueue());
                const int downBefore = stream.FingersDown();
                const auto refused = stream.Take(event, world.InputQueue());
                const auto after = Queued(world.InputQueue());
                if (refused) {
                    Check(!refused->empty());
                    // Refusal has to be all or nothing: an event turned down at its last sample
                    // may not leave earlier samples queued or a finger counted as down.
                    Check(SameEvents(before, after));
                    Check(stream.FingersDown() == downBefore);
                } else {
                    // Several events can arrive without a frame between them, and one may carry 40
                    // historical samples for each of 34 pointers, so the bound is tested after
                    // each accepted event. The loop covers the whole queue, not just what this
                    // event added.
                    Check(after.size() <= Engine::Input::MAX_QUEUED_EVENTS);
                    for (const auto& e : after) {
                        Check(std::isfinite(e.position.x) && std::isfinite(e.position.y));
                        Check(e.finger >= 0 && e.finger < TouchStream::MAX_POINTERS);
                    }
                }
                break;
            }
        }
    }
    return 0;
}
