// The selection as the built-in viewer scene sets it up: organ anchors that open their
// groups above the selection zoom, and a host session that selects the heart by a tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneIndexes.h"
#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "camera/CameraManager.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "input/GestureManager.h"
#include "scenes/AddSelection.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarBuilder.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/SelectionGroup.h"

namespace {

using Call = RecordingHostLink::Call;
using KeltavoAR::OrganPropertyHandler;
using KeltavoAR::SelectionGroup;

class SelectionScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetSize(1080, 1920);
        Zephron::RegisterBuiltinScenes();
        Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
        Frames(2);
    }
    void TearDown() override { Engine::SceneManager::Unload(); }
    static void Frames(int n) { Engine::World::Current().Run(n, 1.0f / 60.0f); }
    static void Send(int id, const std::string& param) {
        CommunicationManager::SendMessageToAR(id, param);
        Frames(1);
    }
    // The screen pixel of the centre of an organ's first live object.
    static glm::vec2 PixelOf(ARAPI::BodyParts part) {
        for (OrganPropertyHandler* organ : Engine::FindAllComponents<OrganPropertyHandler>()) {
            if (organ->BodyPart() != part) continue;
            const glm::vec3 c = organ->Owner().FindComponent<Engine::Renderer>()->WorldBounds().center;
            const glm::vec3 p = Engine::Camera::Main()->ProjectToPixels(c);
            return {p.x, p.y};
        }
        return {-1.0f, -1.0f};
    }
    static void Tap(glm::vec2 p) {
        Engine::Input::QueueFinger(0, Engine::FingerAction::Down, p);
        Frames(1);
        Engine::Input::QueueFinger(0, Engine::FingerAction::Up, p);
        Frames(30);  // past the 0.3 s wait
    }
    std::vector<Call> Sent(int id) const { return host.CallsOf(id); }
    RecordingHostLink host;
};

TEST_F(SelectionScene, EveryOrganAnchorOpensItsGroupAboveTheSelectionZoom) {
    const KeltavoAR::CameraManager* camera = KeltavoAR::CameraManager::Instance();
    ASSERT_NE(camera, nullptr);
    const float pivotZ = Engine::SceneManager::FindObject(Zephron::AVATAR_PIVOT_NAME)->GetTransform().Position().z;
    // Measured along z only, like the other distances in this test.
    const float defaultDistance = pivotZ - Zephron::DEFAULT_CAMERA_POSITION.z;
    int checked = 0;
    for (SelectionGroup* group : Engine::FindAllComponents<SelectionGroup>(true)) {
        if (!group->FindComponent<Engine::Collider>()) continue;  // the main groups
        for (const Engine::Ref<OrganPropertyHandler>& organ : group->Oragans()) {
            for (const KeltavoAR::CameraTargetObject& record : camera->m_Targets) {
                // An organ without a record is passed over silently here; the count at the end
                // catches it if too many are missing.
                if (record.targetType != organ->BodyPart()) continue;
                for (const auto& anchor : {record.target, record.femaleTarget}) {
                    ASSERT_TRUE(anchor);
                    const float z = anchor->GetTransform().Position().z;
                    // The share of the way from the default camera place to the pivot, in percent.
                    // With a default distance of 4 and an anchor 1 in front of the pivot, this is
                    // (4 - 1) / 4 * 100 = 75.
                    const float zoom = (defaultDistance - (pivotZ - z)) / defaultDistance * 100.0f;
                    EXPECT_GE(zoom, Zephron::REQUIRED_ZOOM) << organ->Owner().Name();
                    // Enough zoom alone does not open a group; the anchor must also be nearer to
                    // it than its threshold.
                    EXPECT_LT(group->GetTransform().Position().z - z, group->m_ThresholdDistance) << organ->Owner().Name();
                    ++checked;
                }
            }
        }
    }
    // Each matching record adds two checks, the male and the female anchor, so eleven matches give
    // 22. Without this the loops could find nothing and still pass.
    EXPECT_GE(checked, 2 * 11);
}

TEST_F(SelectionScene, AHostSessionSelectsTheHeartWithATapAndTheTutorialCompletes) {
    // The 2 names the heart, the same number that comes back in the select message.
    Send(ARAPI::NATIVE_REQUEST_SELECTION_TUTORIAL, "1;2");
    Frames(80);  // the camera glides to the heart's anchor in one second
    ASSERT_TRUE(KeltavoAR::ModelSelectionManager::Instance()->IsValiedForSelection());
    // Drops what the tutorial and the glide sent, so that only the tap's messages are compared.
    host.Clear();
    Tap(PixelOf(ARAPI::BodyParts::heart));
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "2"}}));
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE).size(), 1u);
    Frames(60);
    host.Clear();
    Tap(PixelOf(ARAPI::BodyParts::heart));
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_DESELECT_ORGAN).size(), 1u);
}

TEST_F(SelectionScene, TheFemaleAvatarReplacesTheMaleOneAndKeepsItsOrgansSelectable) {
    Send(ARAPI::NATIVE_SET_AVATAR_GENDER, "1");
    EXPECT_FALSE(Engine::SceneManager::FindObject("MaleAvatar")->ActiveInScene());
    EXPECT_TRUE(Engine::SceneManager::FindObject("FemaleAvatar")->ActiveInScene());
    // Part 5 is the liver. A few frames do here, where the tutorial's glide needs 80.
    Send(ARAPI::NATIVE_ZOOM_TO_OBJECT, "5;0;0");
    Frames(5);
    host.Clear();
    Tap(PixelOf(ARAPI::BodyParts::liver));
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "5"}}));
}

// After the intro, as the viewer scene sets the layers up: the organs keep 0.8 at
// zoom 0 and are see-through while the brain stays solid inside the skull; back on the
// organ layer from the muscles, the muscles fade to exactly 0.
TEST_F(SelectionScene, AfterTheIntroTheOrganLayerShowsAsTheSceneSetsIt) {
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
    Engine::World::Current().Run(140, 0.1f);  // 14 s: past the intro's 12.4
    const auto material = [](Zephron::AvatarMaterial m) { return Zephron::GetAvatarMaterial(m); };
    for (const auto organ : {Zephron::AvatarMaterial::Heart, Zephron::AvatarMaterial::Liver, Zephron::AvatarMaterial::Lungs}) {
        EXPECT_FLOAT_EQ(material(organ)->GetFloat(OrganPropertyHandler::TEXTURE_STATE_PARAM), 0.8f)
            << material(organ)->Name();
        EXPECT_GT(material(organ)->RenderQueue(), 2500) << material(organ)->Name();
    }
    const Engine::MaterialPtr brain = material(Zephron::AvatarMaterial::Brain);
    EXPECT_EQ(brain->RenderQueue(), 2000);
    EXPECT_EQ(brain->GetFloat("_Mode"), 0.0f);

    const Engine::MaterialPtr muscle = material(Zephron::AvatarMaterial::Muscle);
    Send(ARAPI::NATIVE_ON_LAYER_SELECT, "2");
    Engine::World::Current().Run(20, 0.1f);
    ASSERT_GT(muscle->GetFloat(OrganPropertyHandler::TEXTURE_STATE_PARAM), 0.5f);
    Send(ARAPI::NATIVE_ON_LAYER_SELECT, "0");
    Engine::World::Current().Run(20, 0.1f);  // the one-second fades are over
    EXPECT_EQ(muscle->GetFloat(OrganPropertyHandler::TEXTURE_STATE_PARAM), 0.0f);
}

// The organs of the chest and the liver open with their groups when the camera comes
// to them and are selected by a tap on their middle (the lungs are two objects of one
// organ; the stomach's middle lies behind the liver).
TEST_F(SelectionScene, OrgansOpenWithTheirGroupsAndAreSelectedByATap) {
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
    for (const ARAPI::BodyParts organ : {ARAPI::BodyParts::lungs, ARAPI::BodyParts::heart, ARAPI::BodyParts::liver}) {
        const std::string number = std::to_string(static_cast<int>(organ));
        SCOPED_TRACE(ARAPI::ToString(organ));
        Send(ARAPI::NATIVE_ZOOM_TO_OBJECT, number + ";0;0");
        Frames(5);
        host.Clear();
        Tap(PixelOf(organ));
        const std::vector<Call> sent = Sent(ARAPI::ZEPHRON_SELECT_ORGAN);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param.value_or("-"), number);
        Send(ARAPI::NATIVE_ON_DESELECT_ORGAN, "");
        Frames(70);  // the camera back from the organ
    }
}

// Organs and groups of the avatar hidden by a gender switch take no part in later
// selections: an organ tap on the shown avatar logs no error.
TEST_F(SelectionScene, AfterAGenderSwitchOrganTapsReportNoErrors) {
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
    Send(ARAPI::NATIVE_ZOOM_TO_OBJECT, "5;0;0");  // the male avatar's groups open
    Frames(5);
    Send(ARAPI::NATIVE_SET_AVATAR_GENDER, "1");
    Send(ARAPI::NATIVE_ZOOM_TO_OBJECT, "5;0;0");
    Frames(5);
    Engine::LogCapture log;
    host.Clear();
    for (int tap = 0; tap < 3; ++tap) Tap(PixelOf(ARAPI::BodyParts::liver));
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN).size(), 2u);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
