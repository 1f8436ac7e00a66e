// ObjectPropertyHandler: display names, layer gating and selection dimming.
#include <gtest/gtest.h>

#include <tuple>

#include "AnatomyFixture.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/UIText.h"
#include "selection/ModelSelectionManager.h"

namespace AnatomyTest {
namespace {

using KeltavoAR::ObjectPropertyHandler;

TEST(ObjectPropertyHandlerNames, DisplayNamesFollowTheSideMarkersAndDropTheExcludedWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"Biceps_L", "Biceps L"},
        {"Female_Heart", "Heart"},
        {"Female", ""},
        {"Biceps_Brachii_L", "Left Biceps Brachii "},
        {"Skeletal_Femur_001_R", "Right Femur "},
        {"Deltoid_Muscular_R", "Right Deltoid "},
        {"Rectus_Abdominis_Female", "Rectus Abdominis "},
        {"A__B_R", "Right A  B "},
        {"X_FemaleFoo_L", "Left X Foo "},
        // More of the same rules.
        {"Heart", "Heart"},
        {"  Muscular_Heart ", "Heart"},
        {"Rib_01_L", "Left Rib 01 "},
        {"A_B_C", "A B C "},
        {"A_B_l", "A B l "},
        {"_L", "L"},
        {"__L", "Left   "},
        {"FeFemalemale_X_Y", "Female X Y "},
    };
    for (auto [object, display] : cases) EXPECT_EQ(ObjectPropertyHandler::DisplayName(object), display) << object;
    EXPECT_EQ(ObjectPropertyHandler::ExcludedWords(), (std::vector<std::string>{"Female", "Muscular", "Skeletal", "001"}));
}

class ObjectPropertyHandlerTest : public AnatomyFixture {
protected:
    void SetUp() override {
        AnatomyFixture::SetUp();
        Build();
        Frames(1);
        m_Biceps = Handler(m_Male.superficial);
        m_Soleus = Handler(m_Male.intermediate);
        m_Psoas = Handler(m_Male.deep);
        m_Femur = Handler(m_Male.skeleton);
    }
    static ObjectPropertyHandler* Handler(SceneObject* group) {
        return group->Children().front()->FindComponent<ObjectPropertyHandler>();
    }
    static Engine::Renderer* RendererOf(ObjectPropertyHandler* h) { return h->FindComponent<Engine::Renderer>(); }
    // The strength the object is drawn with (its own copy once it has one).
    static float Strength(ObjectPropertyHandler* h) {
        return RendererOf(h)->GetSharedMaterial()->GetFloat(ObjectPropertyHandler::TEXTURE_STATE_PARAM);
    }
    void Tap(ObjectPropertyHandler* h) { KeltavoAR::ModelSelectionManager::OnObjectSelected.Raise(h ? &h->Owner() : nullptr); }

    ObjectPropertyHandler *m_Biceps = nullptr, *m_Soleus = nullptr, *m_Psoas = nullptr, *m_Femur = nullptr;
};

TEST_F(ObjectPropertyHandlerTest, ALayerSelectionSwitchesTheCollidersOfItsObjects) {
    // selected layer; femur, biceps (superficial), soleus (intermediate), psoas (deep)
    const std::tuple<int, bool, bool, bool, bool> cases[] = {
        {4, false, true, true, true},  {1, true, false, false, false}, {2, false, true, true, true},
        {0, false, false, false, false}, {3, false, true, true, true}, {5, false, false, false, false},
        {1, true, false, false, false}, {9, false, false, false, false},
    };
    for (auto [layer, femur, biceps, soleus, psoas] : cases) {
        SelectLayer(layer);
        const std::pair<ObjectPropertyHandler*, bool> expected[] = {
            {m_Femur, femur}, {m_Biceps, biceps}, {m_Soleus, soleus}, {m_Psoas, psoas}};
        for (auto [handler, active] : expected) {
            EXPECT_EQ(handler->IsActiveLayer(), active) << "layer " << layer << " " << handler->Name();
            EXPECT_EQ(handler->MeshCollider()->Enabled(), active) << "layer " << layer << " " << handler->Name();
        }
    }
}

TEST_F(ObjectPropertyHandlerTest, TheTappedObjectStaysWhileTheOthersDimAndTheSelectionMovesAtTheEndOfTheFrame) {
    SelectLayer(2);
    Tap(m_Biceps);
    EXPECT_TRUE(m_Label->IsActive());
    EXPECT_EQ(m_Label->m_label->Text(), "Left Biceps Brachii ");
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), nullptr);
    Frames(1);
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), &m_Biceps->Owner());
    Frames(70);
    EXPECT_FLOAT_EQ(Strength(m_Biceps), 1.0f);
    EXPECT_FLOAT_EQ(Strength(m_Soleus), 0.5f);
    EXPECT_FLOAT_EQ(Strength(m_Psoas), 0.5f);
    EXPECT_FLOAT_EQ(Strength(Handler(m_Female.superficial)), 0.5f);
    EXPECT_FALSE(RendererOf(m_Femur)->HasOwnMaterial());  // not on the shown layer
    const Engine::MaterialPtr own = RendererOf(m_Soleus)->GetSharedMaterial();
    EXPECT_NE(own, m_Muscle);
    EXPECT_EQ(own->RenderQueue(), 3002);
    EXPECT_TRUE(own->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_FLOAT_EQ(m_Muscle->GetFloat("_TextureState"), 1.0f);  // the shared material is untouched

    // Another object while one is selected: it shows, the previous one dims.
    Tap(m_Soleus);
    EXPECT_EQ(m_Label->m_label->Text(), "Right Soleus ");
    Frames(1);
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), &m_Soleus->Owner());
    Frames(70);
    EXPECT_FLOAT_EQ(Strength(m_Soleus), 1.0f);
    EXPECT_FLOAT_EQ(Strength(m_Biceps), 0.5f);
    EXPECT_FLOAT_EQ(Strength(m_Psoas), 0.5f);

    // The same object again hides the label, clears the selection and restores everything.
    Tap(m_Soleus);
    EXPECT_FALSE(m_Label->IsActive());
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), &m_Soleus->Owner());
    Frames(1);
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), nullptr);
    Frames(70);
    for (ObjectPropertyHandler* h : {m_Biceps, m_Soleus, m_Psoas}) EXPECT_FLOAT_EQ(Strength(h), 1.0f) << h->Name();
}

TEST_F(ObjectPropertyHandlerTest, ATapOnNothingRestoresAllButKeepsTheSelection) {
    SelectLayer(3);  // the superficial group is hidden, so the biceps takes no part
    Tap(m_Psoas);
    Frames(70);
    ASSERT_FLOAT_EQ(Strength(m_Soleus), 0.5f);
    EXPECT_FALSE(RendererOf(m_Biceps)->HasOwnMaterial());
    Tap(nullptr);
    Frames(70);
    for (ObjectPropertyHandler* h : {m_Soleus, m_Psoas}) EXPECT_FLOAT_EQ(Strength(h), 1.0f) << h->Name();
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), &m_Psoas->Owner());
}

TEST_F(ObjectPropertyHandlerTest, ALayerChangeDropsTheDimmingAndARefusedOneStillClearsTheSelection) {
    SelectLayer(2);
    Tap(m_Biceps);
    Frames(70);
    ASSERT_TRUE(RendererOf(m_Soleus)->HasOwnMaterial());
    // Muscles stay shown, but the copies go; the bones leave the shown layers and so
    // clear the selection.
    SelectLayer(4);
    EXPECT_FALSE(RendererOf(m_Soleus)->HasOwnMaterial());
    EXPECT_EQ(RendererOf(m_Soleus)->GetSharedMaterial(), m_Muscle);
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), nullptr);
    SelectLayer(2);
    Tap(m_Biceps);
    Frames(1);
    ASSERT_EQ(ObjectPropertyHandler::SelectedObject(), &m_Biceps->Owner());
    SelectLayer(5);  // refused by the layer manager, heard here
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), nullptr);
    EXPECT_FALSE(m_Biceps->MeshCollider()->Enabled());
}

TEST_F(ObjectPropertyHandlerTest, ObjectsOnHiddenObjectsOrOtherLayersIgnoreSelections) {
    SelectLayer(1);
    m_Female.root->SetActive(false);
    Tap(m_Biceps);  // not on the shown layer: nobody answers for it, and it does not change
    Frames(70);
    EXPECT_EQ(ObjectPropertyHandler::SelectedObject(), nullptr);
    EXPECT_FALSE(RendererOf(m_Biceps)->HasOwnMaterial());
    EXPECT_FLOAT_EQ(Strength(m_Femur), 0.5f);  // the femur is shown and another object was named
    ObjectPropertyHandler* hiddenFemur = Handler(m_Female.skeleton);
    EXPECT_FALSE(RendererOf(hiddenFemur)->HasOwnMaterial());
}

}  // namespace
}  // namespace AnatomyTest
