#pragma once
#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

// Shows the male or the female avatar: follows the host's gender selection and, when
// it starts, applies the gender already selected.
class ARGenderManager : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> m_MaleAvatar;    // scene-configured
    Engine::Ref<Engine::SceneObject> m_FemaleAvatar;  // scene-configured

    void OnSelectAvatarGenderEvent(ARAPI::Gender gender);

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
