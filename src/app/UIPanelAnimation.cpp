/*
 * Moves a panel between two local positions that OnStart derives from its designed place, leaving
 * it closed. ShowPanel replaces the running slide with a new routine, which moves the object once
 * a frame and keeps the status in step.
 */
#include "app/UIPanelAnimation.h"

#include "engine/app/Time.h"
#include "engine/math/Math.h"

namespace KeltavoAR {

void UIPanelAnimation::OnStart() {
    Engine::UIRect* panel = m_PanelRectTransform.Get();
    if (!panel) return;
    m_FinalPanelPosition = GetTransform().LocalPosition();
    m_InitialPanelPosition = m_FinalPanelPosition;
    // A panel designed at y 50 with height 200 gets its closed position at y -150.
    m_InitialPanelPosition.y -= panel->RectSize().y;
    GetTransform().SetLocalPosition(m_InitialPanelPosition);
    m_PanelStatus = PanelUIStatus::CLOSED;
}

void UIPanelAnimation::ShowPanel(bool show) {
    // Two live slides would both write the position each frame.
    StopRoutine(m_Slide);
    m_Slide = StartRoutine(ShowPanelAction(show));
}

Engine::Routine UIPanelAnimation::ShowPanelAction(bool isShow) {
    // Starting from the current position lets a slide be reversed midway without a jump, though it
    // then takes the full duration.
    const glm::vec3 start = GetTransform().LocalPosition();
    const glm::vec3 target = isShow ? m_FinalPanelPosition : m_InitialPanelPosition;
    m_PanelStatus = isShow ? PanelUIStatus::OPENING : PanelUIStatus::CLOSING;
    float elapsed = 0.0f;
    while (elapsed < m_AnimationDurationTime) {
        elapsed += Engine::Time::FrameStep();
        GetTransform().SetLocalPosition(Engine::Math::Lerp(start, target, elapsed / m_AnimationDurationTime));
        co_await Engine::EndOfFrame{};
    }
    // Lands exactly on the target, since the last step can pass the duration. With a duration of
    // zero the loop is skipped and this line alone moves the panel.
    GetTransform().SetLocalPosition(target);
    m_PanelStatus = isShow ? PanelUIStatus::OPEN : PanelUIStatus::CLOSED;
}

}  // namespace KeltavoAR
