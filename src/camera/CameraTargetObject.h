#pragma once
#include "bridge/ARAPI.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace KeltavoAR {

// Where the camera stands to show one body part: an anchor for the male and one for
// the female avatar, and whether the avatar is turned round (to show its back).
struct CameraTargetObject {
    Engine::Ref<Engine::SceneObject> target;        // anchor while the male avatar is shown
    Engine::Ref<Engine::SceneObject> femaleTarget;  // anchor while the female avatar is shown
    ARAPI::BodyParts targetType = ARAPI::BodyParts::none;
    bool useReverseRotation = false;

    // The anchor for the gender selected now.
    Engine::SceneObject* Target() const;
};

}  // namespace KeltavoAR
