/*
 * Keeps a per-world registry of canvases, filled by the constructor and emptied by the destructor,
 * from which ActiveRoots picks and sorts those to draw and hit-test. Root canvases get their frame
 * from the screen or their own size.
 */
#include "engine/ui/UICanvas.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/World.h"
#include "engine/scene/Object.h"
#include "engine/ui/UI.h"

namespace Engine {

namespace {
// Every canvas alive in the world, in creation order.
struct Canvases {
    std::vector<Ref<UICanvas>> all;
};
std::vector<Ref<UICanvas>>& Registry() { return World::Current().Part<Canvases>().all; }
}  // namespace

UICanvas::UICanvas() {
    Stretch();
    Registry().push_back(Ref<UICanvas>(this));
}

UICanvas::~UICanvas() {
    auto& all = Registry();
    // Also sweeps out entries that no longer refer to a canvas.
    all.erase(std::remove_if(all.begin(), all.end(), [this](const Ref<UICanvas>& r) { return !r || r.Get() == this; }),
              all.end());
}

UIRect::Frame UICanvas::OwnFrame() const {
    if (!IsRoot()) return UIRect::OwnFrame();
    Frame f;
    if (m_Space == Space::Screen) {
        f.size = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    } else {
        f.size = Size();
        // Puts the pivot at (0, 0): size 200 by 100 with pivot (0.5, 0.5) starts at (-100, -50).
        f.origin = -Pivot() * f.size;
    }
    return f;
}

void UICanvas::OnUpdate() { UI::ProcessInput(); }

std::vector<UICanvas*> UICanvas::ActiveRoots() {
    std::vector<UICanvas*> out;
    for (const Ref<UICanvas>& r : Registry()) {
        UICanvas* c = r.Get();
        if (c && c->IsLive() && !c->Owner().IsBeingDestroyed() && c->IsRoot()) out.push_back(c);
    }
    // Must be stable, to keep creation order among equal sort orders.
    std::stable_sort(out.begin(), out.end(),
                     [](const UICanvas* a, const UICanvas* b) { return a->SortOrder() < b->SortOrder(); });
    return out;
}

}  // namespace Engine
