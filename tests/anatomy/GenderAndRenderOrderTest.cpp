// The avatar gender switch and the debugging key that makes materials opaque again.
#include "support/EngineFixture.h"

#include "anatomy/ARGenderManager.h"
#include "anatomy/ChangeRenderOrder.h"
#include "anatomy/MaterialSwitches.h"
#include "engine/touch/Input.h"
#include "selection/ModelSelectionManager.h"

namespace {

using KeltavoAR::ARGenderManager;
using KeltavoAR::ModelSelectionManager;

// Both pointers stay null until BuildAvatars has loaded the scene, so a test must call it before
// touching an avatar.
class GenderSwitch : public TestSupport::EngineFixture {
protected:
    // Leaves the static gender choice as it finds it. A test that wants a gender in place at the
    // start has to set it before this call.
    void BuildAvatars() {
        Load([this](Engine::Scene& s) {
            male = s.CreateObject("Male");
            female = s.CreateObject("Female");
            auto* gender = s.CreateObject("Gender")->Attach<ARGenderManager>();
            gender->m_MaleAvatar = male;
            gender->m_FemaleAvatar = female;
        });
        Frames(1);
    }
    Engine::SceneObject* male = nullptr;
    Engine::SceneObject* female = nullptr;
};

TEST_F(GenderSwitch, AGenderChosenBeforeTheSceneIsAppliedWhenItStarts) {
    // No event is raised in this test, so this static value is the one source for the choice, and
    // it must be set before the scene is built.
    ModelSelectionManager::s_Gender = ARAPI::Gender::Female;
    BuildAvatars();
    EXPECT_TRUE(female->ActiveFlag());
    EXPECT_FALSE(male->ActiveFlag());
}

TEST_F(GenderSwitch, TheHostsChoiceSwitchesTheAvatarsAndRepeatsChangeNothing) {
    BuildAvatars();
    // Nothing has been chosen in this test, so the male avatar is the expected default. This holds
    // only if s_Gender no longer carries the Female of the test above.
    EXPECT_TRUE(male->ActiveFlag());
    EXPECT_FALSE(female->ActiveFlag());
    // The second pass raises Female while the female avatar is already showing, which would expose
    // a handler that toggles instead of setting.
    for (int i = 0; i < 2; ++i) {
        ARAPI::OnSetAvatarGenderEvent.Raise(ARAPI::Gender::Female);
        EXPECT_TRUE(female->ActiveFlag());
        EXPECT_FALSE(male->ActiveFlag());
    }
    ARAPI::OnSetAvatarGenderEvent.Raise(ARAPI::Gender::Male);
    EXPECT_TRUE(male->ActiveFlag());
    EXPECT_FALSE(female->ActiveFlag());
}

TEST_F(GenderSwitch, TheDKeyPutsTheListedMaterialsBackIntoOpaqueRendering) {
    auto listed = std::make_shared<Engine::Material>("Listed");
    auto other = std::make_shared<Engine::Material>("Other");
    // Both materials start from the same transparent state at queue 3000, so a later difference
    // between them can only come from the list.
    for (auto* m : {listed.get(), other.get()}) KeltavoAR::MaterialSwitches::ApplyTransparent(*m, 3000);
    Load([&](Engine::Scene& s) { s.CreateObject("Debug")->Attach<KeltavoAR::ChangeRenderOrder>()->m_Materials = {listed}; });
    Frames(3);
    EXPECT_EQ(listed->RenderQueue(), 3000) << "no key, no change";
    // Another key first: the component must react to D in particular, not to just any released
    // key.
    Engine::Input::QueueKeyRelease(Engine::Key::E);
    Frames(1);
    EXPECT_EQ(listed->RenderQueue(), 3000);
    Engine::Input::QueueKeyRelease(Engine::Key::D);
    Frames(1);
    EXPECT_EQ(listed->RenderQueue(), 2000);
    // Mode and depth writing are checked along with the queue, because moving the queue alone
    // would leave part of the transparent setup behind.
    EXPECT_EQ(listed->GetFloat("_Mode"), 0.0f);
    EXPECT_EQ(listed->GetInt("_ZWrite"), 1);
    EXPECT_EQ(other->RenderQueue(), 3000);
}

}  // namespace
