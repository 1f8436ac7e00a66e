/*
 * Turns anchors, pivot, size and local scale into pixel rectangles by walking up the object tree.
 * OwnFrame asks ParentFrame, which asks the parent's OwnFrame, until a rectangle without a parent
 * falls back to the screen at scale 1. ScreenRect, ScreenScale and ScreenPivot read that result.
 * Nothing is cached here, so a change to an ancestor shows in the next call.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/ui/UICanvas.h"

namespace Engine {

glm::vec2 UIRect::LocalPosition() const {
    const glm::vec3& p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void UIRect::SetLocalPosition(glm::vec2 position) {
    const glm::vec3& p = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({position.x, position.y, p.z});
}

UIRect* UIRect::ParentRect() const {
    if (m_AnchoredToScreen) return nullptr;
    for (SceneObject* o = Owner().Parent(); o; o = o->Parent())
        if (UIRect* r = o->FindComponent<UIRect>()) return r;
    return nullptr;
}

// Keeps overwriting root on the way up, so with nested canvases the last one found wins.
UICanvas* UIRect::RootCanvas() const {
    UICanvas* root = nullptr;
    for (SceneObject* o = &Owner(); o; o = o->Parent())
        if (UICanvas* c = o->FindComponent<UICanvas>()) root = c;
    return root;
}

UIRect::Frame UIRect::ParentFrame() const {
    if (UIRect* parent = ParentRect()) return parent->OwnFrame();
    Frame screen;
    screen.size = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return screen;
}

glm::vec2 UIRect::RectSize() const { return (m_AnchorMax - m_AnchorMin) * ParentFrame().size + m_Size; }

Rect UIRect::LocalRect() const {
    const glm::vec2 size = RectSize();
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

// Size stays unscaled and the scale is handed on separately, so children anchor to the unscaled
// size and their offsets are scaled once. On a screen 1920 pixels wide, a centred rectangle of
// width 100, scale 2 and local x 0 has its pivot at 960 and its minimum at 960 - 0.5 * 100 * 2 =
// 860, and covers 860 to 1060.
UIRect::Frame UIRect::OwnFrame() const {
    const Frame parent = ParentFrame();
    const glm::vec3& s = GetTransform().LocalScale();
    const glm::vec2 scale{s.x, s.y};
    const glm::vec2 size = (m_AnchorMax - m_AnchorMin) * parent.size + m_Size;
    // In the parent's unscaled coordinates: the anchor reference point, then the pivot.
    const glm::vec2 anchor = (m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot) * parent.size;
    const glm::vec2 pivot = anchor + LocalPosition();
    const glm::vec2 min = pivot - m_Pivot * size * scale;
    return {parent.origin + min * parent.scale, size, parent.scale * scale};
}

Rect UIRect::ScreenRect() const {
    const Frame f = OwnFrame();
    const glm::vec2 a = f.origin;
    const glm::vec2 b = f.origin + f.size * f.scale;
    // A negative scale mirrors the rectangle; it still covers the same pixels.
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

glm::vec2 UIRect::ScreenScale() const { return OwnFrame().scale; }

glm::vec2 UIRect::ScreenPivot() const {
    const Frame f = OwnFrame();
    return f.origin + m_Pivot * f.size * f.scale;
}

UIRect& EnsureRect(SceneObject& object) {
    if (UIRect* r = object.FindComponent<UIRect>()) return *r;
    return *object.Attach<UIRect>();
}

}  // namespace Engine
