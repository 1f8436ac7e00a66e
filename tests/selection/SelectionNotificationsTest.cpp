// The viewer-wide members of ModelSelectionManager: gender, zoom gate, instance and
// the three notifications that empty with each manager.
#include "support/GestureFixture.h"
#include "selection/ModelSelectionManager.h"

namespace {

using KeltavoAR::ModelSelectionManager;

// Checks the state that ModelSelectionManager shares across the viewer against the life of a
// scene. Each test builds the gesture scene with two avatar objects and a manager, then drives the
// manager through the camera's zoom, its static notifications or a gender switch. Loading another
// scene in the middle of a test separates what goes with the manager from what stays.
class SelectionNotifications : public InputTests::GestureFixture {
protected:
    void BuildWithManager(float requiredZoom) {
        Build([&](Engine::Scene& scene) {
            male = scene.CreateObject("Male");
            female = scene.CreateObject("Female");
            // The fields are filled in before Build runs the first frame, so the manager's first
            // frame already sees both avatars and the threshold.
            manager = scene.CreateObject("Selection")->Attach<ModelSelectionManager>();
            manager->m_RequiredZoomFactor = requiredZoom;
            manager->m_MaleAvatar = male;
            manager->m_FemaleAvatar = female;
        });
    }
    Engine::SceneObject* male = nullptr;
    Engine::SceneObject* female = nullptr;
    ModelSelectionManager* manager = nullptr;
};

TEST_F(SelectionNotifications, TheZoomGateOpensAtTheRequiredZoomItself) {
    BuildWithManager(50.0f);
    EXPECT_EQ(ModelSelectionManager::SelectedGender(), ARAPI::Gender::Male);
    EXPECT_EQ(ModelSelectionManager::Instance(), manager);
    EXPECT_EQ(manager->RequiredZoom(), 50.0f);
    struct Row {
        float fraction;
        bool valid;
    };
    // The threshold is in percent and the rows are fractions: 0.49 puts the camera at z = -1.734
    // and stays closed, 0.5 puts it at -1.7 and already passes.
    for (Row r : {Row{0.0f, false}, Row{0.49f, false}, Row{0.5f, true}, Row{0.9f, true}}) {
        SetZoom(r.fraction);
        EXPECT_EQ(manager->IsValiedForSelection(), r.valid) << r.fraction;
    }
}

TEST_F(SelectionNotifications, AReplacedSceneTakesEveryHandlerAndTheInstanceWithIt) {
    BuildWithManager(50.0f);
    int calls = 0;
    ModelSelectionManager::OnOrganSelected.Subscribe(nullptr, [&](Engine::SceneObject*) { ++calls; });
    ModelSelectionManager::OnObjectSelected.Subscribe(nullptr, [&](Engine::SceneObject*) { ++calls; });
    ModelSelectionManager::OnGroupSelected.Subscribe(nullptr, [&](const Engine::RayHit&) { ++calls; });
    // Proves that a subscription is live first; otherwise the unchanged count at the end would
    // prove nothing.
    ModelSelectionManager::OnOrganSelected.Raise(nullptr);
    EXPECT_EQ(calls, 1);
    Load([](Engine::Scene& scene) { scene.CreateObject("Empty"); });
    Frames(1);
    EXPECT_EQ(ModelSelectionManager::Instance(), nullptr);
    // Had the handlers survived, these three raises would take the count from 1 to 4.
    ModelSelectionManager::OnOrganSelected.Raise(nullptr);
    ModelSelectionManager::OnObjectSelected.Raise(nullptr);
    ModelSelectionManager::OnGroupSelected.Raise(Engine::RayHit{});
    EXPECT_EQ(calls, 1);
}

TEST_F(SelectionNotifications, TheGenderSwitchShowsExactlyOneAvatarAndOutlivesTheScene) {
    BuildWithManager(50.0f);
    manager->SelectAvatarGender(ARAPI::Gender::Female);
    // The repeated call must leave the same avatar showing, not toggle back.
    manager->SelectAvatarGender(ARAPI::Gender::Female);
    EXPECT_TRUE(female->ActiveFlag());
    EXPECT_FALSE(male->ActiveFlag());
    EXPECT_EQ(ModelSelectionManager::SelectedGender(), ARAPI::Gender::Female);
    // The second build replaces the scene and points the fixture's members at the new objects.
    BuildWithManager(50.0f);
    EXPECT_EQ(ModelSelectionManager::SelectedGender(), ARAPI::Gender::Female);
}

}  // namespace
