/*
 * Picks the anchor by selected gender: femaleTarget serves every value other than Male.
 */
#include "camera/CameraTargetObject.h"

#include "state/SelectedAvatarGender.h"

namespace KeltavoAR {

Engine::SceneObject* CameraTargetObject::Target() const {
    return SelectedAvatarGender::s_Value != ARAPI::Gender::Male ? femaleTarget.Get() : target.Get();
}

}  // namespace KeltavoAR
