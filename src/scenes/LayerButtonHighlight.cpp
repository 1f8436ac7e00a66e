/*
 * Recolours the buttons on every update from the layer manager's selected layer, so no change
 * event is needed; without a manager the colours stay as they are.
 */
#include "scenes/LayerButtonHighlight.h"

#include "anatomy/LayerManagement.h"

namespace KeltavoAR {

namespace {
bool IsMuscular(ARAPI::LayerType layer) {
    return layer == ARAPI::LayerType::Muscular_Superficial || layer == ARAPI::LayerType::Muscular_Intermediate ||
           layer == ARAPI::LayerType::Muscular_Deep;
}
}  // namespace

void LayerButtonHighlight::OnUpdate() {
    const LayerManagement* layers = m_LayerManagement.Get();
    if (!layers) return;
    const ARAPI::LayerType shown = layers->SelectedLayer();
    for (const Button& b : m_Buttons) {
        Engine::UIImage* image = b.image.Get();
        if (!image) continue;
        // With Muscular_Deep on show, a button set to Muscular_Superficial lights as well.
        const bool selected = b.layer == shown || (IsMuscular(b.layer) && IsMuscular(shown));
        image->SetColor(selected ? SELECTED_COLOUR : IDLE_COLOUR);
    }
}

}  // namespace KeltavoAR
