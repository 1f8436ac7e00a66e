#include <gtest/gtest.h>

#include "engine/app/Event.h"

using Engine::Event;

namespace {

struct Receiver {
    std::vector<std::string>* log;
    std::string name;
    void First(int v) { log->push_back(name + ".First " + std::to_string(v)); }
    void Second(int v) { log->push_back(name + ".Second " + std::to_string(v)); }
};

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
    EXPECT_EQ(log, (std::vector<std::string>{"a.First 2", "b.First 2", "a.Second 2"}));
    EXPECT_EQ(e.Count(), 3u);
    e.Clear();
    EXPECT_TRUE(e.Empty());
}

TEST(EventTest, RaiseWorksOnSnapshot) {
    std::vector<std::string> log;
    Event<> e;
    Receiver r{&log, "r"};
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
    EXPECT_EQ(log, (std::vector<std::string>{"two", "added"}));
}

TEST(EventTest, ExceptionEndsRaiseAndPropagates) {
    std::vector<std::string> log;
    Event<int> e;
    e.Subscribe(&log, [&](int) { log.push_back("before"); });
    e.Subscribe(&e, [](int) { throw std::runtime_error("boom"); });
    e.Subscribe(nullptr, [&](int) { log.push_back("after"); });
    EXPECT_THROW(e.Raise(1), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"before"});
}

}  // namespace
