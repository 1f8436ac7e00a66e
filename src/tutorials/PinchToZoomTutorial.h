#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "common/Singleton.h"
#include "engine/app/Event.h"
#include "engine/math/Color.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"

namespace KeltavoAR {

// The guided pinch tutorial the host can ask for: two finger images slide apart and
// fade, over and over, the viewer's buttons are made non-interactive, and once the
// user has zoomed in past m_ZoomRequired the host hears of it.
class PinchToZoomTutorial : public Singleton<PinchToZoomTutorial> {
public:
    // Scene-configured.
    float m_ZoomRequired = 70.0f;  // the zoom percentage to exceed
    float m_AnimSpeed = 1.0f;      // smoothing time of the slide, seconds
    Engine::Ref<Engine::UIImage> m_UpperSprite;
    Engine::Ref<Engine::UIImage> m_LowerSprite;
    std::vector<Engine::Ref<Engine::UIButton>> m_UIButtons;
    Engine::Ref<Engine::SceneObject> m_UpperTargetPos;
    Engine::Ref<Engine::SceneObject> m_LowerTargetPos;

    const glm::vec3& UpperStartPos() const { return m_UpperStartPos; }
    const glm::vec3& LowerStartPos() const { return m_LowerStartPos; }

    void OnRequestZoomTutorialEvent(bool enable);

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void TriggerTutorial();
    void StopTutorial();
    // Tints both finger images; false when either is gone.
    bool Tint(const Engine::Color& colour);
    Engine::Routine Animation();
    Engine::Routine MonitorZoomLevel();

    Engine::EndOfFrame m_FrameDelay;
    glm::vec3 m_UpperStartPos{0.0f};
    glm::vec3 m_LowerStartPos{0.0f};
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
