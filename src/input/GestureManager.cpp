#include "input/GestureManager.h"

#include "engine/scene/SceneManager.h"

namespace KeltavoAR {

GestureManager* GestureManager::Instance() {
    if (GestureManager* registered = m_Instance.Get()) return registered;
    m_Instance = Engine::Ref<GestureManager>(Engine::FindFirstComponent<GestureManager>());
    return m_Instance.Get();
}

void GestureManager::OnCreated() { m_Instance = Engine::Ref<GestureManager>(this); }

}  // namespace KeltavoAR
