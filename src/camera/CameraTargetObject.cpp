/*
 * Picks the anchor at each call from the selected gender; any value but Male gives the female one.
 */
#include "camera/CameraTargetObject.h"

#include "selection/ModelSelectionManager.h"

namespace KeltavoAR {

Engine::SceneObject* CameraTargetObject::Target() const {
    return ModelSelectionManager::SelectedGender() != ARAPI::Gender::Male ? femaleTarget.Get() : target.Get();
}

}  // namespace KeltavoAR
