// The buttons the viewer draws on its canvas as the page's accessible twins see them:
// their names, labels and states, and a press from a twin, which is a tap on the button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "anatomy/LayerManagement.h"
#include "app/StartupMessage.h"
#include "engine/app/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "engine/ui/UIButton.h"
#include "platform/web/CanvasButtons.h"
#include "platform/web/WebHost.h"
#include "scenes/AddAnatomyLayers.h"
#include "scenes/AddAppShell.h"

using namespace Zephron;
using Web::WebHost;

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;

class CanvasButtonsTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        TestSupport::EngineFixture::SetUp();
        KeltavoAR::StartupMessage::ResetStartupFlag();
        Web::PageSinks sinks;
        sinks.log = [this](Engine::LogLevel level, const std::string& text) {
            if (level != Engine::LogLevel::Info) m_Errors.push_back(text);
        };
        sinks.gesture = [this](const std::string& kind, glm::vec2 p) {
            m_Gestures.push_back(kind + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
        m_Host = std::make_unique<WebHost>(Engine::World::Current(), std::move(sinks), true);
        m_Host->Start(WIDTH, HEIGHT);
        Step(30);
        m_Errors.clear();
    }
    void TearDown() override {
        m_Host.reset();
        TestSupport::EngineFixture::TearDown();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) m_Host->Frame(1.0 / 60.0, WIDTH, HEIGHT);
    }
    static Web::CanvasButton Button(const std::string& name) {
        const auto found = Web::FindCanvasButton(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(Web::CanvasButton{});
    }
    static Engine::SceneObject* Object(const char* name) { return Engine::SceneManager::Current()->FindObject(name); }
    static bool FingersQueued() {
        Engine::World::Current().Step(1.0f / 60.0f);
        return !Engine::Input::Touches().empty();
    }

public:
    WebHost& Host() { return *m_Host; }

protected:
    std::unique_ptr<WebHost> m_Host;
    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Gestures;
};

TEST_F(CanvasButtonsTest, ListsTheViewersButtonsWithTheirLabelsAndTheLitLayer) {
    const std::vector<Web::CanvasButton> all = Web::ListCanvasButtons();
    std::vector<std::string> seen;
    for (const auto& b : all) seen.push_back(b.name + "=" + b.label);
    for (const char* expected : {"OrganLayerButton=Organs", "MuscleLayerButton=Muscles",
                                 "SkeletonLayerButton=Skeleton", "LayersButton=Layers", "ARButton=AR"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
    EXPECT_EQ(Button(LayerObjects::OrganButton).pressed, std::optional<bool>(true));
    EXPECT_EQ(Button(LayerObjects::SkeletonButton).pressed, std::optional<bool>(false));
    EXPECT_EQ(Button(LayerObjects::LayersButton).pressed, std::nullopt);  // it does not light
    for (const auto& b : all) {
        // The AR button is hidden while the device offers no AR (as in a page).
        const bool shown = b.name != AppShellObjects::ARButton;
        EXPECT_EQ(b.shown, shown) << b.name;
        EXPECT_EQ(b.enabled, shown) << b.name;
        if (shown) {
            EXPECT_GT(b.rect.width, 0.0f) << b.name;
        }
    }
    const nlohmann::json json = nlohmann::json::parse(Web::CanvasButtonsJson());
    ASSERT_EQ(json.size(), all.size());
    const auto organ = std::find_if(json.begin(), json.end(), [](const auto& j) { return j["name"] == "OrganLayerButton"; });
    ASSERT_NE(organ, json.end());
    EXPECT_EQ(*organ, nlohmann::json::parse(
        R"({"name":"OrganLayerButton","label":"Organs","shown":true,"enabled":true,"pressed":true})"));
    const auto layers = std::find_if(json.begin(), json.end(), [](const auto& j) { return j["name"] == "LayersButton"; });
    ASSERT_NE(layers, json.end());
    EXPECT_TRUE((*layers)["pressed"].is_null());
}

// The press is a tap at the button's centre, through the viewer's input: the gesture
// recogniser hears it, and the button's own click switches the layer and lights it.
TEST_F(CanvasButtonsTest, APressIsATapOnTheButtonAndTheLitStateFollows) {
    const Web::CanvasButton skeleton = Button(LayerObjects::SkeletonButton);
    m_Gestures.clear();
    EXPECT_EQ(m_Host->PressCanvasButton(LayerObjects::SkeletonButton), WebHost::PressResult::Pressed);
    Step(3);
    const glm::vec2 c = skeleton.rect.Center();
    ASSERT_FALSE(m_Gestures.empty());
    EXPECT_EQ(m_Gestures.front(), "tap " + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)));
    EXPECT_EQ(Button(LayerObjects::SkeletonButton).pressed, std::optional<bool>(true));
    EXPECT_EQ(Button(LayerObjects::OrganButton).pressed, std::optional<bool>(false));
    auto* layers = Object(LayerObjects::Anatomy)->FindComponent<KeltavoAR::LayerManagement>();
    EXPECT_EQ(layers->SelectedLayer(), ARAPI::LayerType::Skeletal);
    // Two presses in one frame are two taps, one after the other.
    EXPECT_EQ(m_Host->PressCanvasButton(LayerObjects::MuscleButton), WebHost::PressResult::Pressed);
    EXPECT_EQ(m_Host->PressCanvasButton(LayerObjects::OrganButton), WebHost::PressResult::Pressed);
    Step(6);
    EXPECT_EQ(layers->SelectedLayer(), ARAPI::LayerType::Organ);
    EXPECT_EQ(Button(LayerObjects::OrganButton).pressed, std::optional<bool>(true));
    EXPECT_EQ(Button(LayerObjects::MuscleButton).pressed, std::optional<bool>(false));
    EXPECT_TRUE(m_Errors.empty());
}

// A press that a tap could not make is refused with one error line, and no finger goes down.
TEST_F(CanvasButtonsTest, APressATapCouldNotMakeIsRefusedWithAnErrorLine) {
    struct Case {
        const char* what;
        std::function<void(CanvasButtonsTest&)> arrange;
        std::string name;
        WebHost::PressResult result;
        std::string line;
    };
    const std::string longName(100000, 'x');
    const Case cases[] = {
        {"unknown", [](CanvasButtonsTest&) {}, "NoSuchButton", WebHost::PressResult::NoSuchButton,
         "No canvas button named NoSuchButton"},
        {"empty name", [](CanvasButtonsTest&) {}, "", WebHost::PressResult::NoSuchButton, "No canvas button named "},
        {"long name", [](CanvasButtonsTest&) {}, longName, WebHost::PressResult::NoSuchButton,
         "No canvas button named " + std::string(1000, 'x') + "\u2026 (100000 characters)"},
        {"hidden", [](CanvasButtonsTest&) { Object(LayerObjects::MuscleButton)->SetActive(false); },
         LayerObjects::MuscleButton, WebHost::PressResult::NotShown, "The canvas button MuscleLayerButton is not shown"},
        {"covered", [](CanvasButtonsTest&) { Object(AppShellObjects::ResetImage)->SetActive(true); },
         LayerObjects::OrganButton, WebHost::PressResult::NotShown, "The canvas button OrganLayerButton is not shown"},
        {"not interactive",
         [](CanvasButtonsTest&) {
             Object(LayerObjects::LayersButton)->FindComponent<Engine::UIButton>()->SetInteractable(false);
         },
         LayerObjects::LayersButton, WebHost::PressResult::NotEnabled,
         "The canvas button LayersButton cannot be pressed now"},
        {"mouse down", [](CanvasButtonsTest& t) { t.Host().MouseButton(0, true, {300, 500}); },
         LayerObjects::SkeletonButton, WebHost::PressResult::FingersDown,
         "The canvas button SkeletonLayerButton is not pressed while fingers are down"},
        {"touch down", [](CanvasButtonsTest& t) { t.Host().Touch(3, 0, {300, 500}); },
         LayerObjects::SkeletonButton, WebHost::PressResult::FingersDown,
         "The canvas button SkeletonLayerButton is not pressed while fingers are down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();  // a fresh viewer scene for each case
        SetUp();
        c.arrange(*this);
        const bool fingersBefore = c.result == WebHost::PressResult::FingersDown;
        if (!fingersBefore) {
            EXPECT_FALSE(FingersQueued());
        }
        m_Errors.clear();
        EXPECT_EQ(m_Host->PressCanvasButton(c.name), c.result);
        EXPECT_EQ(m_Errors, std::vector<std::string>{c.line});  // one line, quoting a long name in part
        if (!fingersBefore) {
            EXPECT_FALSE(FingersQueued());
        }
        if (Object(LayerObjects::Anatomy)) {
            auto* layers = Object(LayerObjects::Anatomy)->FindComponent<KeltavoAR::LayerManagement>();
            Step(3);
            EXPECT_EQ(layers->SelectedLayer(), ARAPI::LayerType::Organ);
        }
    }
}

}  // namespace
