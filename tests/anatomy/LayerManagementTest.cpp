// LayerManagement: the muscle depths, refused layers, the selected-layer reply, the
// scene controls and the body-part objects it looks after.
#include <gtest/gtest.h>

#include <tuple>

#include "AnatomyFixture.h"
#include "anatomy/LayersButton.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Log.h"
#include "engine/touch/GestureRecogniser.h"

namespace AnatomyTest {
namespace {

// Each test begins with the anatomy built, one frame run and no layer selected yet.
class LayerManagementTest : public AnatomyFixture {
protected:
    void SetUp() override {
        AnatomyFixture::SetUp();
        Build();
        Frames(1);
    }
    // The layer the host hears in reply to its request.
    std::string ReportedLayer() {
        // Old calls are dropped first, so an earlier reply cannot be mistaken for the answer to
        // this request. A reply without a parameter gives an empty string, while no reply at all
        // gives "(none)", so the two cases stay apart in a failure message.
        m_Host.Clear();
        ARAPI::HandleNativeCall(ARAPI::NATIVE_REQUEST_SELECTED_LAYER, "");
        for (const auto& call : m_Host.Calls())
            if (call.id == ARAPI::ZEPHRON_SELECTED_LAYER_RESPONSE) return call.param.value_or("");
        return "(none)";
    }
    // As a member it exists before SetUp runs, so it is in place while the scene is built.
    RecordingHostLink m_Host;
};

TEST_F(LayerManagementTest, EachMuscleDepthHidesTheDepthsAboveItOnBothAvatars) {
    // selected, superficial, intermediate, deep
    const std::tuple<int, bool, bool, bool> cases[] = {
        {3, false, true, true}, {2, true, true, true}, {4, false, false, true}, {1, false, false, true},
        {5, false, false, true}, {3, false, true, true},
    };
    // The rows share one scene, so their order matters. Layer 3 hides the superficial group and 2
    // must bring it back; 4 hides two groups, and 1 and 5 must leave that picture alone; the final
    // 3 brings back the intermediate group but not the superficial one.
    for (auto [layer, superficial, intermediate, deep] : cases) {
        SelectLayer(layer);
        for (const Side* side : {&m_Male, &m_Female}) {
            EXPECT_EQ(side->superficial->ActiveFlag(), superficial) << layer << " " << side->root->Name();
            EXPECT_EQ(side->intermediate->ActiveFlag(), intermediate) << layer << " " << side->root->Name();
            EXPECT_EQ(side->deep->ActiveFlag(), deep) << layer << " " << side->root->Name();
        }
    }
}

TEST_F(LayerManagementTest, RefusedLayersKeepTheSelectedLayer) {
    // The same "0" is reported after SelectOrgan, so the host cannot tell "nothing chosen yet"
    // from that layer.
    EXPECT_EQ(ReportedLayer(), "0");  // before any selection
    SelectLayer(1);
    Engine::LogCapture log;
    SelectLayer(5);
    EXPECT_TRUE(log.Contains("Skin layer is not selectable"));
    EXPECT_EQ(ReportedLayer(), "1");
    // Cleared so that the error count below covers the unknown layer 9 alone.
    log.Clear();
    SelectLayer(9);
    const auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unrecognised layer type: 9");
    EXPECT_EQ(ReportedLayer(), "1");
    // A refusal must not block later choices: 4 is still accepted after two refused layers.
    SelectLayer(4);
    EXPECT_EQ(ReportedLayer(), "4");
}

TEST_F(LayerManagementTest, TheSceneControlsActAsTheHostsMessage) {
    // Each action gets its own capture, which ends with the call, so the two runs can be compared
    // line by line.
    const auto linesOf = [](auto&& act) {
        Engine::LogCapture log;
        act();
        return log.Texts();
    };
    const auto control = linesOf([this] { m_Layers->SelectMuscular(); });
    EXPECT_EQ(ReportedLayer(), "2");
    // Goes back to 0, the layer reported before the first run, so that both runs make the same
    // change from 0 to 2.
    SelectLayer(0);
    const auto host = linesOf([this] { SelectLayer(2); });
    EXPECT_EQ(control, host);
    // Two empty lists would also compare equal, and front() on an empty vector is undefined, so
    // this has to be a stopping check.
    ASSERT_FALSE(control.empty());
    EXPECT_EQ(control.front(), "Zephron received call with enum: 111");
    m_Layers->SelectSkeletal();
    EXPECT_EQ(ReportedLayer(), "1");
    m_Layers->SelectOrgan();
    EXPECT_EQ(ReportedLayer(), "0");
}

TEST_F(LayerManagementTest, TheLayersButtonTellsTheHost) {
    KeltavoAR::LayersButton button;
    button.OnSelect();
    // Exactly one call also means that building the scene and running the first frame sent the
    // host nothing.
    ASSERT_EQ(m_Host.Calls().size(), 1u);
    EXPECT_EQ(m_Host.Calls()[0].id, ARAPI::ZEPHRON_SELECT_LAYER_BUTTON);
}

TEST_F(LayerManagementTest, EveryBodyPartObjectIsInitialisedInactiveOnesIncluded) {
    // The female side is hidden: its objects are initialised all the same.
    m_Female.root->SetActive(false);
    // The counts take in both avatars: six matches three muscle depths on two sides, two matches
    // one skeleton group on each.
    EXPECT_EQ(m_Layers->MuscleObjects().size(), 6u);
    EXPECT_EQ(m_Layers->SkeletalObjects().size(), 2u);
    for (auto* list : {&m_Layers->MuscleObjects(), &m_Layers->SkeletalObjects()})
        for (KeltavoAR::ObjectPropertyHandler* h : *list) {
            EXPECT_TRUE(h->IsInitialised()) << h->Name();
            // Stops here if the collider is missing, because the next line dereferences it.
            ASSERT_TRUE(h->MeshCollider()) << h->Name();
            EXPECT_FALSE(h->MeshCollider()->Enabled()) << h->Name();
        }
    // The trailing space is part of the display name and must stay in the expected text.
    EXPECT_EQ(m_Layers->MuscleObjects()[0]->ObjectName(), "Left Biceps Brachii ");
}

TEST_F(LayerManagementTest, AShortTapLeavesEnabledCollidersEnabledAndDisabledOnesDisabled) {
    SelectLayer(1);
    // Press and lift share the same position and come 0.1 apart, so the recogniser sees a short
    // tap and no drag.
    Engine::Touch down{0, {10, 10}, {0, 0}, Engine::TouchStage::Pressed};
    Engine::Touch up{0, {10, 10}, {0, 0}, Engine::TouchStage::Lifted};
    Engine::GestureRecogniser::Instance().Process({down}, 0.0f);
    Engine::GestureRecogniser::Instance().Process({up}, 0.1f);
    // Layer 1 has enabled the bones and disabled the muscles, so a tap that switched all colliders
    // one way would fail one of these two loops.
    for (KeltavoAR::ObjectPropertyHandler* h : m_Layers->SkeletalObjects()) EXPECT_TRUE(h->MeshCollider()->Enabled());
    for (KeltavoAR::ObjectPropertyHandler* h : m_Layers->MuscleObjects()) EXPECT_FALSE(h->MeshCollider()->Enabled());
}

}  // namespace
}  // namespace AnatomyTest
