#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIRect.h"

namespace Engine {

// A visible UI element: something drawn in its object's UIRect. Without a UIRect on
// its object an element is neither drawn nor hit.
class UIElement : public Component {
public:
    enum class Kind { Text, Image };

    virtual Kind ElementKind() const = 0;

    // The text colour or the image tint.
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }

    // Whether the UI hit test finds this element (and so whether it keeps taps
    // from the 3D view and can press a button).
    bool HitTestTarget() const { return m_HitTestTarget; }
    void SetHitTestTarget(bool target) { m_HitTestTarget = target; }

    UIRect* Rect() const { return FindComponent<UIRect>(); }
    // Enabled, on an active object that is not being destroyed, with a rectangle.
    bool IsShown() const;

private:
    Color m_Color = Color::White();
    bool m_HitTestTarget = true;
};

}  // namespace Engine
