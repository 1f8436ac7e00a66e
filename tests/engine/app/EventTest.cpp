/*
 * Checks an event type through the calls its subscribers record. Most tests subscribe handlers
 * that append text to a vector, raise the event, and compare the whole vector, so a missing call,
 * an extra call and a wrong order all show up. They cover changes made during a raise, exceptions,
 * receivers that are destroyed, and scoped subscriptions that end with their owner. The replaced
 * allocation functions serve the last test, which switches counting on just around the raises it
 * measures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "engine/app/Event.h"
#include "engine/app/Log.h"
#include "engine/scene/Object.h"

// Counts the allocations made while g_counting is set (a raise must make none).
namespace {
// Plain variables without locking: the count is right as long as one thread allocates while the
// flag is set.
bool g_counting = false;
int g_allocations = 0;
}  // namespace
// Replacing the global operator new lets the count include allocations made inside the event and
// the standard library. A size of 0 becomes 1 because malloc(0) may return null, which would be
// taken here for exhausted memory.
void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The memory comes from malloc, so both forms of delete must hand it to free; the compiler may
// pick the sized form.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using Engine::Event;
using Engine::Subscription;

namespace {

struct Receiver {
    std::vector<std::string>* log;
    std::string name;
    void First(int v) { log->push_back(name + ".First " + std::to_string(v)); }
    void Second(int v) { log->push_back(name + ".Second " + std::to_string(v)); }
};

// A free function has no receiver to carry the log, so the test sets this pointer before raising.
// It points to a local vector and is valid only while that test runs.
std::vector<std::string>* g_log = nullptr;
void Free(int v) { g_log->push_back("Free " + std::to_string(v)); }

TEST(EventTest, CallsInOrderAndUnsubscribesLatestMatch) {
    std::vector<std::string> log;
    g_log = &log;
    Receiver a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Raise(0);  // nothing subscribed: nothing happens
    e.Subscribe(&a, &Receiver::First);
    e.Subscribe(&b, &Receiver::First);
    e.Subscribe(&a, &Receiver::Second);
    e.Subscribe(&a, &Receiver::First);
    e.Subscribe(&Free);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.First 1", "b.First 1", "a.Second 1", "a.First 1", "Free 1"}));
    log.clear();
    e.Unsubscribe(&a, &Receiver::First);  // the latest of the two
    e.Unsubscribe(&b, &Receiver::Second); // not subscribed: no change
    e.Unsubscribe(&Free);
    e.Raise(2);
    // The fourth subscription went, not the first, so a.First still comes before b.First. Had the
    // earliest match been removed, the list would begin with "b.First 2".
    EXPECT_EQ(log, (std::vector<std::string>{"a.First 2", "b.First 2", "a.Second 2"}));
    EXPECT_EQ(e.Count(), 3u);
    e.Clear();
    EXPECT_TRUE(e.Empty());
}

TEST(EventTest, RaiseWorksOnSnapshot) {
    std::vector<std::string> log;
    Event<> e;
    Receiver r{&log, "r"};
    // This handler changes the event while it is being raised: the new subscription must wait for
    // the next raise, and removing its own must not disturb the handler after it.
    e.Subscribe(&r, [&] {
        log.push_back("one");
        e.Subscribe(&log, [&] { log.push_back("added"); });
        e.Unsubscribe(&r);
    });
    e.Subscribe(&e, [&] { log.push_back("two"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
    log.clear();
    e.Raise();
    // The first handler is gone by now, and the one it added stands behind "two" because
    // subscribing appends.
    EXPECT_EQ(log, (std::vector<std::string>{"two", "added"}));
}

TEST(EventTest, ExceptionEndsRaiseAndPropagates) {
    std::vector<std::string> log;
    Event<int> e;
    e.Subscribe(&log, [&](int) { log.push_back("before"); });
    e.Subscribe(&e, [](int) { throw std::runtime_error("boom"); });
    // A null receiver is accepted for a callable. This one must stay silent, since the exception
    // from the handler before it leaves Raise at once.
    e.Subscribe(nullptr, [&](int) { log.push_back("after"); });
    EXPECT_THROW(e.Raise(1), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"before"});
}

// An engine object that records its calls, as a component would.
struct Listener : Engine::Object {
    std::vector<std::string>* log;
    std::string name;
    Listener(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void On(int v) { log->push_back(name + " " + std::to_string(v)); }
};

TEST(EventTest, ADestroyedObjectReceiverIsSkippedAndDropped) {
    std::vector<std::string> log;
    Event<int> e;
    auto gone = std::make_unique<Listener>(&log, "gone");
    auto killer = std::make_unique<Listener>(&log, "killer");
    Listener stays(&log, "stays");
    // The subscription belongs to killer, though its callable acts on gone. Both subscriptions of
    // gone come later in the same raise, so the event has to notice the death between two calls.
    e.Subscribe(killer.get(), [&](int) { gone.reset(); });  // destroys a later receiver mid-raise
    e.Subscribe(gone.get(), &Listener::On);
    // This callable never touches the object, yet it is skipped too: the receiver's life decides,
    // not what the callable uses.
    e.Subscribe(gone.get(), [&log](int) { log.push_back("gone's callable"); });
    e.Subscribe(&stays, &Listener::On);
    EXPECT_EQ(e.Count(), 4u);
    e.Raise(1);  // under ASan a call into the freed listener would fail here
    EXPECT_EQ(log, std::vector<std::string>{"stays 1"});
    // Of four subscriptions the two of gone were dropped, leaving those of killer and stays.
    EXPECT_EQ(e.Count(), 2u);
    killer.reset();
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"stays 1", "stays 2"}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, AScopedSubscriptionEndsWithItsOwner) {
    std::vector<std::string> log;
    Receiver r{&log, "r"};
    Event<int> e;
    {
        Subscription first = e.SubscribeScoped(&r, &Receiver::First);
        Engine::Subscriptions group;
        group += e.SubscribeScoped(&r, &Receiver::Second);
        group += e.SubscribeScoped([&](int v) { log.push_back("callable " + std::to_string(v)); });
        e.Subscribe(&r, &Receiver::First);  // a plain subscription of the same operation
        // Moving hands over the duty to end the subscription, so first ends nothing when the block
        // closes and moved does it instead.
        Subscription moved = std::move(first);
        EXPECT_FALSE(first.Active());
        EXPECT_TRUE(moved.Active());
        e.Raise(1);
        EXPECT_EQ(log, (std::vector<std::string>{"r.First 1", "r.Second 1", "callable 1", "r.First 1"}));
        group.Clear();
        log.clear();
        e.Raise(2);
        // Clearing the group ended Second and the callable. What remains is the scoped First, now
        // held by moved, and the plain First, hence two equal lines.
        EXPECT_EQ(log, (std::vector<std::string>{"r.First 2", "r.First 2"}));
    }
    // Only the scoped one went, whatever its position.
    log.clear();
    e.Raise(3);
    EXPECT_EQ(log, std::vector<std::string>{"r.First 3"});

    // A subscription that outlives its event does nothing when it ends.
    Subscription outliving;
    {
        Event<int> shortLived;
        // The event dies at the closing brace while the subscription lives on, so Active must turn
        // false and Cancel must not reach into the dead event.
        outliving = shortLived.SubscribeScoped(&r, &Receiver::First);
        EXPECT_TRUE(outliving.Active());
    }
    EXPECT_FALSE(outliving.Active());
    outliving.Cancel();
}

// An event emptied by Clear (as the viewer reset does) while scoped subscriptions of
// it are held: ending them later touches none of the subscriptions made since, not
// even one of the same receiver and operation.
TEST(EventTest, AScopedSubscriptionClearedAwayEndsWithoutTouchingLaterOnes) {
    std::vector<std::string> log;
    Receiver r{&log, "r"};
    Event<int> e;
    Engine::Subscriptions before;
    before += e.SubscribeScoped(&r, &Receiver::First);
    before += e.SubscribeScoped(&r, &Receiver::Second);
    e.Clear();
    Subscription after = e.SubscribeScoped(&r, &Receiver::First);
    e.Subscribe(&r, &Receiver::Second);
    // Both held subscriptions were already removed by the event's Clear. If ending them searched
    // by receiver and operation, it would take away the two made afterwards, which look the same.
    before.Clear();
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r.First 1", "r.Second 1"}));
    EXPECT_TRUE(after.Active());
    after.Cancel();
    log.clear();
    e.Raise(2);
    EXPECT_EQ(log, std::vector<std::string>{"r.Second 2"});
}

TEST(EventTest, RaiseLoggedLogsAFailureAndGoesOn) {
    std::vector<std::string> log;
    Event<int> e;
    e.Subscribe(&e, [](int) { throw std::runtime_error("handler broke"); });
    e.Subscribe(&log, [&](int v) { log.push_back("after " + std::to_string(v)); });
    Engine::LogCapture capture;
    // Unlike Raise, this catches what a handler throws, writes its message to the log and carries
    // on with the next handler.
    e.RaiseLogged(4);
    EXPECT_TRUE(capture.Contains("handler broke"));
    EXPECT_EQ(log, std::vector<std::string>{"after 4"});
}

TEST(EventTest, RaiseDoesNotAllocate) {
    int count = 0;
    struct Counter {
        int* count;
        void On(const std::string&) { ++*count; }
    } counter{&count};
    // The null log is never used, because the subscription for this object runs a lambda and not
    // On.
    Listener object(nullptr, "object");
    Event<const std::string&> e;
    e.Subscribe(&counter, &Counter::On);
    e.Subscribe(&object, [&](const std::string&) { ++count; });
    e.Subscribe(nullptr, [&](const std::string&) { ++count; });
    // Built before counting starts, since a string this long allocates. A copy made while passing
    // it to a handler would therefore be counted.
    const std::string text = "a text longer than any short-string buffer";
    g_allocations = 0;
    g_counting = true;
    e.Raise(text);
    e.RaiseLogged(text);
    // Counting stops before the checks so that allocations by the test framework are not included.
    g_counting = false;
    // Three subscribers, each called by Raise and by RaiseLogged, give 6.
    EXPECT_EQ(count, 6);
    EXPECT_EQ(g_allocations, 0);
    // The counter does see allocations: subscribing makes some.
    g_counting = true;
    e.Subscribe(nullptr, [&](const std::string&) { ++count; });
    g_counting = false;
    EXPECT_GT(g_allocations, 0);
}

}  // namespace
