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
#include "engine/app/ProcessState.h"
#include "engine/app/Runtime.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "input/GestureManager.h"
#include "scenes/AddSelection.h"
#include "scenes/BuiltinScenes.h"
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
        Engine::ProcessState::ResetToFresh();
        Engine::Screen::SetSize(1080, 1920);
        Zephron::RegisterBuiltinScenes();
        Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
        Frames(2);
    }
    void TearDown() override { Engine::ProcessState::ResetToFresh(); }
    static void Frames(int n) { Engine::Runtime::Get().Run(n, 1.0f / 60.0f); }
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
    const float defaultDistance = pivotZ - Zephron::DEFAULT_CAMERA_POSITION.z;
    int checked = 0;
    for (SelectionGroup* group : Engine::FindAllComponents<SelectionGroup>(true)) {
        if (!group->FindComponent<Engine::Collider>()) continue;  // the main groups
        for (const Engine::Ref<OrganPropertyHandler>& organ : group->Oragans()) {
            for (const KeltavoAR::CameraTargetObject& record : camera->m_Targets) {
                if (record.targetType != organ->BodyPart()) continue;
                for (const auto& anchor : {record.target, record.femaleTarget}) {
                    ASSERT_TRUE(anchor);
                    const float z = anchor->GetTransform().Position().z;
                    const float zoom = (defaultDistance - (pivotZ - z)) / defaultDistance * 100.0f;
                    EXPECT_GE(zoom, Zephron::REQUIRED_ZOOM) << organ->Owner().Name();
                    EXPECT_LT(group->GetTransform().Position().z - z, group->m_ThresholdDistance) << organ->Owner().Name();
                    ++checked;
                }
            }
        }
    }
    EXPECT_GE(checked, 2 * 11);
}

TEST_F(SelectionScene, AHostSessionSelectsTheHeartWithATapAndTheTutorialCompletes) {
    Send(ARAPI::NATIVE_REQUEST_SELECTION_TUTORIAL, "1;2");
    Frames(80);  // the camera glides to the heart's anchor in one second
    ASSERT_TRUE(KeltavoAR::ModelSelectionManager::Instance()->IsValiedForSelection());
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
    Send(ARAPI::NATIVE_ZOOM_TO_OBJECT, "5;0;0");
    Frames(5);
    host.Clear();
    Tap(PixelOf(ARAPI::BodyParts::liver));
    EXPECT_EQ(Sent(ARAPI::ZEPHRON_SELECT_ORGAN), (std::vector<Call>{{ARAPI::ZEPHRON_SELECT_ORGAN, "5"}}));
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
