#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/app/Event.h"
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Reports the name of a tapped body-part collider through its own notification. It
// reads the touches itself: a press and a release less than TAP_DISTANCE_THRESHOLD
// pixels apart is a tap.
class ModelSelectionBehaviour : public Engine::Component {
public:
    using SelectionEvents = Engine::Event<const std::string&>;

    // Raised with the tapped collider's scene-object name.
    SelectionEvents OnModelSelected;

    bool isAR = false;  // scene-configured
    static constexpr float TAP_DISTANCE_THRESHOLD = 8.0f;

    int LayerMask() const { return m_LayerMask; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void TouchInput();
    void OnTap();

    int m_LayerMask = -1;
    bool m_Pressed = false;
    glm::vec3 m_PressPosition{0.0f};
};

}  // namespace KeltavoAR
