// ZoomEffectParam and OrganZoomDetail: the zoom-driven shader values, the colour hold,
// the organ curve, visibility and the stored map that outlives scenes.
#include <gtest/gtest.h>

#include "anatomy/OrganColourManager.h"
#include "anatomy/OrganZoomDetail.h"
#include "anatomy/ZoomEffectParam.h"
#include "bridge/ARAPI.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/AddBridge.h"
#include "support/EngineFixture.h"

namespace {

using Engine::MaterialPtr;
using Organ = ARAPI::BodyParts;
// Zoom and Build share this value: the measure falls linearly from 1 with the camera at the pivot
// to 0 at this distance.
constexpr float kDistance = 4.0f;  // the camera's default distance from the pivot

// Drives the real components through host messages and camera moves, then reads the results back
// from the materials. Visibility and colour reach them as native calls, zoom as the camera's
// distance from the pivot. The two effects write different shader values on the shared heart and
// liver, so they can be checked apart. Build must come first, since it fills the raw pointers, and
// a second Build points them at the new scene's objects while the materials carry over.
class ZoomEffectsTest : public TestSupport::EngineFixture {
protected:
    // Camera, pivot and gesture manager for the zoom measure; the colour manager for the
    // heart; a ZoomEffectParam over heart, liver and muscle; an OrganZoomDetail for
    // the heart (0.2 to 1) and the liver (0.5 to 0.9).
    void Build() {
        Load([this](Engine::Scene& s) {
            Zephron::AddBridge(s);
            m_Camera = s.CreateObject("Main Camera");
            m_Camera->Attach<Engine::Camera>()->SetMain(true);
            m_Camera->GetTransform().SetPosition({0.0f, 0.0f, -kDistance});
            Engine::SceneObject* pivot = s.CreateObject("Avatar");
            auto* rotation = pivot->Attach<KeltavoAR::TouchRotationBehaviour>();
            auto* gestures = s.CreateObject("Gestures")->Attach<KeltavoAR::GestureManager>();
            gestures->m_TouchRotationBehaviour = rotation;
            // Only the heart is mapped here, so a recolour message can put just that material on
            // hold while the liver in the same group goes on following the zoom.
            s.CreateObject("Colours")->Attach<OrganColourManager>()->m_MaterialMap = {{Organ::heart, {m_Heart}}};
            Engine::SceneObject* anatomy = s.CreateObject("Anatomy");
            m_Effect = anatomy->Attach<KeltavoAR::ZoomEffectParam>();
            m_Effect->m_ShaderParam = "_SurfaceDetail";
            // The last number is the group's maximum, which scales the zoom: at 0.5 the heart and
            // liver get 0.5 * 0.6 = 0.3, the muscle 0.5.
            m_Effect->m_MaterialGroups = {{{m_Heart, m_Liver}, {true, true}, 0.6f}, {{m_Muscle}, {true}, 1.0f}};
            m_Detail = anatomy->Attach<KeltavoAR::OrganZoomDetail>();
            // The two numbers are the minimum and maximum of the organ curve. A visible organ gets
            // zoom times maximum, but not less than the minimum: the liver at 0.8 gets 0.72, at
            // 0.5 it gets 0.5 because 0.45 is too low.
            m_Detail->m_BodyPartMaterials = {{Organ::heart, {m_Heart}, 0.2f, 1.0f}, {Organ::liver, {m_Liver}, 0.5f, 0.9f}};
        });
    }
    // Puts the camera where the zoom measure reads z.
    void Zoom(float z) { m_Camera->GetTransform().SetPosition({0.0f, 0.0f, -kDistance * (1.0f - z)}); }
    static float Value(const MaterialPtr& m, const char* param = "_TextureState") { return m->GetFloat(param); }
    void Send(int id, const std::string& param) { ARAPI::HandleNativeCall(id, param); }

    MaterialPtr m_Heart = std::make_shared<Engine::Material>("Heart");
    MaterialPtr m_Liver = std::make_shared<Engine::Material>("Liver");
    MaterialPtr m_Muscle = std::make_shared<Engine::Material>("Muscle");
    Engine::SceneObject* m_Camera = nullptr;
    KeltavoAR::ZoomEffectParam* m_Effect = nullptr;
    KeltavoAR::OrganZoomDetail* m_Detail = nullptr;
};

TEST_F(ZoomEffectsTest, TheOrganCurveRunsFromItsMinimumToItsMaximumAndHiddenOrgansGetNothing) {
    Build();
    Frames(1);
    // Each entry is an organ number and a flag; here 2 is the heart and 5 the liver, both made
    // visible.
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "2:1;5:1");
    m_Detail->StartZoomFade();
    Frames(70);  // past the blend-in
    struct Case {
        float zoom, heart, liver;
    };
    // Two frames pass after each camera move before the materials are read, so the new distance
    // has reached them.
    const auto follow = [&](const Case* cases, std::size_t n, const char* phase) {
        for (std::size_t i = 0; i < n; ++i) {
            Zoom(cases[i].zoom);
            Frames(2);
            EXPECT_NEAR(Value(m_Heart), cases[i].heart, 1e-4f) << phase << " zoom " << cases[i].zoom;
            EXPECT_NEAR(Value(m_Liver), cases[i].liver, 1e-4f) << phase << " zoom " << cases[i].zoom;
        }
    };
    // At 0.1 both organs still rest on their minimum; the heart leaves it above 0.2, the liver
    // only above 0.5 / 0.9, about 0.56.
    const Case visible[] = {{0.0f, 0.2f, 0.5f}, {0.1f, 0.2f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.72f}, {1.0f, 1.0f, 0.9f}};
    follow(visible, std::size(visible), "visible");
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "2:0");
    // A hidden organ drops to 0, below its own minimum, at every zoom. The message named only the
    // heart, so the liver keeps its curve.
    const Case heartHidden[] = {{0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.9f}};
    follow(heartHidden, std::size(heartHidden), "heart hidden");
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "2:1");
    follow(visible, std::size(visible), "visible again");
    // Beyond the default distance the zoom measure stays 0.
    Zoom(-0.5f);
    Frames(2);
    EXPECT_NEAR(Value(m_Heart), 0.2f, 1e-4f);
}

TEST_F(ZoomEffectsTest, BeforeAnyVisibilityMapEveryOrganIsDrivenToNothing) {
    Build();
    Frames(1);
    EXPECT_EQ(m_Detail->m_BodyPartMaterials[0].CurrentMaxValue(), 0.0f);
    // A visible heart would read 0.7 here, so the zeros below come from the missing map and not
    // from the zoom.
    Zoom(0.7f);
    m_Detail->StartZoomFade();
    EXPECT_TRUE(m_Detail->IsActive());
    Frames(70);
    EXPECT_FLOAT_EQ(Value(m_Heart), 0.0f);
    EXPECT_FLOAT_EQ(Value(m_Liver), 0.0f);
}

TEST_F(ZoomEffectsTest, TheBlendInTakesAboutASecondAndStoppingItKeepsTheValuesReached) {
    Build();
    Frames(1);
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "2:1;5:1");
    // The start values lie on either side of the targets at zoom 0, which are 0.2 and 0.5, so one
    // organ has to fall while the other rises.
    m_Heart->SetFloat("_TextureState", 1.0f);
    m_Liver->SetFloat("_TextureState", 0.0f);
    m_Detail->StartZoomFade();  // the first blend step runs at once
    // One of sixty steps of the way from 1 to 0.2, read before a frame has run.
    EXPECT_NEAR(Value(m_Heart), 1.0f - 0.8f / 60.0f, 1e-4f);
    // With the step taken at the start this makes 30 of about 60, half the way: the heart near
    // 0.6, the liver near 0.25. The tolerance of 0.02 allows roughly one step of difference.
    Frames(29);
    EXPECT_NEAR(Value(m_Heart), 1.0f - 0.8f * 0.5f, 0.02f);
    EXPECT_NEAR(Value(m_Liver), 0.5f * 0.5f, 0.02f);
    m_Detail->StopZoomFade();
    EXPECT_FALSE(m_Detail->IsActive());
    // Taken after the stop, so that the zoom change and the 30 frames that follow would show up if
    // a blend or the curve were still running.
    const float heart = Value(m_Heart), liver = Value(m_Liver);
    Zoom(1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(Value(m_Heart), heart);
    EXPECT_FLOAT_EQ(Value(m_Liver), liver);
    // A new start blends in again from there.
    m_Detail->StartZoomFade();
    Frames(70);
    EXPECT_NEAR(Value(m_Heart), 1.0f, 1e-4f);
    EXPECT_NEAR(Value(m_Liver), 0.9f, 1e-4f);
}

TEST_F(ZoomEffectsTest, TheVisibilityMapOutlivesTheScene) {
    Build();
    Frames(1);
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "2:0;5:1");
    Build();  // a new scene, a new OrganZoomDetail
    EXPECT_EQ(KeltavoAR::OrganZoomDetail::Instance(), m_Detail);
    EXPECT_EQ(m_Detail->m_BodyPartMaterials[0].CurrentMaxValue(), 0.0f);
    Frames(1);
    EXPECT_EQ(m_Detail->m_BodyPartMaterials[0].CurrentMaxValue(), 0.0f);
    // This is the check that proves the map was carried over: the heart's 0 is also what an organ
    // gets with no map at all, but 0.9 needs the stored entry for the liver.
    EXPECT_EQ(m_Detail->m_BodyPartMaterials[1].CurrentMaxValue(), 0.9f);
    // A later map names only the liver: the heart keeps its value.
    Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "5:0");
    EXPECT_EQ(m_Detail->m_BodyPartMaterials[0].CurrentMaxValue(), 0.0f);
    EXPECT_EQ(m_Detail->m_BodyPartMaterials[1].CurrentMaxValue(), 0.0f);
}

TEST_F(ZoomEffectsTest, TheZoomEffectUpdatesFourTimesASecondAndHoldsRecolouredMaterials) {
    Build();
    Frames(1);
    Zoom(0.5f);
    Frames(13);  // 0.22 s: no update yet
    // The muscle starts without this parameter, so its absence shows that no update has written to
    // it, which a value of 0 could not.
    EXPECT_FALSE(m_Muscle->HasFloat("_SurfaceDetail"));
    Frames(3);
    EXPECT_FLOAT_EQ(Value(m_Muscle, "_SurfaceDetail"), 0.5f);
    EXPECT_FLOAT_EQ(Value(m_Heart, "_SurfaceDetail"), 0.3f);
    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, "2:FF0000");
    Zoom(0.25f);
    // Fifteen frames are a quarter of a second, enough for one update at the new zoom.
    Frames(15);
    EXPECT_FLOAT_EQ(Value(m_Heart, "_SurfaceDetail"), 0.6f);  // held at the group's maximum
    EXPECT_FLOAT_EQ(Value(m_Liver, "_SurfaceDetail"), 0.15f);
    EXPECT_FLOAT_EQ(Value(m_Muscle, "_SurfaceDetail"), 0.25f);
    Send(ARAPI::NATIVE_RESET_ORGAN_COLOURS, "");
    Frames(15);
    // With the colour reset the hold ends, and the next update gives 0.25 * 0.6 again.
    EXPECT_FLOAT_EQ(Value(m_Heart, "_SurfaceDetail"), 0.15f);
}

}  // namespace
