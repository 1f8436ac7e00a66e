/*
 * Activates the avatar object that matches the gender and deactivates the other, skipping a
 * reference that is not set.
 */
#include "anatomy/ARGenderManager.h"

#include "selection/ModelSelectionManager.h"

namespace KeltavoAR {

void ARGenderManager::OnStart() {
    ARAPI::OnSetAvatarGenderEvent.Subscribe(this, &ARGenderManager::OnSelectAvatarGenderEvent);
    // A selection made before the subscription raised no event here, so the stored one is applied
    // once directly.
    OnSelectAvatarGenderEvent(ModelSelectionManager::SelectedGender());
}

void ARGenderManager::OnDestroyed() {
    ARAPI::OnSetAvatarGenderEvent.Unsubscribe(this, &ARGenderManager::OnSelectAvatarGenderEvent);
}

void ARGenderManager::OnSelectAvatarGenderEvent(ARAPI::Gender gender) {
    if (Engine::SceneObject* female = m_FemaleAvatar.Get()) female->SetActive(gender == ARAPI::Gender::Female);
    if (Engine::SceneObject* male = m_MaleAvatar.Get()) male->SetActive(gender == ARAPI::Gender::Male);
}

}  // namespace KeltavoAR
