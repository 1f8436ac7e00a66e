#include "anatomy/ARGenderManager.h"

#include "state/SelectedAvatarGender.h"

namespace KeltavoAR {

void ARGenderManager::OnStart() {
    ARAPI::OnSetAvatarGenderEvent.Subscribe(this, &ARGenderManager::OnSelectAvatarGenderEvent);
    OnSelectAvatarGenderEvent(SelectedAvatarGender::s_Value);
}

void ARGenderManager::OnDestroyed() {
    ARAPI::OnSetAvatarGenderEvent.Unsubscribe(this, &ARGenderManager::OnSelectAvatarGenderEvent);
}

void ARGenderManager::OnSelectAvatarGenderEvent(ARAPI::Gender gender) {
    if (Engine::SceneObject* female = m_FemaleAvatar.Get()) female->SetActive(gender == ARAPI::Gender::Female);
    if (Engine::SceneObject* male = m_MaleAvatar.Get()) male->SetActive(gender == ARAPI::Gender::Male);
}

}  // namespace KeltavoAR
