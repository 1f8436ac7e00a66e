/*
 * Checks how calls given as UTF-16 text become UTF-8 calls in the engine's inbox. A test posts
 * through the poster, empties the inbox with Deliver, and compares what the recorders on two scene
 * objects received. Most cases turn on a surrogate pair cut between two data calls: the poster
 * keeps the first half back for each object separately and joins it to that object's next data
 * call or lets it go on as U+FFFD. The last test posts from several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "bridge/CommunicationManager.h"
#include "engine/scene/Component.h"
#include "host/HostCallPoster.h"

using Zephron::Jni::HostCallPoster;

namespace {

// Records the host calls its object receives: "Method" or "Method(argument)".
class CallRecorder : public Engine::Component {
public:
    bool OnHostCall(std::string_view method, const std::string* argument) override {
        // A null argument adds no parentheses, so the recorded text tells "M", without an
        // argument, from "M()", with an empty one.
        calls.push_back(std::string(method) + (argument ? "(" + *argument + ")" : ""));
        return true;
    }
    std::vector<std::string> calls;
};

// The poster is bound to the current world's inbox when the fixture is constructed, before SetUp
// runs, and Deliver empties the inbox that is current later; the two must be the same one. The
// scene owns the recorders, so the plain pointers to them are good only while it is loaded.
class HostCallPosterTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Load([this](Engine::Scene& scene) {
            bridge = scene.CreateObject(CommunicationManager::OBJECT_NAME)->Attach<CallRecorder>();
            other = scene.CreateObject("Other")->Attach<CallRecorder>();
        });
    }
    void Deliver() { Engine::World::Current().Inbox().DeliverAll(); }
    // The text is taken by value so that the view, which Post receives by pointer, stays valid
    // throughout the call.
    void Data(std::u16string_view object, std::u16string text) {
        const std::u16string_view view(text);
        poster.Post(object, u"ReceiveNativeCallData", &view);
    }
    void Call(std::u16string_view object, std::u16string_view method) { poster.Post(object, method, nullptr); }

    HostCallPoster poster{Engine::World::Current().Inbox()};
    CallRecorder* bridge = nullptr;
    CallRecorder* other = nullptr;
    const std::u16string bridgeName = u"ZephronBridge";
};

using Calls = std::vector<std::string>;

TEST_F(HostCallPosterTest, AWholeMessageIsTheThreeTransportCalls) {
    poster.PostMessage(110, u"3;2;1.5");
    // An empty parameter string produces no data call at all, so the second message is just start
    // and end.
    poster.PostMessage(123, u"");
    Deliver();
    EXPECT_EQ(bridge->calls, (Calls{"StartReceiveNativeCall(110)", "ReceiveNativeCallData(3;2;1.5)",
                                    "EndReceiveNativeCall", "StartReceiveNativeCall(123)", "EndReceiveNativeCall"}));
}

TEST_F(HostCallPosterTest, CallsKeepTheirTextAndWhetherThereIsOne) {
    const std::u16string_view empty;
    const std::u16string_view text(u"caf\u00E9");
    poster.Post(u"Other", u"M", nullptr);
    poster.Post(u"Other", u"M", &empty);
    poster.Post(u"Other", u"M", &text);
    Deliver();
    // The one UTF-16 unit 00E9 becomes the two UTF-8 bytes C3 A9.
    EXPECT_EQ(other->calls, (Calls{"M", "M()", "M(caf\xC3\xA9)"}));
}

// A character cut between two data calls arrives whole, in the second.
TEST_F(HostCallPosterTest, APairCutBetweenDataCallsArrivesWhole) {
    // The call goes on at once as "a" without its last unit. The second half, DE00, then completes
    // U+1F600, which is the four bytes F0 9F 98 80 in front of the "b".
    Data(bridgeName, std::u16string{u'a', 0xD83D});
    Data(bridgeName, std::u16string{0xDE00, u'b'});
    // A call that consists only of a first half is still delivered, with an empty argument, so
    // four calls posted are four calls received.
    Data(bridgeName, std::u16string{0xD834});
    Data(bridgeName, std::u16string{0xDD1E});
    Deliver();
    // The literal is split before the b because a hex escape takes in every hex digit that follows
    // it, and b is one.
    EXPECT_EQ(bridge->calls, (Calls{"ReceiveNativeCallData(a)", "ReceiveNativeCallData(\xF0\x9F\x98\x80" "b)",
                                    "ReceiveNativeCallData()", "ReceiveNativeCallData(\xF0\x9D\x84\x9E)"}));
}

// Without a continuation the first half goes on alone, as U+FFFD, before the object's next call.
TEST_F(HostCallPosterTest, AHalfWithoutItsContinuationGoesOnAlone) {
    Data(bridgeName, std::u16string{u'a', 0xD83D});
    // The waiting half belongs to the bridge object, so this second half finds no partner and
    // becomes U+FFFD on its own object.
    Data(u"Other", std::u16string{0xDE00});  // another object's call leaves the half waiting
    Call(bridgeName, u"EndReceiveNativeCall");
    Data(bridgeName, std::u16string{u'b', 0xD83D});
    // "c" does not continue the pair, so the half is sent first as a data call of its own: the two
    // calls posted here arrive as three.
    Data(bridgeName, std::u16string{u'c'});
    Deliver();
    EXPECT_EQ(bridge->calls, (Calls{"ReceiveNativeCallData(a)", "ReceiveNativeCallData(\xEF\xBF\xBD)",
                                    "EndReceiveNativeCall", "ReceiveNativeCallData(b)",
                                    "ReceiveNativeCallData(\xEF\xBF\xBD)", "ReceiveNativeCallData(c)"}));
    EXPECT_EQ(other->calls, (Calls{"ReceiveNativeCallData(\xEF\xBF\xBD)"}));
}

TEST_F(HostCallPosterTest, AWholeMessageFlushesAHalfLeftBefore) {
    Data(bridgeName, std::u16string{0xD83D});
    // The older half has to leave before the start call, or it would count as part of message 101.
    // The message's own trailing half likewise goes out before its end call and is not kept for
    // the next message.
    poster.PostMessage(101, std::u16string{u'x', 0xD83D});
    Deliver();
    EXPECT_EQ(bridge->calls, (Calls{"ReceiveNativeCallData()", "ReceiveNativeCallData(\xEF\xBF\xBD)",
                                    "StartReceiveNativeCall(101)", "ReceiveNativeCallData(x)",
                                    "ReceiveNativeCallData(\xEF\xBF\xBD)", "EndReceiveNativeCall"}));
}

TEST_F(HostCallPosterTest, ClearForgetsHalvesHeldBack) {
    Data(bridgeName, std::u16string{0xD83D});
    // Only the half held back is forgotten. The empty data call that went ahead of it is already
    // in the inbox and is still delivered, but no U+FFFD follows.
    poster.Clear();
    Call(bridgeName, u"EndReceiveNativeCall");
    Deliver();
    EXPECT_EQ(bridge->calls, (Calls{"ReceiveNativeCallData()", "EndReceiveNativeCall"}));
}

// Whole messages from several threads at once never interleave and keep each thread's order.
TEST_F(HostCallPosterTest, WholeMessagesFromThreadsStayWholeAndInOrder) {
    constexpr int THREADS = 4, MESSAGES = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < MESSAGES; ++i) {
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                // Each message carries its thread in the id and "thread:number" in the text. The
                // text is plain ASCII, so widening it character by character gives correct UTF-16.
                poster.PostMessage(100 + t, std::u16string(text.begin(), text.end()));
            }
        });
    for (auto& thread : threads) thread.join();
    Deliver();
    // 4 threads times 2000 messages times 3 calls is 24000. This has to hold before the loop,
    // which reads three entries at a time.
    ASSERT_EQ(bridge->calls.size(), static_cast<std::size_t>(THREADS * MESSAGES * 3));
    std::vector<int> next(THREADS, 0);
    for (std::size_t i = 0; i < bridge->calls.size(); i += 3) {
        const std::string& start = bridge->calls[i];
        ASSERT_EQ(start.rfind("StartReceiveNativeCall(10", 0), 0u) << start;
        // "StartReceiveNativeCall(" is 23 characters long, so the id fills positions 23 to 25 and
        // the last digit is the thread number. This works for at most ten threads.
        const int t = start[25] - '0';
        // next holds the number due from each thread. A lost, repeated or overtaken message shows
        // here as a mismatch, and a foreign call inside a message breaks the group of three.
        EXPECT_EQ(bridge->calls[i + 1], "ReceiveNativeCallData(" + std::to_string(t) + ":" + std::to_string(next[t]) + ")");
        EXPECT_EQ(bridge->calls[i + 2], "EndReceiveNativeCall");
        ++next[t];
    }
    EXPECT_EQ(next, std::vector<int>(THREADS, MESSAGES));
}

}  // namespace
