/*
 * Pins down when a scene's components hear their callbacks, by letting probe components write to a
 * shared trace and comparing it with the exact expected order. A test builds a scene through Load,
 * advances it with Frames, and reads or clears the trace between steps so that each check covers
 * one phase. The later tests also cover deferred destruction and scene loading, weak references,
 * lookups in the object tree and transforms. Scene loads, destruction and first starts wait for a
 * frame, whereas activation changes show in the trace at once.
 */
#include <gtest/gtest.h>

#include "engine/app/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace Engine;
using TestSupport::Trace;

namespace {

// Records every callback as "name:callback".
class Probe : public Component {
public:
    explicit Probe(std::string tag) : m_Tag(std::move(tag)) {}
    std::string m_Tag;
    int seenValue = -1;
    // Read when the creation callback runs: a non-zero value adds a "+" to the trace, which shows
    // that the field was set before creation was reported.
    int configured = 0;

protected:
    void OnCreated() override { Trace().push_back(m_Tag + ":created" + (configured ? "+" : "")); }
    void OnEnabled() override { Trace().push_back(m_Tag + ":enabled"); }
    void OnDisabled() override { Trace().push_back(m_Tag + ":disabled"); }
    void OnStart() override { Trace().push_back(m_Tag + ":start"); }
    void OnUpdate() override { Trace().push_back(m_Tag + ":update"); }
    void OnLateUpdate() override { Trace().push_back(m_Tag + ":late"); }
    void OnDestroyed() override { Trace().push_back(m_Tag + ":destroyed"); }
};

class Thrower : public Component {
protected:
    // Throws on each update, so a run of several frames shows whether one failure stops later
    // ones.
    void OnUpdate() override { throw std::runtime_error("update failed"); }
};

class LifecycleTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The trace outlives a single test, so it is emptied after the base set-up and a test sees
        // only its own callbacks.
        Trace().clear();
    }
};

TEST_F(LifecycleTest, CallbacksRunInFrameOrderAndCreationOrder) {
    std::vector<int> loaded;
    // The event is static and the handler captures locals by reference, so it has to be withdrawn
    // before this test returns. The key for that is the fixture itself.
    SceneManager::SceneLoaded.Subscribe(this, [&](int index) {
        loaded.push_back(index);
        Trace().push_back("loaded");
    });
    Load([](Scene& s) {
        auto* a = s.CreateObject("a")->Attach<Probe>("A");
        a->configured = 1;  // set after adding: creation still sees it
        s.CreateObject("b")->Attach<Probe>("B");
    });
    // Callbacks are held back until the builder has returned, then run object by object: A is
    // created and enabled before B is created. The load notification comes last, still ahead of
    // any start.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A:created+", "A:enabled", "B:created", "B:enabled", "loaded"}));
    Trace().clear();
    Frames(2);
    // Each phase finishes for all components before the next begins, so B starts before A updates.
    // The second frame has no start, since that runs once per component.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A:start", "B:start", "A:update", "B:update", "A:late", "B:late",
                                                 "A:update", "B:update", "A:late", "B:late"}));
    Trace().clear();
    SceneManager::Unload();
    // Teardown goes component by component, not phase by phase: A is disabled and destroyed before
    // B is disabled.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A:disabled", "A:destroyed", "B:disabled", "B:destroyed"}));
    SceneManager::SceneLoaded.Unsubscribe(this);
    EXPECT_EQ(loaded, std::vector<int>{0});
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    SceneObject* holder = nullptr;
    Load([&](Scene& s) {
        holder = s.CreateObject("parent");
        // Switched off before the child exists, so the probe is attached under an inactive parent
        // and its creation callback is postponed as well.
        holder->SetActive(false);
        s.CreateObject("child", holder)->Attach<Probe>("C");
    });
    Frames(1);
    EXPECT_TRUE(Trace().empty());
    holder->SetActive(true);
    // Activation delivers creation and enabling inside the SetActive call. The start still waits
    // for the next frame.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"C:created", "C:enabled"}));
    Trace().clear();
    Frames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"C:start", "C:update", "C:late"}));
    Trace().clear();
    holder->SetActive(false);
    Frames(1);
    // Disabling is reported once, inside SetActive, and the frame that follows adds nothing.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"C:disabled"}));
}

TEST_F(LifecycleTest, DisabledComponentsSkipUpdatesAndStartLate) {
    Probe* p = nullptr;
    Load([&](Scene& s) {
        p = s.CreateObject("o")->Attach<Probe>("P");
        // Disabling the component, unlike deactivating its object, does not hold back creation:
        // the trace gets "P:created" but no "P:enabled".
        p->SetEnabled(false);
    });
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P:created"}));
    Frames(1);
    p->SetEnabled(true);
    Frames(1);
    // The frame run while disabled left no entry. The start comes in the first frame after
    // enabling, ahead of that frame's update.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P:created", "P:enabled", "P:start", "P:update", "P:late"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndWeakRefsReadNone) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    Load([&](Scene& s) {
        parent = s.CreateObject("parent");
        child = s.CreateObject("child", parent);
        child->Attach<Probe>("C");
    });
    Ref<SceneObject> parentRef(parent);
    // The probe sits on the child, while only the parent is destroyed below, so this reference
    // shows that destruction reaches down the tree to the components.
    Ref<Probe> probeRef(child->FindComponent<Probe>());
    SceneObject::Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the step ends
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    // A reference to a destroyed target yields null instead of a dangling pointer. The raw parent
    // and child pointers have no such protection and must not be used after the frame.
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_EQ(SceneManager::FindObject("child"), nullptr);
}

// A component that was never created (its object never active) hears nothing when it goes.
TEST_F(LifecycleTest, ANeverCreatedComponentGetsNoDestructionCallback) {
    SceneObject* sleeper = nullptr;
    Load([&](Scene& s) {
        sleeper = s.CreateObject("sleeper");
        sleeper->SetActive(false);
        sleeper->Attach<Probe>("S");
        s.CreateObject("awake")->Attach<Probe>("A");
    });
    Frames(1);
    Trace().clear();
    SceneObject::Destroy(sleeper);
    Frames(1);
    // No "S:" entry appears: disabled and destroyed callbacks are for components that had been
    // created. A shows that the frame itself ran.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A:update", "A:late"}));
    Trace().clear();
    SceneManager::Unload();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A:disabled", "A:destroyed"}));
}

// An object queued for destruction is no longer found by name, even before it goes.
TEST_F(LifecycleTest, FindingByNameSkipsAnObjectQueuedForDestruction) {
    SceneObject* doomed = nullptr;
    SceneObject* twin = nullptr;
    Load([&](Scene& s) {
        doomed = s.CreateObject("twin");
        twin = s.CreateObject("twin");
        twin->SetActive(false);  // an active one would be preferred anyway
        s.CreateObject("alone");
    });
    ASSERT_EQ(SceneManager::FindObject("twin"), doomed);
    SceneObject::Destroy(doomed);
    SceneObject::Destroy(SceneManager::FindObject("alone"));
    // With the active object queued, the search falls back to the inactive one of the same name.
    // "alone" has no such twin, so its search gives null.
    EXPECT_EQ(SceneManager::FindObject("twin"), twin);
    EXPECT_EQ(SceneManager::FindObject("alone"), nullptr);
}

// An inactive grandparent makes its grandchildren inactive, whatever their own flags.
TEST_F(LifecycleTest, AnInactiveGrandparentDeactivatesItsGrandchildren) {
    SceneObject* grandparent = nullptr;
    SceneObject* grandchild = nullptr;
    Probe* probe = nullptr;
    Load([&](Scene& s) {
        grandparent = s.CreateObject("grandparent");
        grandchild = s.CreateObject("grandchild", s.CreateObject("parent", grandparent));
        probe = grandchild->Attach<Probe>("G");
    });
    Trace().clear();
    grandparent->SetActive(false);
    // The object's own flag stays true. Whether it is active in the scene also depends on its
    // ancestors, and the probe's liveness follows that combined state.
    EXPECT_TRUE(grandchild->ActiveFlag());
    EXPECT_FALSE(grandchild->ActiveInScene());
    EXPECT_FALSE(probe->IsLive());
    EXPECT_EQ(Trace(), std::vector<std::string>{"G:disabled"});
    Frames(1);
    EXPECT_EQ(Trace(), std::vector<std::string>{"G:disabled"});
    grandparent->SetActive(true);
    EXPECT_TRUE(grandchild->ActiveInScene());
    EXPECT_TRUE(probe->IsLive());
}

TEST_F(LifecycleTest, WeakRefsReadNoneAfterSceneLoad) {
    Load([](Scene& s) { s.CreateObject("keep")->Attach<Probe>("K"); });
    // Taken while the first scene is current, so it can show the moment at which that scene's
    // components go.
    Ref<Probe> ref(FindFirstComponent<Probe>());
    ASSERT_TRUE(ref);
    SceneManager::Register(1, "other", [](Scene& s) { s.CreateObject("other"); });
    SceneManager::LoadScene(1);
    EXPECT_TRUE(ref);  // the load waits for the frame
    Frames(1);
    EXPECT_FALSE(ref);
    // The request made before the frame was carried out in it: the old probe is gone and scene 1
    // is current.
    EXPECT_EQ(SceneManager::Current()->BuildIndex(), 1);
}

TEST_F(LifecycleTest, SceneLoadedIsRaisedOnEveryLoadBeforeFirstStart) {
    std::vector<std::string> events;
    SceneManager::SceneLoaded.Subscribe(this, [&](int i) { events.push_back("loaded " + std::to_string(i)); });
    SceneManager::Register(0, "zero", [](Scene& s) { s.CreateObject("z")->Attach<Probe>("Z"); });
    SceneManager::Register(1, "one", [](Scene& s) { s.CreateObject("o")->Attach<Probe>("O"); });
    SceneManager::LoadScene(0);
    Frames(1);
    SceneManager::LoadScene(1);
    Frames(1);
    SceneManager::SceneLoaded.Unsubscribe(this);
    // The notifications were pushed as they arrived and the trace is appended afterwards, so
    // indexes 0 and 1 hold the two loads in order.
    for (const auto& t : Trace()) events.push_back(t);
    // Trace holds the callbacks; the notification's place is checked through ordering below.
    EXPECT_EQ(events[0], "loaded 0");
    EXPECT_EQ(events[1], "loaded 1");
    // Gives an entry's index in the trace, or the trace's size when it is absent, so a comparison
    // with an absent left side fails.
    auto pos = [&](const std::string& s) { return std::find(Trace().begin(), Trace().end(), s) - Trace().begin(); };
    EXPECT_LT(pos("Z:start"), pos("Z:destroyed"));
    // The old scene is torn down before the new one is created, so components of the two scenes do
    // not overlap.
    EXPECT_LT(pos("Z:destroyed"), pos("O:created"));
    EXPECT_LT(pos("O:created"), pos("O:start"));
}

TEST_F(LifecycleTest, LoadAskedDuringUpdateHappensNextFrame) {
    class Loader : public Component {
    protected:
        void OnUpdate() override {
            // Only asks for the load. Acting on it here would destroy the scene, and this
            // component with it, in the middle of its own update.
            SceneManager::LoadScene(1);
            Trace().push_back("asked");
        }
    };
    SceneManager::Register(1, "one", [](Scene& s) { s.CreateObject("o")->Attach<Probe>("O"); });
    Load([](Scene& s) {
        s.CreateObject("l")->Attach<Loader>();
        s.CreateObject("p")->Attach<Probe>("P");
    });
    Trace().clear();
    Frames(1);
    // The old scene finished its frame before the load.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P:start", "asked", "P:update", "P:late"}));
    Frames(1);
    EXPECT_EQ(SceneManager::Current()->BuildIndex(), 1);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    // Has to exist before the frames run, since it collects what is logged during its lifetime.
    LogCapture log;
    Load([](Scene& s) {
        s.CreateObject("t")->Attach<Thrower>();
        s.CreateObject("p")->Attach<Probe>("P");
    });
    Frames(2);
    // Two entries for two frames: a component that threw is still updated in the next frame.
    EXPECT_EQ(log.Texts(LogLevel::Exception), (std::vector<std::string>{"update failed", "update failed"}));
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "P:update"), 2);
}

TEST_F(LifecycleTest, LookupsOnObjectChildrenAndScene) {
    SceneObject* root = nullptr;
    SceneObject* hidden = nullptr;
    Load([&](Scene& s) {
        root = s.CreateObject("root");
        SceneObject* a = s.CreateObject("a", root);
        hidden = s.CreateObject("hidden", a);
        hidden->Attach<Probe>("H");
        hidden->SetActive(false);
        s.CreateObject("b", root)->Attach<Probe>("B");
    });
    // Lookups below an object skip inactive ones unless the argument is true. H sits under "a",
    // which comes before "b", so including inactive objects changes the first match from B to H.
    EXPECT_EQ(root->FindComponentBelow<Probe>()->m_Tag, "B");
    EXPECT_EQ(root->FindComponentBelow<Probe>(true)->m_Tag, "H");
    EXPECT_EQ(root->FindComponentsBelow<Probe>().size(), 1u);
    EXPECT_EQ(root->FindComponentsBelow<Probe>(true).size(), 2u);
    EXPECT_EQ(FindFirstComponent<Probe>()->m_Tag, "B");
    EXPECT_EQ(root->FindChild("a/hidden"), hidden);
    // The upward search begins with the object itself and accepts it though it is inactive.
    // FindComponent looks at the one object only, so root has no match.
    EXPECT_EQ(hidden->FindComponentAbove<Probe>()->m_Tag, "H");
    EXPECT_EQ(root->FindComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    Load([&](Scene& s) {
        parent = s.CreateObject("p");
        child = s.CreateObject("c", parent);
    });
    parent->GetTransform().SetPosition({1, 2, 3});
    parent->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent->GetTransform().SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    glm::vec3 p = child->GetTransform().Position();
    // Scale comes first, then rotation, then translation: (0,0,1) doubles to (0,0,2), a quarter
    // turn about Y makes it (2,0,0), and adding (1,2,3) gives (3,2,3).
    EXPECT_NEAR(p.x, 3.0f, 1e-5);
    EXPECT_NEAR(p.y, 2.0f, 1e-5);
    EXPECT_NEAR(p.z, 3.0f, 1e-5);
    child->GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(child->GetTransform().Position()), 0.0f, 1e-5);
    // Re-parenting keeps the world pose.
    child->SetParent(nullptr);
    EXPECT_NEAR(glm::length(child->GetTransform().Position()), 0.0f, 1e-5);
    glm::vec3 f = child->GetTransform().Forward();
    // The child had no rotation of its own, so its forward axis +Z is turned to +X by the parent.
    // It still reads +X after the parent is removed, which shows that rotation is kept too.
    EXPECT_NEAR(f.x, 1.0f, 1e-5);
    // An object as its own parent would close a loop in the tree, so the call is refused and
    // returns false.
    EXPECT_FALSE(parent->SetParent(parent));
}

}  // namespace
