#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UIText.h"

namespace Engine {

class UICanvas;
class UIElement;
class UIButton;

// One thing for the renderer to draw, in plain values. The pointers stay valid
// until the scene changes; read the draw list fresh each frame.
struct UIDrawItem {
    UIElement::Kind kind = UIElement::Kind::Image;
    const UIElement* element = nullptr;
    const UICanvas* canvas = nullptr;  // the root canvas it is drawn on
    bool worldSpace = false;           // rect is in canvas pixels, placed by the canvas transform
    Rect rect;                         // screen pixels from the bottom left (canvas pixels in world space)
    Color color;                       // text colour or image tint
    const std::string* text = nullptr;       // text elements
    float fontSize = 0.0f;                   // text elements, pixels, scaled with the rectangle
    TextAlignment alignment = TextAlignment::Center;
    const std::string* imageName = nullptr;  // image elements; empty for a plain rectangle
    int order = 0;                           // drawing order: higher is drawn later, on top
};

// The screen-space UI as a whole: what to draw, what lies under a point, and the
// buttons' share of the frame's touches.
class UI {
public:
    // Every shown element of every active root canvas, in drawing order.
    static std::vector<UIDrawItem> DrawList();

    // The shown, hit-testable elements of the screen canvases whose rectangles
    // contain the screen point, topmost first.
    static std::vector<UIElement*> HitTest(glm::vec2 screenPoint);
    // Whether any such element lies under the frame's pointer position.
    static bool IsPointerOverUI();
    // The button the topmost element under the point belongs to (its own object's
    // or the nearest above it), or none.
    static UIButton* ButtonAt(glm::vec2 screenPoint);

    // Presses and releases buttons from the frame's touches. Runs once per input
    // frame however often it is called; the canvases call it in their update.
    static void ProcessInput();
    // Forgets buttons being pressed (tests).
    static void Reset();
};

}  // namespace Engine
