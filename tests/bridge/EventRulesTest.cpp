/*
 * Pins down how the viewer-wide events call their subscribers: order, repeated subscriptions,
 * changes made during a raise, and exceptions. Each test subscribes receivers that append to one
 * shared trace, raises the event and compares the trace, so the order of calls is visible.
 * Receivers are told apart by address, and a named operation narrows the match further. The events
 * are static, and the fixture clears them around each test, so subscriptions left at the end do no
 * harm.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "BridgeFixture.h"

namespace BridgeTest {
namespace {

// A receiver with named operations that write into a shared trace.
struct Probe {
    std::string name;
    // Borrowed, not owned; several probes write into one vector so that their relative order can
    // be seen.
    std::vector<std::string>* trace;
    void OnLayer(ARAPI::LayerType layer) { trace->push_back(name + std::to_string(static_cast<int>(layer))); }
    void Other(ARAPI::LayerType) { trace->push_back(name + "-other"); }
};

// A subscription is an entry in a list, not a member of a set: the same receiver and operation may
// stand in it twice and is then called twice.
TEST_F(BridgeFixture, SubscribersRunInOrderAndTwiceWhenSubscribedTwice) {
    std::vector<std::string> trace;
    Probe a{"a", &trace}, b{"b", &trace};
    ARAPI::OnLayerSelectEvent.Subscribe(&a, &Probe::OnLayer);
    ARAPI::OnLayerSelectEvent.Subscribe(&b, &Probe::OnLayer);
    ARAPI::OnLayerSelectEvent.Subscribe(&a, &Probe::OnLayer);
    ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Skin);
    EXPECT_EQ(trace, (std::vector<std::string>{"a5", "b5", "a5"}));

    // Unsubscribing removes the latest subscription of that receiver and operation.
    trace.clear();
    // The list is a, b, a. Taking away the last entry leaves a, b; taking away the first would
    // leave b, a and give "b0" before "a0".
    ARAPI::OnLayerSelectEvent.Unsubscribe(&a, &Probe::OnLayer);
    ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Organ);
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0"}));

    // Another operation of the same receiver, or one never subscribed, is not touched.
    trace.clear();
    ARAPI::OnLayerSelectEvent.Unsubscribe(&a, &Probe::Other);
    ARAPI::OnLayerSelectEvent.Unsubscribe(&b, &Probe::Other);
    ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Organ);
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0"}));
}

TEST_F(BridgeFixture, RaiseWorksOnASnapshot) {
    std::vector<std::string> trace;
    Probe late{"late", &trace}, added{"added", &trace};
    // The first subscriber unsubscribes a later one and subscribes a new one.
    ARAPI::OnLayerSelectEvent.Subscribe(&trace, [&](ARAPI::LayerType) {
        trace.push_back("first");
        // The change takes effect for the next raise only. The running one keeps to the list it
        // started with, so late is still called and added is not.
        ARAPI::OnLayerSelectEvent.Unsubscribe(&late, &Probe::OnLayer);
        ARAPI::OnLayerSelectEvent.Subscribe(&added, &Probe::OnLayer);
    });
    ARAPI::OnLayerSelectEvent.Subscribe(&late, &Probe::OnLayer);
    ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Skeletal);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "late1"}));
    trace.clear();
    // Without an operation the receiver's address alone decides. The lambda has to go, or the next
    // raise would subscribe added a second time.
    ARAPI::OnLayerSelectEvent.Unsubscribe(&trace);  // the first subscriber
    ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Skeletal);
    EXPECT_EQ(trace, (std::vector<std::string>{"added1"}));
}

TEST_F(BridgeFixture, ThrowingSubscriberEndsTheRaiseAndPropagates) {
    std::vector<std::string> trace;
    ARAPI::OnLayerSelectEvent.Subscribe(&trace, [&](ARAPI::LayerType) { trace.push_back("before"); });
    // The addresses of m_Host and m_Log are used merely as distinct receiver keys; neither object
    // takes part in the event.
    ARAPI::OnLayerSelectEvent.Subscribe(&m_Host, [](ARAPI::LayerType) { throw std::runtime_error("subscriber broke"); });
    ARAPI::OnLayerSelectEvent.Subscribe(&m_Log, [&](ARAPI::LayerType) { trace.push_back("after"); });
    // Raised directly, the exception reaches the caller, and the subscribers behind the one that
    // threw are not called.
    EXPECT_THROW(ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Organ), std::runtime_error);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});

    // Through the transport the failure ends the host call, is logged there, and the viewer goes on.
    trace.clear();
    Send(ARAPI::NATIVE_ON_LAYER_SELECT, "0");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"info: Zephron received call with enum: 111",
                                                    "info: Layer select message received", "error: subscriber broke"}));
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    ARAPI::OnLayerSelectEvent.Unsubscribe(&m_Host);
    Send(ARAPI::NATIVE_ON_LAYER_SELECT, "0");
    // The trace was not cleared after the failed call: the first "before" is from that call, the
    // other two entries are from this one.
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "before", "after"}));
}

TEST_F(BridgeFixture, RaiseWithoutSubscribersDoesNothing) {
    EXPECT_NO_THROW(ARAPI::OnSetOrganColourEvent.Raise(ARAPI::OrganColourMap{}));
    Send(ARAPI::NATIVE_SET_AVATAR_GENDER, "1");
    // The two lines are the transport's record of the call and the handler's own; a missing
    // subscriber adds neither an error nor a warning.
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(BridgeFixture, FreeFunctionSubscribersFollowTheSameRules) {
    // Static, so that the lambda needs no capture and converts to a plain function pointer. It is
    // set to zero below because its value outlives one run of the test.
    static int count = 0;
    count = 0;
    void (*bump)() = [] { ++count; };
    ARAPI::OnDeSelectOrganEvent.Subscribe(bump);
    ARAPI::OnDeSelectOrganEvent.Subscribe(bump);
    ARAPI::OnDeSelectOrganEvent.Raise();
    ARAPI::OnDeSelectOrganEvent.Unsubscribe(bump);
    ARAPI::OnDeSelectOrganEvent.Raise();
    // Two calls from the first raise and one from the second, since Unsubscribe took away just one
    // of the two equal entries.
    EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace BridgeTest
