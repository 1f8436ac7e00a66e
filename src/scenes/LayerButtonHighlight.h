#pragma once
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIImage.h"

namespace KeltavoAR {

class LayerManagement;

// Lights the layer control of the layer on show (any muscle depth lights the
// muscle control).
class LayerButtonHighlight : public Engine::Component {
public:
    static constexpr Engine::Color IDLE_COLOUR{0.1f, 0.13f, 0.18f, 0.8f};
    static constexpr Engine::Color SELECTED_COLOUR{0.12f, 0.45f, 0.85f, 0.95f};

    struct Button {
        ARAPI::LayerType layer = ARAPI::LayerType::Organ;
        Engine::Ref<Engine::UIImage> image;
    };

    Engine::Ref<LayerManagement> m_LayerManagement;
    std::vector<Button> m_Buttons;

protected:
    void OnUpdate() override;
};

}  // namespace KeltavoAR
