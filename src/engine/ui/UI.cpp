/*
 * Walks the active root canvases depth first to list what to draw, and uses the same walk reversed
 * for hit tests, so the element drawn last is hit first. ProcessInput runs that hit test when a
 * finger goes down and again when it lifts, and clicks when both find the same button. The press
 * is remembered per finger, in the current world, between those frames.
 */
#include "engine/ui/UI.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <unordered_map>

#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/scene/Object.h"
#include "engine/touch/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace Engine {

namespace {

// Visits the shown elements under a root canvas, in drawing order.
template <class F>
void VisitElements(SceneObject& object, F& visit) {
    // Returning here skips the children too, so an inactive object hides its whole subtree.
    if (!object.ActiveFlag() || object.IsBeingDestroyed()) return;
    for (const auto& c : object.Components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->IsShown()) visit(*e);
    for (SceneObject* child : object.Children()) VisitElements(*child, visit);
}

template <class F>
void VisitAll(F visit) {
    for (UICanvas* canvas : UICanvas::ActiveRoots()) {
        // Elements of a nested canvas are reported with the outer root canvas. The lambda needs a
        // name because VisitElements takes its visitor by non-const reference.
        auto each = [&](UIElement& e) { visit(*canvas, e); };
        VisitElements(canvas->Owner(), each);
    }
}

struct PressState {
    std::uint64_t lastSerial = 0;
    // A Ref, since the button may be gone by the time the finger lifts; the lift tests it before
    // use.
    std::unordered_map<int, Ref<UIButton>> pressed;  // by finger
};

PressState& Presses() { return World::Current().Part<PressState>(); }

}  // namespace

std::vector<UIDrawItem> UI::DrawList() {
    std::vector<UIDrawItem> items;
    VisitAll([&](UICanvas& canvas, UIElement& e) {
        UIDrawItem item;
        item.kind = e.ElementKind();
        item.element = &e;
        item.canvas = &canvas;
        item.worldSpace = canvas.RenderSpace() == UICanvas::Space::World;
        const UIRect* rect = e.Rect();
        item.rect = rect->ScreenRect();
        item.color = e.GetColor();
        item.order = static_cast<int>(items.size());
        if (auto* text = dynamic_cast<const UIText*>(&e)) {
            item.text = &text->Text();
            // A mirrored rectangle has a negative scale, but the size must stay positive: 20 at
            // scale -1.5 gives 30.
            item.fontSize = text->FontSize() * std::abs(rect->ScreenScale().y);
            item.alignment = text->Alignment();
        } else if (auto* image = dynamic_cast<const UIImage*>(&e)) {
            item.imageName = &image->ImageName();
        }
        items.push_back(item);
    });
    return items;
}

std::vector<UIElement*> UI::HitTest(glm::vec2 screenPoint) {
    std::vector<UIElement*> hits;
    VisitAll([&](UICanvas& canvas, UIElement& e) {
        // World canvas rectangles are in canvas pixels, so a screen point cannot be compared with
        // them.
        if (canvas.RenderSpace() != UICanvas::Space::Screen || !e.HitTestTarget()) return;
        if (e.Rect()->Contains(screenPoint)) hits.push_back(&e);
    });
    return {hits.rbegin(), hits.rend()};
}

bool UI::IsPointerOverUI() { return !HitTest(Input::PointerPosition()).empty(); }

UIButton* UI::ButtonAt(glm::vec2 screenPoint) {
    const std::vector<UIElement*> hits = HitTest(screenPoint);
    if (hits.empty()) return nullptr;
    // Only the topmost hit counts: an element with no button at or above it shields the buttons it
    // covers.
    return hits.front()->Owner().FindComponentAbove<UIButton>();
}

void UI::ProcessInput() {
    PressState& state = Presses();
    const std::uint64_t serial = Input::FrameSerial();
    if (serial == state.lastSerial) return;
    // Frames without any canvas saw no touches: presses from before them are stale.
    if (serial != state.lastSerial + 1) state.pressed.clear();
    // Recorded before any handler runs, so a handler that calls ProcessInput again returns at
    // once.
    state.lastSerial = serial;

    for (const Touch& touch : Input::Touches()) {
        switch (touch.stage) {
            case TouchStage::Pressed: {
                UIButton* button = ButtonAt(touch.position);
                // A button that cannot be clicked at touch-down is not remembered, so enabling it
                // before the lift gives no click.
                if (button && button->CanClick()) state.pressed[touch.finger] = Ref<UIButton>(button);
                else state.pressed.erase(touch.finger);
                break;
            }
            case TouchStage::Lifted: {
                auto it = state.pressed.find(touch.finger);
                if (it == state.pressed.end()) break;
                // Copied and erased before the click, so a handler that changes the map, through
                // Reset for example, cannot invalidate what is used here.
                Ref<UIButton> pressed = it->second;
                state.pressed.erase(it);
                if (pressed && ButtonAt(touch.position) == pressed.Get()) {
                    // An exception leaving here would skip the remaining touches for good, as this
                    // frame already counts as handled.
                    try {
                        pressed->Click();
                    } catch (const std::exception& e) {
                        Log::Exception(e.what());
                    } catch (...) {
                        Log::Exception("unknown exception in a button handler");
                    }
                }
                break;
            }
            case TouchStage::Cancelled: state.pressed.erase(touch.finger); break;
            case TouchStage::Moving:
            case TouchStage::Resting: break;
        }
    }
}

void UI::Reset() {
    Presses().pressed.clear();
    // Marks the current frame as handled, so its touches are ignored and the next frame follows on
    // without a gap.
    Presses().lastSerial = Input::FrameSerial();
}

}  // namespace Engine
