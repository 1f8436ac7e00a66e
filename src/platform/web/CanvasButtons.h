#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {
class UIButton;
}

namespace Zephron::Web {

// A button the viewer draws on its screen canvases, as the page's accessible twin of it
// shows it.
struct CanvasButton {
    Engine::UIButton* button = nullptr;
    std::string name;   // its object's name ("SkeletonLayerButton")
    std::string label;  // the text drawn on it ("Skeleton"); the name when it has none
    // Drawn, and the topmost button at its centre: a tap there would reach it.
    bool shown = false;
    // A tap would press it now (it is interactive).
    bool enabled = false;
    // For a button that lights while its choice is on (the layer buttons): whether it is lit.
    std::optional<bool> pressed;
    Engine::Rect rect;  // screen pixels from the bottom left
};

// The buttons of the current world's active screen canvases, in drawing order (hidden
// ones too, with shown false).
std::vector<CanvasButton> ListCanvasButtons();

// The same as JSON for the page: [{"name", "label", "shown", "enabled", "pressed"}],
// pressed null for a button that does not light.
std::string CanvasButtonsJson();

// The first listed button of that name that is shown, else the first of that name.
std::optional<CanvasButton> FindCanvasButton(std::string_view name);

}  // namespace Zephron::Web
