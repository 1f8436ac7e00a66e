#pragma once
#include <glm/glm.hpp>

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace Engine {

class UICanvas;

// The rectangle of a screen-space UI object, laid out inside its parent rectangle.
//
// The parent rectangle is the UIRect of the nearest ancestor object that has one, or
// the screen when there is none or when the rectangle is anchored to the screen.
// The anchors are points of the parent rectangle, 0..1 across and up. With both
// anchors at one point, the rectangle has its own size; with anchors apart, it
// spans the anchored part of the parent and Size is added to that span. The pivot
// (0..1 across and up the rectangle itself) sits at the anchor reference point
// plus the local position, which is the x and y of the object's local position.
// The object's local scale (x, y) scales the rectangle about its pivot, and scales
// its children with it. Rotation is not used. One UIRect per object.
//
// Sizes and positions are pixels: screen pixels from the bottom left for screen
// canvases, canvas pixels for a world canvas (see UICanvas).
class UIRect : public Component {
public:
    glm::vec2 LocalPosition() const;
    // Sets the object's local x and y, keeping its z.
    void SetLocalPosition(glm::vec2 position);

    glm::vec2 Size() const { return m_Size; }
    void SetSize(glm::vec2 size) { m_Size = size; }
    glm::vec2 Pivot() const { return m_Pivot; }
    void SetPivot(glm::vec2 pivot) { m_Pivot = pivot; }
    glm::vec2 AnchorMin() const { return m_AnchorMin; }
    glm::vec2 AnchorMax() const { return m_AnchorMax; }
    // Anchors the rectangle to one point of its parent.
    void SetAnchor(glm::vec2 point) { m_AnchorMin = m_AnchorMax = point; }
    // Stretches the rectangle over the part of its parent between the two points.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        m_AnchorMin = min;
        m_AnchorMax = max;
    }
    // Makes the rectangle fill its parent (anchors at the corners, no extra size).
    void Stretch() {
        SetAnchors({0, 0}, {1, 1});
        m_Size = {0, 0};
    }
    bool AnchoredToScreen() const { return m_AnchoredToScreen; }
    void SetAnchoredToScreen(bool anchored) { m_AnchoredToScreen = anchored; }

    // The unscaled size of the rectangle as laid out in its parent.
    glm::vec2 RectSize() const;
    // The unscaled rectangle relative to its own pivot (its minimum corner is -pivot × size).
    Rect LocalRect() const;

    // The rectangle on screen (canvas pixels for a world canvas), scales applied.
    Rect ScreenRect() const;
    // The product of the local scales up the chain of rectangles.
    glm::vec2 ScreenScale() const;
    // The pivot point on screen.
    glm::vec2 ScreenPivot() const;
    bool Contains(glm::vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

    // The parent rectangle's object's UIRect; none when laid out on the screen.
    UIRect* ParentRect() const;
    // The outermost canvas above (or on) this object; none outside any canvas.
    UICanvas* RootCanvas() const;

protected:
    // Where this rectangle's layout starts from: its parent's screen rectangle
    // (minimum corner and unscaled size) and the parent's accumulated scale.
    struct Frame {
        glm::vec2 origin{0.0f};  // the parent's minimum corner on screen
        glm::vec2 size{0.0f};    // the parent's unscaled size
        glm::vec2 scale{1.0f};   // the parent's accumulated scale
    };
    Frame ParentFrame() const;
    // The rectangle's own frame: its minimum corner, unscaled size and accumulated scale.
    virtual Frame OwnFrame() const;

private:
    glm::vec2 m_Size{100.0f, 100.0f};
    glm::vec2 m_Pivot{0.5f, 0.5f};
    glm::vec2 m_AnchorMin{0.5f, 0.5f};
    glm::vec2 m_AnchorMax{0.5f, 0.5f};
    bool m_AnchoredToScreen = false;
};

// The object's UIRect, added when it has none.
UIRect& EnsureRect(SceneObject& object);

}  // namespace Engine
