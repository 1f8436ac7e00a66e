#include "selection/ModelSelectionManager.h"

#include "engine/scene/SceneManager.h"
#include "input/GestureManager.h"

namespace KeltavoAR {

ModelSelectionManager* ModelSelectionManager::Instance() {
    if (ModelSelectionManager* kept = m_Instance.Get()) return kept;
    m_Instance = Engine::Ref<ModelSelectionManager>(Engine::FindFirstComponent<ModelSelectionManager>());
    return m_Instance.Get();
}

void ModelSelectionManager::ResetStatics() {
    s_Gender = ARAPI::Gender::Male;
    OnGroupSelected.Clear();
    OnOrganSelected.Clear();
    OnObjectSelected.Clear();
    m_Instance = nullptr;
}

bool ModelSelectionManager::IsValiedForSelection() const {
    const GestureManager* gestures = GestureManager::Instance();
    return gestures && gestures->ZoomPercentage() >= m_RequiredZoomFactor;
}

void ModelSelectionManager::OnCreated() { m_Instance = Engine::Ref<ModelSelectionManager>(this); }

void ModelSelectionManager::OnDestroyed() {
    OnGroupSelected.Clear();
    OnOrganSelected.Clear();
    OnObjectSelected.Clear();
}

void ModelSelectionManager::SelectAvatarGender(ARAPI::Gender gender) {
    s_Gender = gender;
    if (Engine::SceneObject* female = m_FemaleAvatar.Get()) female->SetActive(gender == ARAPI::Gender::Female);
    if (Engine::SceneObject* male = m_MaleAvatar.Get()) male->SetActive(gender == ARAPI::Gender::Male);
}

}  // namespace KeltavoAR
