// From a tap to the selection notifications: the filters, the 0.3 s wait, the double
// tap that cancels it, and what each kind of hit raises, in order.
#include "SelectionFixture.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace {

using namespace SelectionTests;

// Records every notification as text: "group:<object>", "organ:<object>", "object:<object>".
class TapSelection : public SelectionFixture {
protected:
    // Call this after BuildSelection: the subscriptions go away with the manager's scene, so each
    // rebuild needs a new call. A null object is written as "-".
    void Listen() {
        ModelSelectionManager::OnGroupSelected.Subscribe(nullptr, [this](const Engine::RayHit& hit) {
            seen.push_back("group:" + (hit.object ? hit.object->Name() : std::string("-")));
        });
        ModelSelectionManager::OnOrganSelected.Subscribe(nullptr, [this](Engine::SceneObject* o) {
            seen.push_back("organ:" + (o ? o->Name() : std::string("-")));
        });
        ModelSelectionManager::OnObjectSelected.Subscribe(nullptr, [this](Engine::SceneObject* o) {
            seen.push_back("object:" + (o ? o->Name() : std::string("-")));
        });
    }
    std::vector<std::string> seen;
};

TEST_F(TapSelection, TheFiltersDecideWhichTapsReachTheRayCast) {
    struct Row {
        const char* name;
        float fraction;
        bool ar;
        bool selects;
    };
    // With 50 % required, 0.4 fails and 0.55 passes. The third row repeats 0.4 with only the AR
    // flag changed, so that flag alone accounts for the different result.
    for (Row r : {Row{"at 20 % the tap belongs to the tap zoom", 0.2f, false, false},
                  Row{"above 20 % but below the required zoom", 0.4f, false, false},
                  Row{"the AR scene selects below the required zoom", 0.4f, true, true},
                  Row{"above the required zoom", 0.55f, false, true}}) {
        BuildSelection();
        manager->IsAr = r.ar;
        Listen();
        SetZoom(r.fraction);
        Frames(1);
        // Drops whatever the build and the zoom raised, leaving only what the tap causes.
        seen.clear();
        TapAt({540.0f, 1900.0f});  // empty space above the body
        // 22 frames of 1/60 s are about 0.37 s, just past the wait.
        Frames(22);
        EXPECT_EQ(!seen.empty(), r.selects) << r.name;
        Frames(40);  // the next row's tap is not a double tap
    }
}

TEST_F(TapSelection, ATapIntoEmptySpaceRaisesGroupOrganAndObjectInThatOrder) {
    BuildSelection();
    Listen();
    ZoomTo(0.75f);
    TapAt({540.0f, 1900.0f});
    // 17 frames after the finger lifts are about 0.28 s, still inside the wait; the 5 below bring
    // it to about 0.37 s.
    Frames(17);
    EXPECT_TRUE(seen.empty()) << "the tap waits 0.3 s";
    Frames(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"group:-", "organ:-", "object:-"}));
}

TEST_F(TapSelection, ATapOnAClosedGroupRaisesOnlyTheGroupAndMovesTheCameraTowardsIt) {
    BuildSelection();
    Listen();
    // The camera stands at z = -3.4 * 0.45 = -1.53, farther from the chest than its threshold of
    // 1. At 0.75 it would be at -0.85, inside it.
    ZoomTo(0.55f);  // selection zoom, but outside the chest's threshold
    const float before = CameraPos().z;
    // The screen centre looks straight at the origin. The chest's box has its front at z = -0.2,
    // ahead of the skin at -0.15 and of the organs inside, so the ray meets the group first.
    TapAt({540.0f, 960.0f});
    Frames(22);
    EXPECT_EQ(seen, (std::vector<std::string>{"group:Chest"}));
    EXPECT_TRUE(chest->IsGroupSelectionInitiated());
    Frames(60);
    // The camera looks along +z from negative z, so a larger z is nearer the chest.
    EXPECT_GT(CameraPos().z, before);
}

// A group flagged by a group notification glides the camera towards the hit once; a
// later notification while it stays flagged moves nothing.
TEST_F(TapSelection, AFlaggedGroupDoesNotGlideTheCameraAgain) {
    BuildSelection();
    ZoomTo(0.55f);  // outside the chest's threshold: the group stays closed
    Engine::RayHit hit;
    hit.object = group;
    hit.collider = group->FindComponent<Engine::Collider>();
    hit.point = {0.0f, 0.1f, -0.2f};
    const glm::vec3 start = CameraPos();
    ModelSelectionManager::OnGroupSelected.Raise(hit);
    Frames(5);  // a glide of about three frames
    ASSERT_TRUE(chest->IsGroupSelectionInitiated());
    const glm::vec3 glided = CameraPos();
    ASSERT_NE(glided, start);
    hit.point = {0.3f, -0.3f, -0.2f};
    ModelSelectionManager::OnGroupSelected.Raise(hit);
    Frames(5);
    EXPECT_EQ(CameraPos(), glided);
}

TEST_F(TapSelection, AnOrganWithoutABodyPartObjectRaisesTheObjectNotificationWithNone) {
    BuildSelection();
    Listen();
    ZoomTo(0.75f);
    TapOrgan("Heart");
    // The fixture gives its organs no body part object, hence the "-". An open group raises no
    // group notification of its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"organ:Heart", "object:-"}));
}

// Between 20 % and 70 % a double tap zooms in further (selection stays allowed); above
// 70 % it returns to the whole-body view. Either way its first tap selects nothing.
TEST_F(TapSelection, ADoubleTapCancelsTheWaitingTap) {
    for (const float zoom : {0.6f, 0.75f}) {
        SCOPED_TRACE(zoom);
        BuildSelection();
        Listen();
        ZoomTo(zoom);
        host.Clear();
        seen.clear();
        const glm::vec3 before = CameraPos();
        TapAt(PixelOf("Heart"));
        Frames(5);
        TapAt(PixelOf("Heart"));
        Frames(40);
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(host.Calls().empty());
        EXPECT_EQ(CameraPos().z > before.z, zoom < 0.7f) << "in, or back to the whole body";
        Frames(40);
    }
}

TEST_F(TapSelection, ATapOnTheUserInterfaceSelectsNothingBehindIt) {
    BuildSelection([](Engine::Scene& scene) {
        Engine::SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->Attach<Engine::UICanvas>();
        Engine::SceneObject* panel = scene.CreateObject("Panel", canvas);
        Engine::UIRect& rect = Engine::EnsureRect(*panel);
        rect.Stretch();
        panel->Attach<Engine::UIImage>();
    });
    Listen();
    ZoomTo(0.75f);
    // Pointer and finger share the heart's pixel, taken after the zoom so that it fits the camera.
    // The same tap without the panel selects the heart.
    Engine::Input::SetPointer(PixelOf("Heart"));
    TapOrgan("Heart");
    EXPECT_TRUE(seen.empty());
}

TEST_F(TapSelection, TheHostsDeselectRaisesOnlyTheOrganNotification) {
    BuildSelection();
    Listen();
    // No frame runs before the check, so the host's request has to take effect at once, without
    // the tap's wait.
    ARAPI::OnDeSelectOrganEvent.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"organ:-"}));
}

}  // namespace
