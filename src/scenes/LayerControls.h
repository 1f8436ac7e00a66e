#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace KeltavoAR {

class LayerManagement;

// The viewer's layer controls: lights the control of the layer on show (any muscle
// depth lights the muscle control) and sizes the controls to the screen, laid out
// for a phone 1080 pixels wide.
class LayerControls : public Engine::Component {
public:
    static constexpr Engine::Color IDLE_COLOUR{0.1f, 0.13f, 0.18f, 0.8f};
    static constexpr Engine::Color SELECTED_COLOUR{0.12f, 0.45f, 0.85f, 0.95f};
    static constexpr float LAYOUT_WIDTH = 1080.0f;

    struct Control {
        Engine::Ref<Engine::UIRect> rect;
        glm::vec2 position{0.0f};  // at the layout width
        bool lights = false;       // shows the selected layer
        ARAPI::LayerType layer = ARAPI::LayerType::Organ;
    };

    Engine::Ref<LayerManagement> m_LayerManagement;
    std::vector<Control> m_Controls;

protected:
    void OnUpdate() override;
};

}  // namespace KeltavoAR
