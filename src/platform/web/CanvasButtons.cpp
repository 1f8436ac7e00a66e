/*
 * Walks the objects below each active screen canvas and takes a snapshot of every button found
 * there: its texts, its place, and whether a tap would reach it, press it or find it lit.
 * ListCanvasButtons makes this walk anew on each call and keeps nothing between calls, and both
 * the JSON text and the lookup by name are built on it. An entry, with its button pointer and
 * rectangle, therefore describes the moment of the call.
 */
#include "platform/web/CanvasButtons.h"

#include <nlohmann/json.hpp>

#include "anatomy/LayerManagement.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "scenes/LayerControls.h"

namespace Zephron::Web {

namespace {

using Layer = ARAPI::LayerType;

bool IsMuscular(Layer layer) {
    return layer == Layer::Muscular_Superficial || layer == Layer::Muscular_Intermediate ||
           layer == Layer::Muscular_Deep;
}

// The first text drawn on the button's object or below it.
std::string LabelOf(const Engine::SceneObject& object) {
    // Empty texts are passed over, so a button whose first text is blank takes its label from the
    // next one that has content.
    for (const Engine::UIText* text : object.FindComponentsBelow<Engine::UIText>(true))
        if (!text->Text().empty()) return text->Text();
    return object.Name();
}

bool Drawn(const Engine::SceneObject& object) {
    if (!object.ActiveInScene() || object.IsBeingDestroyed()) return false;
    // One shown element is enough, so a button whose own graphic is hidden still counts as drawn
    // while its text shows.
    for (const Engine::UIElement* e : object.FindComponentsBelow<Engine::UIElement>())
        if (e->IsShown()) return true;
    return false;
}

// Whether the layer controls light the button now (none: it is no layer control).
std::optional<bool> Lit(const Engine::SceneObject& canvas, const Engine::UIRect* rect) {
    if (!rect) return std::nullopt;
    for (const KeltavoAR::LayerControls* controls : canvas.FindComponentsBelow<KeltavoAR::LayerControls>(true)) {
        const KeltavoAR::LayerManagement* layers = controls->m_LayerManagement.Get();
        for (const KeltavoAR::LayerControls::Control& c : controls->m_Controls) {
            if (!c.lights || c.rect.Get() != rect) continue;
            // A control that lights but has no layer management gives false, not nullopt, so the
            // page still treats it as a button with an on and off state.
            if (!layers) return false;
            const Layer shown = layers->SelectedLayer();
            // The three muscular depths light together: with Muscular_Deep selected, a control for
            // Muscular_Superficial is lit too, while other layers need an exact match.
            return c.layer == shown || (IsMuscular(c.layer) && IsMuscular(shown));
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<CanvasButton> ListCanvasButtons() {
    std::vector<CanvasButton> list;
    for (Engine::UICanvas* canvas : Engine::UICanvas::ActiveRoots()) {
        if (canvas->RenderSpace() != Engine::UICanvas::Space::Screen) continue;
        const Engine::SceneObject& root = canvas->Owner();
        for (Engine::UIButton* button : root.FindComponentsBelow<Engine::UIButton>(true)) {
            const Engine::SceneObject& object = button->Owner();
            CanvasButton b;
            b.button = button;
            b.name = object.Name();
            b.label = LabelOf(object);
            const Engine::UIRect* rect = object.FindComponent<Engine::UIRect>();
            if (rect) b.rect = rect->ScreenRect();
            // The order matters: without a rectangle b.rect is still its default, and its centre
            // would test an unrelated point. A button covered at its centre by another is not
            // shown, even if its edges can be seen.
            b.shown = rect && Drawn(object) && Engine::UI::ButtonAt(b.rect.Center()) == button;
            b.enabled = button->CanClick();
            b.pressed = Lit(root, rect);
            list.push_back(std::move(b));
        }
    }
    return list;
}

std::string CanvasButtonsJson() {
    nlohmann::json all = nlohmann::json::array();
    for (const CanvasButton& b : ListCanvasButtons()) {
        nlohmann::json one = {{"name", b.name}, {"label", b.label}, {"shown", b.shown}, {"enabled", b.enabled}};
        // Both arms are made json values so that the conditional has one type; false (not lit) and
        // null (does not light) stay distinct.
        one["pressed"] = b.pressed ? nlohmann::json(*b.pressed) : nlohmann::json(nullptr);
        all.push_back(std::move(one));
    }
    // Names and labels are the scene's own, but a bad byte must not throw here.
    return all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<CanvasButton> FindCanvasButton(std::string_view name) {
    std::optional<CanvasButton> found;
    for (CanvasButton& b : ListCanvasButtons()) {
        if (b.name != name) continue;
        if (b.shown) return std::move(b);
        // Holds the first hidden match while the search goes on: of two buttons with one name, the
        // first hidden and the second shown, the second is returned. Moving out of the entry is
        // harmless, as the list belongs to this loop and the entry is not read again.
        if (!found) found = std::move(b);
    }
    return found;
}

}  // namespace Zephron::Web
