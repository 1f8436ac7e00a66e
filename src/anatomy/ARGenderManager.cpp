/*
 * Switches the two avatar objects on or off by gender, with one handler serving both the host's
 * event and the first application at start.
 */
#include "anatomy/ARGenderManager.h"

#include "state/SelectedAvatarGender.h"

namespace KeltavoAR {

void ARGenderManager::OnStart() {
    m_Subscriptions += ARAPI::OnSetAvatarGenderEvent.SubscribeScoped(this, &ARGenderManager::OnSelectAvatarGenderEvent);
    // The subscription alone would miss a choice made before this start.
    OnSelectAvatarGenderEvent(SelectedAvatarGender::s_Value);
}

void ARGenderManager::OnDestroyed() { m_Subscriptions.Clear(); }

void ARGenderManager::OnSelectAvatarGenderEvent(ARAPI::Gender gender) {
    if (Engine::SceneObject* female = m_FemaleAvatar.Get()) female->SetActive(gender == ARAPI::Gender::Female);
    if (Engine::SceneObject* male = m_MaleAvatar.Get()) male->SetActive(gender == ARAPI::Gender::Male);
}

}  // namespace KeltavoAR
