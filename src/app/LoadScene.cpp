/*
 * Hands the build index straight to the scene manager.
 */
#include "app/LoadScene.h"

#include "engine/scene/SceneManager.h"

namespace KeltavoAR {

void LoadScene::LoadSceneID(int scene) { Engine::SceneManager::LoadScene(scene); }

}  // namespace KeltavoAR
