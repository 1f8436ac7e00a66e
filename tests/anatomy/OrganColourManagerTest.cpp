// OrganColourManager: the colour map, the reset, their events and the grey left
// behind on destruction.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "anatomy/ColourableOrgans.h"
#include "anatomy/OrganColourManager.h"
#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "bridge/TransportCalls.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/graphics/MaterialLibrary.h"
#include "scenes/AddAnatomy.h"
#include "scenes/AddBridge.h"

namespace {

using Engine::Color;
using Engine::MaterialPtr;
using Organ = ARAPI::BodyParts;
using Materials = std::vector<MaterialPtr>;

// The grey expected on every mapped material after a reset or after the manager's destruction. It
// differs from kDesign in each colour channel, so a greyed material cannot pass for an untouched
// one.
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
const Color kDesign(0.9f, 0.8f, 0.7f, 1.0f);

// Runs a manager over materials made in SetUp and records both colour events from before the
// manager exists. A test then compares the materials' colours and the recorded lists.
class OrganColourTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        // Emptied before the loop so that GetOrCreate makes new materials and no colour left by
        // another test shows through.
        Engine::MaterialLibrary::Clear();
        for (const char* name : {"Heart", "HeartVessels", "Lungs", "Liver", "Shared"}) {
            MaterialPtr m = Engine::MaterialLibrary::GetOrCreate(name);
            m->SetMainColor(kDesign);
            m_Materials[name] = m;
        }
        // The events are static, so they can be subscribed to without a manager and outlive this
        // fixture. The handler captures this, and the same pointer is the key TearDown uses to
        // remove it.
        OrganColourManager::OnOrganColourChangeEvent.Subscribe(this, [this](const Materials& m) { m_Changes.push_back(m); });
        OrganColourManager::OnOrganColourResetEvent.Subscribe(this, [this](const Materials& m) { m_Resets.push_back(m); });
    }
    // The recorders go first, so nothing raised during the base teardown reaches a fixture that is
    // ending. The library is emptied last, once the base has finished.
    void TearDown() override {
        OrganColourManager::OnOrganColourChangeEvent.Unsubscribe(this);
        OrganColourManager::OnOrganColourResetEvent.Unsubscribe(this);
        TestSupport::EngineFixture::TearDown();
        Engine::MaterialLibrary::Clear();
    }

    // The bridge object and a manager with this table.
    void StartManager(std::vector<OrganColourManager::OrganMaterialMap> table) {
        // The builder takes its own copy of the table and fills in the manager's map straight
        // after Attach. The step that follows runs a frame before the test touches the manager.
        Load([this, table](Engine::Scene& s) {
            Zephron::AddBridge(s);
            m_Manager = s.CreateObject("Colours")->Attach<OrganColourManager>();
            m_Manager->m_MaterialMap = table;
        });
        Engine::World::Current().Step(kStep);
    }
    // The heart has two rows with other organs between them, so finding it means visiting the
    // whole table rather than stopping at the first match. "Shared" belongs to both the liver and
    // the heart's second row, which makes row order visible in its final colour.
    std::vector<OrganColourManager::OrganMaterialMap> Table() {
        return {
            {Organ::heart, {M("Heart"), M("HeartVessels")}},
            {Organ::lungs, {M("Lungs")}},
            {Organ::liver, {M("Liver"), M("Shared")}},
            {Organ::heart, {M("Shared")}},  // a second row for the heart
        };
    }
    // Uses at(), so a misspelt name throws instead of adding a null material, which the manager
    // would skip without a word.
    MaterialPtr M(const std::string& name) { return m_Materials.at(name); }
    Color C(const std::string& name) { return M(name)->GetMainColor(); }

    // A whole host message through the transport, delivered now.
    void Send(int id, const std::string& param) {
        PostWholeMessage(Engine::World::Current().Inbox(), id, param);
        Engine::World::Current().Step(kStep);
    }

    // Adds the entries in the order given, so a test can list organs in a different order from the
    // table's rows.
    static ARAPI::OrganColourMap Map(std::vector<std::pair<Organ, Color>> entries) {
        ARAPI::OrganColourMap map;
        for (const auto& [organ, colour] : entries) map.Add(organ, colour);
        return map;
    }

    std::map<std::string, MaterialPtr> m_Materials;
    // Set by StartManager and owned by the scene, so it must not be used after the scene is
    // unloaded. It stays null in the tests that build their scene with AddAnatomy.
    OrganColourManager* m_Manager = nullptr;
    // One element per raised event, holding the list that event carried. The size therefore counts
    // announcements, and an element shows which materials were named and in what order.
    std::vector<Materials> m_Changes;
    std::vector<Materials> m_Resets;
};

TEST_F(OrganColourTest, AMapWithTheHeartRecoloursOnlyTheHeartsMaterialsAndAnnouncesThemOnce) {
    StartManager(Table());
    m_Manager->OnSetOrganColourEvent(Map({{Organ::heart, Color(1, 0, 0, 1)}}));
    EXPECT_EQ(C("Heart"), Color(1, 0, 0, 1));
    EXPECT_EQ(C("HeartVessels"), Color(1, 0, 0, 1));
    EXPECT_EQ(C("Shared"), Color(1, 0, 0, 1)) << "the heart's second row";
    EXPECT_EQ(C("Lungs"), kDesign);
    EXPECT_EQ(C("Liver"), kDesign);
    ASSERT_EQ(m_Changes.size(), 1u);
    EXPECT_EQ(m_Changes[0], (Materials{M("Heart"), M("HeartVessels"), M("Shared")}));
    EXPECT_TRUE(m_Resets.empty());
}

// Rows are visited in table order; a material is listed once per appearance, and
// with two organs over one material the later row's colour stays.
TEST_F(OrganColourTest, RowsAreAppliedInTableOrder) {
    StartManager(Table());
    // The map names the liver first, but the rows decide. Row 0 turns Heart and HeartVessels blue,
    // row 2 turns Liver and Shared green, and row 3 turns Shared blue again, so Shared is
    // announced twice and ends blue.
    m_Manager->OnSetOrganColourEvent(Map({{Organ::liver, Color(0, 1, 0, 1)}, {Organ::heart, Color(0, 0, 1, 1)}}));
    ASSERT_EQ(m_Changes.size(), 1u);
    EXPECT_EQ(m_Changes[0], (Materials{M("Heart"), M("HeartVessels"), M("Liver"), M("Shared"), M("Shared")}));
    EXPECT_EQ(C("Shared"), Color(0, 0, 1, 1));
    EXPECT_EQ(C("Liver"), Color(0, 1, 0, 1));
}

TEST_F(OrganColourTest, OrgansMissingFromTheTableChangeNothingAndRaiseNothing) {
    StartManager(Table());
    // Neither organ has a row in Table(). With no material touched, the change event is left out
    // altogether rather than raised with an empty list.
    m_Manager->OnSetOrganColourEvent(Map({{Organ::brain, Color(1, 0, 0, 1)}, {Organ::none, Color(0, 1, 0, 1)}}));
    for (const auto& [name, m] : m_Materials) EXPECT_EQ(m->GetMainColor(), kDesign) << name;
    EXPECT_TRUE(m_Changes.empty());
}

TEST_F(OrganColourTest, ResetGreysEveryMappedMaterialAndAnnouncesThemAll) {
    StartManager(Table());
    // One organ is coloured first, so the reset meets both a recoloured material and untouched
    // ones. All of them must end at kGrey; the reset does not bring back kDesign.
    m_Manager->OnSetOrganColourEvent(Map({{Organ::lungs, Color(1, 0, 0, 1)}}));
    m_Manager->ResetAllOrganColours();
    for (const auto& [name, m] : m_Materials) EXPECT_EQ(m->GetMainColor(), kGrey) << name;
    ASSERT_EQ(m_Resets.size(), 1u);
    EXPECT_EQ(m_Resets[0], (Materials{M("Heart"), M("HeartVessels"), M("Lungs"), M("Liver"), M("Shared"), M("Shared")}));
}

TEST_F(OrganColourTest, DestructionLeavesEveryMappedMaterialGreyAndUnsubscribes) {
    StartManager(Table());
    m_Manager->OnSetOrganColourEvent(Map({{Organ::heart, Color(1, 0, 0, 1)}}));
    // Unloading destroys the manager, which greys its materials and raises the reset event once.
    // The fixture's own material pointers let the colours be read afterwards, while m_Manager now
    // dangles.
    Engine::SceneManager::Unload();
    for (const auto& [name, m] : m_Materials) EXPECT_EQ(m->GetMainColor(), kGrey) << name;
    EXPECT_EQ(m_Resets.size(), 1u);
    EXPECT_TRUE(ARAPI::OnSetOrganColourEvent.Empty());
    EXPECT_TRUE(ARAPI::OnResetOrganColourEvent.Empty());
}

TEST_F(OrganColourTest, AnEmptyTableDoesNothingAndRaisesNothing) {
    StartManager({});
    m_Manager->OnSetOrganColourEvent(Map({{Organ::heart, Color(1, 0, 0, 1)}}));
    m_Manager->ResetAllOrganColours();
    // The unload adds the destruction path to the check: with no rows, it too raises no reset
    // event.
    Engine::SceneManager::Unload();
    EXPECT_TRUE(m_Changes.empty());
    EXPECT_TRUE(m_Resets.empty());
}

TEST_F(OrganColourTest, EmptySlotsOfTheTableAreSkipped) {
    // The null comes before Heart, so skipping it must carry on with the rest of the row. It is
    // also left out of the announced lists.
    StartManager({{Organ::heart, {nullptr, M("Heart")}}});
    m_Manager->OnSetOrganColourEvent(Map({{Organ::heart, Color(1, 0, 0, 1)}}));
    ASSERT_EQ(m_Changes.size(), 1u);
    EXPECT_EQ(m_Changes[0], (Materials{M("Heart")}));
    m_Manager->ResetAllOrganColours();
    EXPECT_EQ(m_Resets.back(), (Materials{M("Heart")}));
}

// The host's messages reach the manager through the bridge.
TEST_F(OrganColourTest, HostColourAndResetMessages) {
    RecordingHostLink host;
    Engine::LogCapture log;
    StartManager(Table());
    // Entries are organ:colour pairs split by semicolons, and the # is optional. Six hex digits
    // give alpha 1, while eight carry it in the last two: 80 is 128, so alpha is 128/255. Number
    // 20 has no row here, and the entries beside it still apply.
    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, "2:FF0000;3:#00FF0080;20:0000FF");
    EXPECT_EQ(C("Heart"), Color(1, 0, 0, 1));
    EXPECT_EQ(C("Lungs"), Color(0, 1, 0, 128.0f / 255.0f));
    EXPECT_EQ(C("Liver"), kDesign);
    ASSERT_EQ(m_Changes.size(), 1u);

    Send(ARAPI::NATIVE_SET_ORGAN_COLOURS, "2:FF0000;2:00FF00");  // the heart twice: refused as a whole
    EXPECT_EQ(m_Changes.size(), 1u);

    Send(ARAPI::NATIVE_RESET_ORGAN_COLOURS, "");
    for (const auto& [name, m] : m_Materials) EXPECT_EQ(m->GetMainColor(), kGrey) << name;
    EXPECT_EQ(m_Resets.size(), 1u);
    EXPECT_TRUE(host.Calls().empty()) << "colours are not answered";
}

// Without subscribers the events are simply not raised.
TEST_F(OrganColourTest, WorksWithoutSubscribers) {
    // Takes away what SetUp added, before the manager starts. TearDown unsubscribes the same key
    // again, so removing an absent subscriber has to be harmless.
    OrganColourManager::OnOrganColourChangeEvent.Unsubscribe(this);
    OrganColourManager::OnOrganColourResetEvent.Unsubscribe(this);
    StartManager(Table());
    m_Manager->OnSetOrganColourEvent(Map({{Organ::heart, Color(1, 0, 0, 1)}}));
    m_Manager->ResetAllOrganColours();
    EXPECT_EQ(C("Heart"), kGrey);
}

// The scene's table: a row for every colourable organ that has a material.
TEST_F(OrganColourTest, TheSceneTableCoversBrainToProstate) {
    // The materials must exist before the scene is built, because AddAnatomy gives a row only to
    // organs whose material is already in the library.
    for (std::int32_t i = 0; i < ARAPI::BODY_PARTS_COUNT; ++i)
        Engine::MaterialLibrary::GetOrCreate(KeltavoAR::DefaultOrganMaterialName(static_cast<Organ>(i)));
    Load([](Engine::Scene& s) {
        Zephron::AddBridge(s);
        Zephron::AddAnatomy(s);
    });
    auto* manager = Engine::SceneManager::FindObject(Zephron::AnatomyObjects::OrganColours)->FindComponent<OrganColourManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->m_MaterialMap.size(), 11u);
    for (std::size_t i = 0; i < manager->m_MaterialMap.size(); ++i) {
        const auto& row = manager->m_MaterialMap[i];
        // Row i holds the organ whose enum value is i, so the eleven rows run from 0 to 10 without
        // a gap. Inserting an organ into the enum or reordering the table breaks this.
        EXPECT_EQ(static_cast<std::size_t>(row.organ), i);
        ASSERT_EQ(row.materials.size(), 1u);
        EXPECT_EQ(row.materials[0], Engine::MaterialLibrary::Find(KeltavoAR::DefaultOrganMaterialName(row.organ)));
    }
    EXPECT_EQ(KeltavoAR::DefaultOrganMaterialName(Organ::heart), "Avatar_Heart");
    EXPECT_EQ(KeltavoAR::DefaultOrganMaterialName(Organ::prostate), "Avatar_Prostate");
    EXPECT_FALSE(KeltavoAR::IsColourableOrgan(Organ::bones));
    EXPECT_FALSE(KeltavoAR::IsColourableOrgan(Organ::none));
}

// Without the avatar's materials the rows stay out, and nothing is created that
// the avatar would later take for its own.
TEST_F(OrganColourTest, TheSceneTableCreatesNoMaterials) {
    // Taken after SetUp, so it already holds names such as "Heart". Those are not the default
    // names, which look like "Avatar_Heart", so they earn no rows.
    const auto names = Engine::MaterialLibrary::Names();
    Load([](Engine::Scene& s) { Zephron::AddAnatomy(s); });
    auto* manager = Engine::SceneManager::FindObject(Zephron::AnatomyObjects::OrganColours)->FindComponent<OrganColourManager>();
    EXPECT_TRUE(manager->m_MaterialMap.empty());
    EXPECT_EQ(Engine::MaterialLibrary::Names(), names);
}

TEST_F(OrganColourTest, TheSceneTableHoldsTheGivenMaterials) {
    Load([this](Engine::Scene& s) {
        // The function is asked for an organ's materials in place of the library lookup. Every
        // branch returns Materials, which the lambda's deduced return type requires.
        Zephron::AddAnatomy(s, [this](Organ organ) {
            if (organ == Organ::heart) return Materials{M("Heart"), M("HeartVessels")};
            if (organ == Organ::lungs) return Materials{M("Lungs")};
            return Materials{};
        });
    });
    auto* manager = Engine::SceneManager::FindObject(Zephron::AnatomyObjects::OrganColours)->FindComponent<OrganColourManager>();
    ASSERT_EQ(manager->m_MaterialMap.size(), 2u) << "an organ without materials has no row";
    EXPECT_EQ(manager->m_MaterialMap[0].organ, Organ::heart);
    EXPECT_EQ(manager->m_MaterialMap[0].materials, (Materials{M("Heart"), M("HeartVessels")}));
    EXPECT_EQ(manager->m_MaterialMap[1].organ, Organ::lungs);
}

}  // namespace
