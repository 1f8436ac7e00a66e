/*
 * Checks UI layout, hit testing, draw lists and button clicks on a 1000x2000 screen whose y axis
 * grows upwards. The fixture builds a scene with one screen canvas, and helpers hang rectangles,
 * images and texts below it. Layout cases measure the resulting screen rectangle, and the hit
 * tests and draw list rely on the same placement. Button tests feed queued touches through
 * Input::BeginFrame and then UI::ProcessInput, in that order. The final test leaves that to
 * World::Step with a scene loaded through the SceneManager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace Engine;

namespace {

// Coordinates are cut to whole numbers towards zero, so test rectangles should land on whole
// pixels; 400.9 would print as 400.
std::string Str(const Rect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height));
}

// Members are public because the layout table's lambdas receive the fixture as a plain reference
// and call it from outside the class.
class UITest : public ::testing::Test {
public:
    void SetUp() override {
        // Round numbers keep the expected values easy to work out: the centre is 500,1000. The
        // size is set before the canvas exists, as the canvas takes its rectangle from the screen.
        Screen::SetSize(1000, 2000);
        Input::Reset();
        UI::Reset();
        canvas = scene.CreateObject("Canvas");
        canvas->Attach<UICanvas>();
    }
    void TearDown() override {
        // The screen size is shared by the whole process, so it is put back for tests that run
        // later.
        Screen::SetSize(1080, 1920);
        Input::Reset();
        UI::Reset();
    }

    Scene& GetScene() { return scene; }

    // An object with a rectangle: anchored at one point, with pivot, position and size.
    SceneObject* Box(const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                     glm::vec2 size) {
        // The local position is the offset from the anchor point in the parent to the box's own
        // pivot. With anchor and pivot 0,0 and position 10,20, a parent at 400,950 puts the box at
        // 410,970.
        SceneObject* o = scene.CreateObject(name, parent);
        UIRect* r = o->Attach<UIRect>();
        r->SetAnchor(anchor);
        r->SetPivot(pivot);
        r->SetLocalPosition(pos);
        r->SetSize(size);
        return o;
    }
    UIImage* Image(SceneObject* o) { return o->Attach<UIImage>(); }

    // The names of the elements under a point, topmost first.
    static std::vector<std::string> Hits(glm::vec2 p) {
        std::vector<std::string> names;
        for (UIElement* e : UI::HitTest(p)) names.push_back(e->Name());
        return names;
    }

    // Runs a frame's input for the UI: the touch list, then the buttons' turn.
    static void InputFrame() {
        // ProcessInput works on the current frame's touch list, so the frame has to be started
        // first; the other way round it would see the previous touches.
        Input::BeginFrame();
        UI::ProcessInput();
    }

    // Built directly rather than loaded through the SceneManager, and no test on this fixture
    // steps the world, so tests must give the UI its turn themselves.
    Scene scene{0, "ui"};
    SceneObject* canvas = nullptr;
};

// ---- Layout ----

struct LayoutCase {
    const char* name;
    // Builds objects under the screen canvas and returns the rectangle to measure.
    std::function<UIRect*(UITest&, SceneObject* canvas)> build;
    const char* expected;  // "x,y wxh" in screen pixels
};

// A 200x100 panel in the middle of the 1000x2000 screen: (400,950)-(600,1050).
SceneObject* Panel(UITest& t, SceneObject* canvas);

class LayoutTest : public UITest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, PlacesTheRectangle) {
    UIRect* r = GetParam().build(*this, canvas);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Str(r->ScreenRect()), GetParam().expected);
}

// A free form of Box, so that calls can be nested in the table's lambdas, with a Panel as the
// parent argument.
SceneObject* MakeBox(UITest& t, const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                     glm::vec2 size) {
    return t.Box(name, parent, anchor, pivot, pos, size);
}

SceneObject* Panel(UITest& t, SceneObject* canvas) {
    // The left edge is 1000*0.5 - 200*0.5 = 400 and the bottom edge 2000*0.5 - 100*0.5 = 950; many
    // expected values below start from these.
    return MakeBox(t, "Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
}

UIRect* RectOf(SceneObject* o) { return o->FindComponent<UIRect>(); }

// The minimum corner is the parent's minimum + anchor * parent size + local position - pivot * own
// size. For the child on the parent's top right that gives 400+200-50 = 550 and 950+100-30 = 1020.
const LayoutCase LAYOUT_CASES[] = {
    {"CanvasCoversTheScreen",
     [](UITest&, SceneObject* c) {
         UIRect* r = c->FindComponent<UIRect>();
         // Size, position and scale are all set to show that a screen canvas ignores them and
         // keeps covering the screen.
         r->SetSize({5, 5});
         r->SetLocalPosition({300, 300});
         c->GetTransform().SetLocalScale({3, 3, 1});
         return r;
     },
     "0,0 1000x2000"},
    {"CentredPanel", [](UITest& t, SceneObject* c) { return RectOf(Panel(t, c)); }, "400,950 200x100"},
    {"PanelMovedByItsLocalPosition",
     [](UITest& t, SceneObject* c) {
         UIRect* r = RectOf(Panel(t, c));
         r->SetLocalPosition({-100, 300});
         return r;
     },
     "300,1250 200x100"},
    {"ChildAtTheParentsBottomLeft",
     [](UITest& t, SceneObject* c) {
         return RectOf(MakeBox(t, "Child", Panel(t, c), {0, 0}, {0, 0}, {10, 20}, {50, 30}));
     },
     "410,970 50x30"},
    {"ChildPivotAtItsTopRightOnTheParentsTopRight",
     [](UITest& t, SceneObject* c) { return RectOf(MakeBox(t, "Child", Panel(t, c), {1, 1}, {1, 1}, {0, 0}, {50, 30})); },
     "550,1020 50x30"},
    {"StretchedChildFillsItsParent",
     [](UITest& t, SceneObject* c) {
         UIRect* r = RectOf(MakeBox(t, "Child", Panel(t, c), {0, 0}, {0, 0}, {0, 0}, {0, 0}));
         // The box starts with size 0,0, so the expected 200x100 comes entirely from the parent.
         r->Stretch();
         return r;
     },
     "400,950 200x100"},
    {"StretchedChildWithMargins",
     [](UITest& t, SceneObject* c) {
         UIRect* r = RectOf(MakeBox(t, "Child", Panel(t, c), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
         r->SetAnchors({0, 0}, {1, 1});
         // With the anchors apart, the size is added to the span between them: 200-20 = 180 and
         // 100-20 = 80. The centred pivot splits the cut evenly, 10 pixels a side, which moves the
         // corner to 410,960.
         r->SetSize({-20, -20});
         return r;
     },
     "410,960 180x80"},
    {"StretchedAcrossTheBottomHalf",
     [](UITest& t, SceneObject* c) {
         UIRect* r = RectOf(MakeBox(t, "Band", c, {0, 0}, {0.5f, 0}, {0, 0}, {0, 0}));
         // The anchors span the full width and the lower half of the height, 2000*0.5 = 1000.
         r->SetAnchors({0, 0}, {1, 0.5f});
         return r;
     },
     "0,0 1000x1000"},
    {"ScaleGrowsARectangleAboutItsPivot",
     [](UITest& t, SceneObject* c) {
         SceneObject* p = Panel(t, c);
         // The pivot at 500,1000 stays put while the size doubles to 400x200, so the corner moves
         // out to 300,900.
         p->GetTransform().SetLocalScale({2, 2, 1});
         return RectOf(p);
     },
     "300,900 400x200"},
    {"ScaleOfTheParentScalesTheChild",
     [](UITest& t, SceneObject* c) {
         SceneObject* p = Panel(t, c);
         p->GetTransform().SetLocalScale({2, 2, 1});
         // The scaled panel starts at 300,900. The child's offset is scaled as well as its size:
         // 10,20 becomes 20,40, giving 320,940, and 50x30 becomes 100x60.
         return RectOf(MakeBox(t, "Child", p, {0, 0}, {0, 0}, {10, 20}, {50, 30}));
     },
     "320,940 100x60"},
    {"ScaleAboutACornerPivot",
     [](UITest& t, SceneObject* c) {
         SceneObject* b = MakeBox(t, "Box", c, {0, 0}, {0, 0}, {100, 100}, {10, 10});
         b->GetTransform().SetLocalScale({0.5f, 3, 1});
         return RectOf(b);
     },
     "100,100 5x30"},
    {"MirroredRectangleCoversTheSamePixels",
     [](UITest& t, SceneObject* c) {
         SceneObject* p = Panel(t, c);
         // A negative scale flips the contents, but the reported rectangle must still have a
         // positive width and the same corner.
         p->GetTransform().SetLocalScale({-1, 1, 1});
         return RectOf(p);
     },
     "400,950 200x100"},
    {"AnchoredToTheScreenInsideAPanel",
     [](UITest& t, SceneObject* c) {
         UIRect* r = RectOf(MakeBox(t, "Corner", Panel(t, c), {1, 0}, {1, 0}, {-5, 5}, {40, 40}));
         // The anchor now refers to the screen instead of the panel: x = 1000-5-40 = 955 and y =
         // 0+5.
         r->SetAnchoredToScreen(true);
         return r;
     },
     "955,5 40x40"},
    {"ARectangleUnderAPlainObjectUsesTheNearestRectAbove",
     [](UITest& t, SceneObject* c) {
         SceneObject* p = Panel(t, c);
         SceneObject* group = t.GetScene().CreateObject("Group", p);  // no rectangle
         return RectOf(MakeBox(t, "Child", group, {0, 0}, {0, 0}, {0, 0}, {10, 10}));
     },
     "400,950 10x10"},
    {"WorldCanvasIsItsOwnSizeAboutItsPivot",
     [](UITest& t, SceneObject*) {
         SceneObject* w = t.GetScene().CreateObject("World");
         auto* wc = w->Attach<UICanvas>();
         // A world canvas takes nothing from the screen. Its middle lies at the origin, so the
         // label's centre is 0,10 and its corner 0-50, 10-10.
         wc->SetRenderSpace(UICanvas::Space::World);
         wc->SetAnchor({0.5f, 0.5f});
         wc->SetSize({400, 200});
         return RectOf(MakeBox(t, "Label", w, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {100, 20}));
     },
     "-50,0 100x20"},
};

INSTANTIATE_TEST_SUITE_P(Table, LayoutTest, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(UITest, RectangleSizesAndPivotPoint) {
    SceneObject* p = Panel(*this, canvas);
    UIRect* r = RectOf(p);
    // Changing the pivot moves the rectangle, not the pivot point. The pivot stays at 500,1000 and
    // the box now hangs to the right and below, which makes its local corner 0,-100.
    r->SetPivot({0, 1});
    EXPECT_EQ(r->RectSize(), glm::vec2(200, 100));
    EXPECT_EQ(Str(r->LocalRect()), "0,-100 200x100");
    EXPECT_EQ(r->ScreenPivot(), glm::vec2(500, 1000));
    p->GetTransform().SetLocalScale({2, 1, 1});
    EXPECT_EQ(r->ScreenScale(), glm::vec2(2, 1));
    EXPECT_EQ(r->RectSize(), glm::vec2(200, 100));  // unscaled
    EXPECT_EQ(r->RootCanvas(), canvas->FindComponent<UICanvas>());
    EXPECT_EQ(r->ParentRect(), canvas->FindComponent<UIRect>());
}

TEST_F(UITest, TheScreenCanvasFollowsTheScreenSize) {
    SceneObject* p = Panel(*this, canvas);
    // Resized after the panel was built, so positions must follow the current screen: 250-100 =
    // 150 and 250-50 = 200.
    Screen::SetSize(500, 500);
    EXPECT_EQ(Str(canvas->FindComponent<UIRect>()->ScreenRect()), "0,0 500x500");
    EXPECT_EQ(Str(RectOf(p)->ScreenRect()), "150,200 200x100");
}

// ---- Hit test ----

TEST_F(UITest, HitTestListsNestedElementsTopmostFirst) {
    // Created first, so it lies beneath its later sibling, the panel. Children lie above their
    // parents.
    SceneObject* bg = MakeBox(*this, "Background", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    RectOf(bg)->Stretch();
    Image(bg);
    SceneObject* panel = Panel(*this, canvas);
    Image(panel);
    // Covers 550,1020 to 600,1050, so 560,1030 falls on it while 450,1000 reaches only the panel.
    SceneObject* button = MakeBox(*this, "Button", panel, {1, 1}, {1, 1}, {0, 0}, {50, 30});
    Image(button);
    SceneObject* label = MakeBox(*this, "Label", button, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    RectOf(label)->Stretch();
    label->Attach<UIText>()->SetText("OK");

    EXPECT_EQ(Hits({560, 1030}), (std::vector<std::string>{"Label", "Button", "Panel", "Background"}));
    EXPECT_EQ(Hits({450, 1000}), (std::vector<std::string>{"Panel", "Background"}));
    EXPECT_EQ(Hits({10, 10}), (std::vector<std::string>{"Background"}));
    // Rectangles include their minimum edges, not their maximum ones.
    EXPECT_EQ(Hits({400, 950}), (std::vector<std::string>{"Panel", "Background"}));
    // 600 is the panel's maximum x, which already belongs to whatever is beside it; adjoining
    // rectangles therefore never share an edge pixel.
    EXPECT_EQ(Hits({600, 1000}), (std::vector<std::string>{"Background"}));
    EXPECT_TRUE(Hits({-1, 10}).empty());
}

TEST_F(UITest, HitTestFollowsThePivot) {
    SceneObject* box = MakeBox(*this, "Box", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100});
    Image(box);
    EXPECT_EQ(Hits({510, 1010}), (std::vector<std::string>{"Box"}));
    EXPECT_TRUE(Hits({490, 990}).empty());
    // The box flips from 500-600 by 1000-1100 to 400-500 by 900-1000, so the two probe points swap
    // results.
    RectOf(box)->SetPivot({1, 1});
    EXPECT_TRUE(Hits({510, 1010}).empty());
    EXPECT_EQ(Hits({490, 990}), (std::vector<std::string>{"Box"}));
}

TEST_F(UITest, HitTestIgnoresWhatIsNotShownOrNotATarget) {
    SceneObject* panel = Panel(*this, canvas);
    Image(panel);
    SceneObject* child = MakeBox(*this, "Child", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    UIImage* childImage = Image(child);
    SceneObject* decor = MakeBox(*this, "Decor", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Lies over the centre like the others and was created after the panel, so only the cleared
    // flag keeps it out of the list.
    Image(decor)->SetHitTestTarget(false);
    SceneObject* bare = scene.CreateObject("NoRect", canvas);  // an element without a rectangle
    Image(bare);
    const glm::vec2 centre{500, 1000};
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"Child", "Panel"}));

    // Disabling the component hides that one element, whereas SetActive below takes out the whole
    // subtree.
    childImage->SetEnabled(false);
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"Panel"}));
    childImage->SetEnabled(true);
    panel->SetActive(false);  // takes its children with it
    EXPECT_TRUE(Hits(centre).empty());
    panel->SetActive(true);
    canvas->SetActive(false);
    EXPECT_TRUE(Hits(centre).empty());
    canvas->SetActive(true);
    SceneObject::Destroy(panel);  // already gone for the hit test before it is freed
    EXPECT_TRUE(Hits(centre).empty());
    // Checked again after the flush, when the objects are really gone, so a stale element left in
    // the UI would show up here.
    scene.FlushDestroyed();
    EXPECT_TRUE(Hits(centre).empty());
}

TEST_F(UITest, ElementsOutsideAnyCanvasAndOnWorldCanvasesAreNotHit) {
    // A null parent makes this a root object with no canvas above it, so its image has nothing to
    // be shown on.
    SceneObject* loose = MakeBox(*this, "Loose", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image(loose);
    SceneObject* world = scene.CreateObject("World");
    world->Attach<UICanvas>()->SetRenderSpace(UICanvas::Space::World);
    Image(world);
    EXPECT_TRUE(Hits({500, 1000}).empty());
    EXPECT_TRUE(Hits({0, 0}).empty());
}

TEST_F(UITest, HigherSortOrderCanvasesAreOnTop) {
    SceneObject* front = scene.CreateObject("FrontCanvas");
    // Order 5 outranks the fixture's canvas even though "Back" is created later; sort order is
    // compared before creation order.
    front->Attach<UICanvas>()->SetSortOrder(5);
    SceneObject* frontBox = MakeBox(*this, "Front", front, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image(frontBox);
    SceneObject* back = MakeBox(*this, "Back", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image(back);
    EXPECT_EQ(Hits({500, 1000}), (std::vector<std::string>{"Front", "Back"}));
    // -1 is below the order the fixture's canvas has by default, so the list turns round.
    front->FindComponent<UICanvas>()->SetSortOrder(-1);
    EXPECT_EQ(Hits({500, 1000}), (std::vector<std::string>{"Back", "Front"}));
}

TEST_F(UITest, PointerOverUIUsesTheFramesPointer) {
    Image(Panel(*this, canvas));
    Input::SetPointer({500, 1000});
    Input::BeginFrame();
    EXPECT_TRUE(UI::IsPointerOverUI());
    // 10,10 lies outside the panel while the pointer set earlier was inside it, so the result
    // changes only if the touch is used.
    Input::QueueFinger(0, FingerAction::Down, {10, 10});  // a touch wins over the mouse position
    Input::BeginFrame();
    EXPECT_FALSE(UI::IsPointerOverUI());
}

// ---- Drawing data ----

TEST_F(UITest, DrawListGivesPlainValuesInDrawingOrder) {
    SceneObject* panel = Panel(*this, canvas);
    UIImage* image = Image(panel);
    image->SetImageName("hand");
    image->SetColor({1, 0, 0, 0.5f});
    SceneObject* label = MakeBox(*this, "Label", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20});
    UIText* text = label->Attach<UIText>();
    text->SetText("Heart");
    text->SetFontSize(20);
    text->SetAlignment(TextAlignment::Left);
    // Scaling the parent also affects the label: 100x20 becomes 200x40 around 500,1000, so its
    // corner is 400,980, and the font size goes from 20 to 40.
    panel->GetTransform().SetLocalScale({2, 2, 1});
    SceneObject* hidden = MakeBox(*this, "Hidden", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    Image(hidden);
    hidden->SetActive(false);

    const std::vector<UIDrawItem> items = UI::DrawList();
    // The inactive "Hidden" box must not be listed. This is an ASSERT because the lines below
    // index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UIElement::Kind::Image);
    EXPECT_EQ(*items[0].imageName, "hand");
    EXPECT_EQ(items[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(Str(items[0].rect), "300,900 400x200");
    EXPECT_FALSE(items[0].worldSpace);
    EXPECT_EQ(items[1].kind, UIElement::Kind::Text);
    EXPECT_EQ(*items[1].text, "Heart");
    EXPECT_FLOAT_EQ(items[1].fontSize, 40.0f);  // scaled with its rectangle
    EXPECT_EQ(items[1].alignment, TextAlignment::Left);
    EXPECT_EQ(Str(items[1].rect), "400,980 200x40");
    EXPECT_LT(items[0].order, items[1].order);
    EXPECT_EQ(items[1].canvas, canvas->FindComponent<UICanvas>());
}

// ---- Buttons ----

class ButtonTest : public UITest {
public:
    void SetUp() override {
        // Has to come first, since it resets the input and creates the canvas the button is placed
        // on.
        UITest::SetUp();
        SceneObject* b = MakeBox(*this, "Button", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        Image(b);
        SceneObject* label = MakeBox(*this, "Label", b, {0, 0}, {0, 0}, {0, 0}, {0, 0});
        // The label covers the whole button and lies on top of it, so taps land on the text and
        // must be passed up to the button above it in the hierarchy.
        RectOf(label)->Stretch();
        label->Attach<UIText>();
        button = b->Attach<UIButton>();
        button->OnClick.Subscribe(this, [this] { ++clicks; });
    }
    void Finger(FingerAction action, glm::vec2 at) {
        // One event per frame and always finger 0, so a press and a lift made this way are two
        // frames apart from any queueing delay.
        Input::QueueFinger(0, action, at);
        InputFrame();
    }

    UIButton* button = nullptr;
    int clicks = 0;
    // The button covers 400,950 to 600,1050: "on" and "near" are two points inside it, "off" is
    // outside.
    const glm::vec2 on{500, 1000}, near{520, 1010}, off{50, 50};
};

TEST_F(ButtonTest, ATapOnTheButtonClicksItWhenTheFingerLifts) {
    Finger(FingerAction::Down, on);
    EXPECT_EQ(clicks, 0);
    Finger(FingerAction::Move, near);
    Finger(FingerAction::Up, near);
    EXPECT_EQ(clicks, 1);
    // The lifted touch is gone by this frame, and the click must not repeat.
    InputFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UI::ButtonAt(on), button);
}

TEST_F(ButtonTest, AQueuedTapClicksOnce) {
    Input::QueueFinger(0, FingerAction::Down, on);
    Input::QueueFinger(0, FingerAction::Up, on);
    // This frame sees only the press; the Up queued with it arrives in the next frame, and that
    // one clicks.
    InputFrame();
    InputFrame();
    UI::ProcessInput();  // more calls in one frame change nothing
    InputFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NoClickWithoutPressAndReleaseOverTheButton) {
    struct Step {
        FingerAction action;
        glm::vec2 at;
    };
    // Covers sliding off, sliding on and a cancelled touch. The sequences share one button without
    // a reset, so each must end its own touch before the next begins.
    const std::vector<std::vector<Step>> sequences = {
        {{FingerAction::Down, on}, {FingerAction::Up, off}},
        {{FingerAction::Down, off}, {FingerAction::Move, on}, {FingerAction::Up, on}},
        {{FingerAction::Down, on}, {FingerAction::Cancel, on}},
    };
    for (const auto& seq : sequences)
        for (const Step& s : seq) Finger(s.action, s.at);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, OnlyAnInteractiveShownButtonClicks) {
    // The button's state counts at both ends of a tap. Enabling it between press and lift does not
    // turn the earlier press into a valid one.
    button->SetInteractable(false);
    Finger(FingerAction::Down, on);
    button->SetInteractable(true);
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 0);  // pressed while not interactive

    Finger(FingerAction::Down, on);
    button->SetInteractable(false);
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 0);  // released while not interactive
    button->SetInteractable(true);

    Finger(FingerAction::Down, on);
    button->Owner().SetActive(false);
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 0);
    button->Owner().SetActive(true);

    // Click() runs the handlers directly, without a touch, and its result tells whether the click
    // was accepted.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AnElementOnTopKeepsTheButtonFromBeingPressed) {
    // A later sibling of the button that is stretched over the whole screen, so it is the topmost
    // element under the finger.
    SceneObject* cover = MakeBox(*this, "Cover", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    RectOf(cover)->Stretch();
    UIImage* coverImage = Image(cover);
    Finger(FingerAction::Down, on);
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 0);
    coverImage->SetHitTestTarget(false);  // a decoration does not block
    Finger(FingerAction::Down, on);
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AButtonDestroyedWhilePressedIsNotCalled) {
    Finger(FingerAction::Down, on);
    SceneObject::Destroy(&button->Owner());
    // Frees the button while its press is still remembered, so the lift must not reach it. The
    // fixture's button pointer must not be used after this.
    scene.FlushDestroyed();
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AFailingClickHandlerIsLogged) {
    // Runs after the counting handler from SetUp. The exception has to end up in the log instead
    // of leaving ProcessInput and failing the test.
    button->OnClick.Subscribe(this, [] { throw std::runtime_error("click failed"); });
    LogCapture log;
    Finger(FingerAction::Down, on);
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("click failed"));
}

TEST_F(ButtonTest, PressesFromBeforeFramesWithoutUIAreForgotten) {
    Finger(FingerAction::Down, on);
    // ProcessInput is left out on purpose. The gap makes the UI drop the remembered press, so the
    // lift in the next frame has nothing to complete.
    Input::BeginFrame();  // a frame in which no canvas looked at the touches
    Finger(FingerAction::Up, on);
    EXPECT_EQ(clicks, 0);
}

// The canvases give the buttons their turn in the frame loop.
TEST(UIFrameLoop, AScriptedTapClicksAButtonInALoadedScene) {
    World::Current().Unload();
    Input::Reset();
    UI::Reset();
    // Static so that the handler needs no capture and can be passed as a plain function pointer.
    // It is set to zero separately because its value survives a repeated run.
    static int clicks;
    clicks = 0;
    SceneManager::Register(70, "ui frame loop", [](Scene& s) {
        SceneObject* c = s.CreateObject("Canvas");
        c->Attach<UICanvas>();
        SceneObject* b = s.CreateObject("Button", c);
        UIRect* r = b->Attach<UIRect>();
        // Only the size is set; the tap at the screen centre relies on the default anchor, pivot
        // and position placing the button there.
        r->SetSize({300, 300});
        b->Attach<UIImage>();
        b->Attach<UIButton>()->OnClick.Subscribe(+[] { ++clicks; });
    });
    SceneManager::LoadNow(70);
    const glm::vec2 centre{Screen::Width() / 2.0f, Screen::Height() / 2.0f};
    Input::QueueFinger(0, FingerAction::Down, centre);
    Input::QueueFinger(0, FingerAction::Up, centre);
    // The press is handled in this step and the lift in the next, so the click count changes only
    // after the second one.
    World::Current().Step(1.0f / 60.0f);
    EXPECT_TRUE(UI::IsPointerOverUI());
    EXPECT_EQ(clicks, 0);
    World::Current().Step(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
    World::Current().Unload();
    Input::Reset();
}

}  // namespace
