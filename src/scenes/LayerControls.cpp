/*
 * Lays out and colours the controls on every update, so a changed screen width or selected layer
 * shows without any event.
 */
#include "scenes/LayerControls.h"

#include <algorithm>

#include "anatomy/LayerManagement.h"
#include "engine/app/Application.h"

namespace KeltavoAR {

namespace {
bool IsMuscular(ARAPI::LayerType layer) {
    return layer == ARAPI::LayerType::Muscular_Superficial || layer == ARAPI::LayerType::Muscular_Intermediate ||
           layer == ARAPI::LayerType::Muscular_Deep;
}
}  // namespace

void LayerControls::OnUpdate() {
    // A width of 1440 gives 1.33; below 270 or above 2160 the scale stops at 0.25 or 2.
    const float scale = std::clamp(static_cast<float>(Engine::Screen::Width()) / LAYOUT_WIDTH, 0.25f, 2.0f);
    const LayerManagement* layers = m_LayerManagement.Get();
    for (const Control& c : m_Controls) {
        Engine::UIRect* rect = c.rect.Get();
        if (!rect) continue;
        rect->SetLocalPosition(c.position * scale);
        rect->GetTransform().SetLocalScale({scale, scale, 1.0f});
        // Placement comes before this check, so controls that never light are still scaled.
        if (!c.lights || !layers) continue;
        const ARAPI::LayerType shown = layers->SelectedLayer();
        const bool selected = c.layer == shown || (IsMuscular(c.layer) && IsMuscular(shown));
        if (auto* image = rect->FindComponent<Engine::UIImage>()) image->SetColor(selected ? SELECTED_COLOUR : IDLE_COLOUR);
    }
}

}  // namespace KeltavoAR
