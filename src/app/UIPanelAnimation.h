#pragma once
#include <glm/glm.hpp>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIRect.h"

namespace KeltavoAR {

// Slides a UI panel in from below and back. The open position is where the panel
// was designed; the closed one lies lower by the panel's height.
class UIPanelAnimation : public Engine::Component {
public:
    enum class PanelUIStatus { CLOSED = 0, OPEN = 1, CLOSING = 2, OPENING = 3 };

    // The panel; its height sets how far it moves (scene-configured).
    Engine::Ref<Engine::UIRect> m_PanelRectTransform;
    // Length of one slide in seconds (scene-configured).
    float m_AnimationDurationTime = 0.5f;

    // Stops a slide in progress and slides the panel open (true) or closed.
    void ShowPanel(bool show);

    PanelUIStatus Status() const { return m_PanelStatus; }
    const glm::vec3& FinalPanelPosition() const { return m_FinalPanelPosition; }
    const glm::vec3& InitialPanelPosition() const { return m_InitialPanelPosition; }

protected:
    void OnStart() override;

private:
    Engine::Routine ShowPanelAction(bool isShow);

    glm::vec3 m_FinalPanelPosition{0.0f};
    glm::vec3 m_InitialPanelPosition{0.0f};
    PanelUIStatus m_PanelStatus = PanelUIStatus::CLOSED;
    Engine::RoutineHandle m_Slide;
};

}  // namespace KeltavoAR
