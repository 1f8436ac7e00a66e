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

}  // namespace
