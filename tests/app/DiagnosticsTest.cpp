// TestText and HeartColour: the host's free text and AR-asset reports on screen,
// and the colour word that recolours an object.
#include "AppShellFixture.h"

#include "app/HeartColour.h"
#include "app/TestText.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace AppShellTest {
namespace {

using KeltavoAR::HeartColour;
using KeltavoAR::TestText;

// Sends host messages to a small scene and reads what reached the screen: the text component's
// string and the colours of the renderer's materials. One native message feeds both the text and
// the colour, so a single Send can be checked on each. Tests that need scene changes through the
// app shell use StartProcess instead of StartScene, and then the pointers below stay null.
class DiagnosticsTest : public AppShellFixture {
protected:
    // The bridge object, a TestText with its text and a HeartColour object drawn
    // with a shared material.
    void StartScene() {
        m_Shared = Engine::MaterialLibrary::GetOrCreate("HeartShared", Engine::Shaders::Unlit);
        // A known colour set before loading, which the colour test compares with afterwards to
        // show that the shared material was not written to.
        m_Shared->SetMainColor(Engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
        Load([this](Engine::Scene& s) {
            Zephron::AddBridge(s);
            Engine::SceneObject* text = s.CreateObject("Text");
            Engine::EnsureRect(*text);
            m_Text = text->Attach<Engine::UIText>();
            text->Attach<TestText>();
            Engine::SceneObject* heart = s.CreateObject("Heart");
            m_Renderer = heart->Attach<Engine::MeshRenderer>(nullptr, m_Shared);
            // Both slots hold the same material, so a recolour that reached only the first slot,
            // or wrote to the shared material, would be noticed.
            m_Renderer->SetSharedMaterials({m_Shared, m_Shared});
            m_Heart = heart->Attach<HeartColour>();
        });
        Frame();
    }
    // Reads the material in each slot as it is now, so after a recolour these are the object's own
    // copies.
    std::vector<Engine::Color> HeartColours() const {
        std::vector<Engine::Color> out;
        for (const auto& m : m_Renderer->GetSharedMaterials()) out.push_back(m->GetMainColor());
        return out;
    }

    Engine::MaterialPtr m_Shared;
    Engine::UIText* m_Text = nullptr;
    Engine::MeshRenderer* m_Renderer = nullptr;
    HeartColour* m_Heart = nullptr;
};

TEST_F(DiagnosticsTest, ColourWordsRecolourOnlyThisObject) {
    StartScene();
    // The colour for whatever is not exactly one of the three words: matching respects case, and a
    // trailing space, an empty word or two words joined by a semicolon all end up here.
    const Engine::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    const std::vector<std::pair<std::string, Engine::Color>> cases = {
        {"RED", Engine::Color(1, 0, 0, 1)}, {"GREEN", Engine::Color(0, 1, 0, 1)}, {"BLUE", Engine::Color(0, 0, 1, 1)},
        {"red", grey},  {"RED ", grey},  {"", grey},  {"Blue", grey},  {"RED;GREEN", grey},
    };
    // The cases run on one scene, so each word must also replace the colour left by the one
    // before.
    for (const auto& [word, colour] : cases) {
        Send(ARAPI::NATIVE_MESSAGE, word);
        EXPECT_EQ(HeartColours(), (std::vector<Engine::Color>{colour, colour})) << word;
        EXPECT_EQ(m_Text->Text(), "Message from native code: " + word);
    }
    EXPECT_TRUE(m_Renderer->HasOwnMaterial(0) && m_Renderer->HasOwnMaterial(1));
    EXPECT_EQ(m_Shared->GetMainColor(), Engine::Color(0.2f, 0.3f, 0.4f, 1.0f)) << "the shared material is untouched";
}

TEST_F(DiagnosticsTest, AssetDownloadReportsReplaceTheText) {
    StartScene();
    // Percentages are rounded to whole numbers, 42.6 to 43 and 99.5 to 100, and text that is no
    // number counts as 0. The marker named {0} must come out as written, not be taken for a
    // placeholder while the sentence is put together.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "m1;42.6", "AR Asset for marker 'm1', downloaded 43%"},
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "m1;abc", "AR Asset for marker 'm1', downloaded 0%"},
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "m2;99.5", "AR Asset for marker 'm2', downloaded 100%"},
        {ARAPI::NATIVE_AR_ASSET_DL_PROGRESS, "{0};12", "AR Asset for marker '{0}', downloaded 12%"},
        {ARAPI::NATIVE_AR_ASSET_DL_COMPLETE, "m1;/data/m1.bundle",
         "AR Asset for marker 'm1', has finished downloading, loading from path: /data/m1.bundle"},
        {ARAPI::NATIVE_AR_ASSET_DL_FAIL, "m1", "AR Asset for marker 'm1', has failed to download"},
        {ARAPI::NATIVE_AR_ASSET_DL_FAIL, "", "AR Asset for marker '', has failed to download"},
        {ARAPI::NATIVE_MESSAGE, "", "Message from native code: "},
    };
    for (const auto& [id, param, text] : cases) {
        Send(id, param);
        EXPECT_EQ(m_Text->Text(), text) << id << " " << param;
    }
    // A rejected message leaves the text as it was.
    Send(ARAPI::NATIVE_AR_ASSET_DL_COMPLETE, "m1");
    // The completion report needs a marker and a path; with the path absent it is dropped, and the
    // text is still that of the last case above, an empty native message.
    EXPECT_EQ(m_Text->Text(), "Message from native code: ");
    // Text set directly is shown as given, without the prefix that host messages get.
    TestText::Instance()->SetText("set by a control");
    EXPECT_EQ(m_Text->Text(), "set by a control");
}

TEST_F(DiagnosticsTest, SubscribersLeaveWithTheScene) {
    StartScene();
    // TestText and HeartColour both listen for native messages, while only TestText listens for
    // download progress.
    EXPECT_EQ(ARAPI::OnNativeMessageEvent.Count(), 2u);
    EXPECT_EQ(ARAPI::OnARAssetDLProgressEvent.Count(), 1u);
    Engine::SceneManager::Unload();
    // A handler left behind here would be called on a destroyed component at the next message.
    EXPECT_TRUE(ARAPI::OnNativeMessageEvent.Empty());
    EXPECT_TRUE(ARAPI::OnARAssetDLProgressEvent.Empty());
    EXPECT_TRUE(ARAPI::OnARAssetDLCompleteEvent.Empty());
    EXPECT_TRUE(ARAPI::OnARAssetDLFailEvent.Empty());
}

TEST_F(DiagnosticsTest, InstanceFindsTheReloadedScenesTestText) {
    StartProcess();
    TestText* first = TestText::Instance();
    ASSERT_NE(first, nullptr);
    Engine::SceneManager::LoadScene(KeltavoAR::AR_SCENE);
    // The load requested above takes place in this frame, so the instance is looked up again only
    // afterwards.
    Frame();
    TestText* second = TestText::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    Send(ARAPI::NATIVE_MESSAGE, "after the load");
    // The message must arrive at the new scene's component, not just leave Instance pointing to
    // it.
    EXPECT_EQ(second->Text()->Text(), "Message from native code: after the load");
    Send(ARAPI::NATIVE_MESSAGE, "RED");
    auto* heart = Find(Zephron::AppShellObjects::HeartColour)->FindComponent<HeartColour>();
    EXPECT_EQ(heart->HeartRenderer()->GetSharedMaterial()->GetMainColor(), Engine::Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace AppShellTest
