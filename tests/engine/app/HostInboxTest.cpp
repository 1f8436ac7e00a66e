#include <gtest/gtest.h>

#include "engine/app/HostInbox.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace Engine;
using TestSupport::Trace;

namespace {

// Answers "destroy" by destroying the object named in the argument, "look" by writing
// whether the object "watched" is still there, and "ping" by writing "ping".
class Receiver : public Component {
protected:
    bool OnHostCall(std::string_view method, const std::string* argument) override {
        if (method == "destroy") {
            SceneObject::Destroy(SceneManager::FindObject(*argument));
            m_Watched = SceneManager::FindObject("watched");
            return true;
        }
        if (method == "ping") {
            Trace().push_back("ping");
            return true;
        }
        if (method == "open" || method == "part" || method == "close") {
            Trace().push_back(std::string(method) + (argument ? " " + *argument : ""));
            return true;
        }
        if (method == "look") {
            Trace().push_back(m_Watched ? "still there" : "gone");
            return true;
        }
        return false;
    }

private:
    Ref<SceneObject> m_Watched;
};

class Watched : public Component {
protected:
    void OnDestroyed() override { Trace().push_back("destroyed"); }
};

class HostInboxTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Trace().clear();
        Load([](Scene& s) {
            s.CreateObject("Bridge")->Attach<Receiver>();
            s.CreateObject("doomed")->Attach<Watched>();
            s.CreateObject("watched");
        });
    }
    void Post(std::string method, std::optional<std::string> argument = std::nullopt, std::string object = "Bridge") {
        World::Current().Inbox().Post({std::move(object), std::move(method), std::move(argument)});
    }
};

// What one host call destroys is gone before the next call of the same frame runs.
TEST_F(HostInboxTest, ObjectsDestroyedByOneCallAreGoneBeforeTheNext) {
    Post("destroy", "doomed");
    Post("destroy", "watched");
    Post("look");
    Frames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"destroyed", "gone"}));
}

// An unknown object or method is an error line naming both, and the next call still runs.
TEST_F(HostInboxTest, UnknownTargetsAreErrorLines) {
    LogCapture log;
    Post("NoSuchMethod", "x");
    Post("StartReceiveNativeCall", std::nullopt, "NoSuchObject");
    Post("ping");
    Frames(1);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Host call for an unknown method: NoSuchMethod on Bridge",
                                        "Host call StartReceiveNativeCall for an unknown object: NoSuchObject"}));
    EXPECT_EQ(Trace(), std::vector<std::string>{"ping"});
}

// A message of several calls (open, parts, close) whose middle part the bound
// refuses: the calls after it are refused too, however much room there is by then,
// with one error line for the message; the next message is taken whole.
class HostInboxMessageTest : public HostInboxTest {
protected:
    void SetUp() override {
        HostInboxTest::SetUp();
        World::Current().Inbox().SetLimit(LIMIT);
    }
    void TearDown() override {
        World::Current().Inbox().SetLimit(HostInbox::DEFAULT_LIMIT_BYTES);
        HostInboxTest::TearDown();
    }
    static bool Call(std::string method, MessagePart part, std::string argument = "x", std::string object = "Bridge") {
        return World::Current().Inbox().Post({std::move(object), std::move(method), std::move(argument), part});
    }
    static constexpr std::size_t LIMIT = 4096;
    const std::string big = std::string(LIMIT, 'J');
};

TEST_F(HostInboxMessageTest, AMessageThatLostAPartIsRefusedToItsEnd) {
    LogCapture log;
    EXPECT_TRUE(Call("open", MessagePart::Opens, "122"));
    EXPECT_TRUE(Call("part", MessagePart::Continues, "2:"));
    EXPECT_FALSE(Call("part", MessagePart::Continues, big));  // does not fit
    EXPECT_FALSE(Call("part", MessagePart::Continues, "0"));  // would fit
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(Call("part", MessagePart::Continues, "0"));
    EXPECT_FALSE(Call("close", MessagePart::Closes));
    EXPECT_TRUE(Call("ping", MessagePart::None));  // a call that stands alone is taken
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(fmt::format("The host call inbox is full ({} bytes wait for the next frame, {} more would "
                                         "pass the bound of {}): the call part on Bridge is refused, and the rest of "
                                         "its message with it",
                                         2 * sizeof(HostCall) + 6 + 4 + 3 + 6 + 4 + 2,
                                         HostInbox::SizeOf({"Bridge", "part", big}), LIMIT)));
    // The next message, and the frame after, go on as usual.
    EXPECT_TRUE(Call("open", MessagePart::Opens, "113"));
    EXPECT_TRUE(Call("part", MessagePart::Continues, "0;1"));
    EXPECT_TRUE(Call("close", MessagePart::Closes));
    Frames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"open 122", "part 2:", "ping", "open 113", "part 0;1", "close x"}));
}

// Refusals are kept per object; a refused opening call refuses its message too; a
// refused closing call leaves nothing to refuse after it; Clear forgets them.
TEST_F(HostInboxMessageTest, TheRuleHoldsPerObjectAndFromTheOpeningCall) {
    LogCapture log;
    EXPECT_FALSE(Call("open", MessagePart::Opens, big));
    EXPECT_TRUE(Call("open", MessagePart::Opens, "1", "Other"));
    EXPECT_FALSE(Call("part", MessagePart::Continues));
    EXPECT_TRUE(Call("part", MessagePart::Continues, "x", "Other"));
    EXPECT_FALSE(Call("close", MessagePart::Closes));
    EXPECT_TRUE(Call("close", MessagePart::Closes, "x", "Other"));
    EXPECT_TRUE(Call("part", MessagePart::Continues, "after"));  // no message lost a call now
    EXPECT_FALSE(Call("close", MessagePart::Closes, big));
    EXPECT_TRUE(Call("part", MessagePart::Continues, "y"));
    EXPECT_FALSE(Call("part", MessagePart::Continues, big));
    World::Current().Inbox().Clear();
    EXPECT_TRUE(Call("part", MessagePart::Continues, "z"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
}

// A batch is taken whole or not at all; calls of a message that lost a call are left out of it.
TEST_F(HostInboxMessageTest, BatchesFollowTheRule) {
    LogCapture log;
    HostInbox& inbox = World::Current().Inbox();
    const auto batch = [](std::vector<std::pair<std::string, MessagePart>> calls, const std::string& argument = "b") {
        std::vector<HostCall> out;
        for (auto& [method, part] : calls) out.push_back({"Bridge", method, argument, part});
        return out;
    };
    using P = MessagePart;
    // A whole message that does not fit is refused and leaves no message open.
    EXPECT_FALSE(inbox.PostAll(batch({{"open", P::Opens}, {"part", P::Continues}, {"close", P::Closes}}, big), "the message"));
    EXPECT_TRUE(log.Contains(fmt::format("The host call inbox is full (0 bytes wait for the next frame, {} more would pass "
                                         "the bound of {}): the message is refused",
                                         HostInbox::SizeOf({"Bridge", "open", big}) +
                                             HostInbox::SizeOf({"Bridge", "part", big}) +
                                             HostInbox::SizeOf({"Bridge", "close", big}),
                                         LIMIT)));
    EXPECT_TRUE(Call("part", P::Continues, "free"));
    // A message loses a part: a batch that continues it is left out, but for a call that opens the next.
    EXPECT_TRUE(Call("open", P::Opens, "1"));
    EXPECT_FALSE(Call("part", P::Continues, big));
    EXPECT_TRUE(inbox.PostAll(batch({{"part", P::Continues}, {"open", P::Opens}}), "a new start"));
    EXPECT_TRUE(inbox.PostAll(batch({{"part", P::Continues}, {"close", P::Closes}}), "its end"));
    EXPECT_TRUE(Call("open", P::Opens, "2"));
    EXPECT_FALSE(Call("part", P::Continues, big));
    EXPECT_FALSE(inbox.PostAll(batch({{"part", P::Continues}, {"close", P::Closes}}), "the rest"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
    Frames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"part free", "open 1", "open b", "part b", "close b", "open 2"}));
}

}  // namespace
