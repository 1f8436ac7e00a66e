#pragma once
#include <vector>

#include "bridge/ARAPI.h"
#include "common/Singleton.h"
#include "engine/app/Event.h"
#include "engine/graphics/Renderer.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace KeltavoAR {

class OrganPropertyHandler;

// The guided selection tutorial the host can ask for: the camera flies to the
// requested organ, a pulsing marker sits over it on screen, the viewer's buttons are
// made non-interactive, and once the user taps that organ the host hears of it.
// The marker follows the organ of the shown avatar (the other one's after a gender
// switch); an organ the host has hidden is not marked: the tutorial logs it and ends,
// as for an organ missing from the scene.
// Its own scene object is the UI element moved over the organ; the marker images sit
// under it.
class TapToSelectTutorial : public Singleton<TapToSelectTutorial> {
public:
    // Scene-configured.
    Engine::Ref<Engine::UIImage> m_MainSprite;           // the marker: grows from 1 to m_TargetSize each pulse
    Engine::Ref<Engine::UIImage> m_MaskSprite;           // the ring: grows to twice m_TargetSize
    float m_TargetSize = 0.0f;
    Engine::Ref<Engine::UIRect> m_ParentRectTransform;   // the area the marker is placed in
    std::vector<Engine::Ref<Engine::UIButton>> m_UIButtons;  // made non-interactive while it runs

    ARAPI::BodyParts TargetBodyType() const { return m_TargetBodyType; }
    Engine::Renderer* Target() const { return m_Target.Get(); }

    void OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts bodyPart);
    void OnOrganSelected(Engine::SceneObject* selection);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void TriggerTutorial();
    void StopTutorial();
    void AttachToBodyPart(ARAPI::BodyParts bodyPart);
    // The shown avatar's organ of the body part as m_Target; false, with an error line,
    // when it is missing or hidden by the host.
    bool FindTarget(ARAPI::BodyParts bodyPart);

    Engine::Routine TriggerTutorialCR();
    Engine::Routine MainAnimation();
    Engine::Routine MaskAnimation();
    // Grows an image's scale from start to end in half a second of frame time.
    Engine::Routine ScaleImage(Engine::Ref<Engine::UIImage> image, glm::vec3 start, glm::vec3 end);
    Engine::Routine StickToTargetTransform();
    Engine::Routine CancelTutorial();

    Engine::EndOfFrame m_FrameDelay;
    Engine::Seconds m_SecondDelay{0.4f};
    Engine::Seconds m_AnimResetTime{1.5f};
    Engine::Ref<Engine::Renderer> m_Target;
    Engine::Ref<OrganPropertyHandler> m_TargetOrgan;
    ARAPI::BodyParts m_TargetBodyType = ARAPI::BodyParts::brain;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
