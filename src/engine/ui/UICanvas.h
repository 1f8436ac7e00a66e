#pragma once
#include <vector>

#include "engine/ui/UIRect.h"

namespace Engine {

// The root of a tree of UI objects.
//
// An outermost canvas on the screen covers the whole screen whatever its own layout
// fields say. A world canvas is placed in the 3D scene by its object's transform
// (a camera-facing label, say): its rectangle is its own size about its pivot, in
// canvas pixels, and WorldUnitsPerPixel scales those pixels into world units for the
// renderer; world canvases are drawn but take no part in the UI hit test. A canvas
// inside another canvas is laid out like any UIRect (by default filling its parent)
// and is drawn as part of the outer canvas.
//
// Canvases are drawn in ascending SortOrder, equal orders in creation order, and
// each draws its objects depth first, parents before children: later is on top.
class UICanvas : public UIRect {
public:
    enum class Space { Screen, World };

    UICanvas();
    ~UICanvas() override;

    Space RenderSpace() const { return m_Space; }
    void SetRenderSpace(Space space) { m_Space = space; }
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order) { m_SortOrder = order; }
    float WorldUnitsPerPixel() const { return m_WorldUnitsPerPixel; }
    void SetWorldUnitsPerPixel(float units) { m_WorldUnitsPerPixel = units; }

    // No canvas above it.
    bool IsRoot() const { return RootCanvas() == this; }

    // The outermost canvases that are active and enabled, in drawing order.
    static std::vector<UICanvas*> ActiveRoots();

protected:
    Frame OwnFrame() const override;
    // Gives the UI its turn at the frame's touches (buttons), once per frame.
    void OnUpdate() override;

private:
    Space m_Space = Space::Screen;
    int m_SortOrder = 0;
    float m_WorldUnitsPerPixel = 0.001f;
};

}  // namespace Engine
