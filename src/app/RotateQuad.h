#pragma once
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Keeps a flat object turned about the vertical axis so that its forward axis
// points away from the main camera (its face, which looks along -z, towards it).
class RotateQuad : public Engine::Component {
protected:
    void OnUpdate() override;
};

}  // namespace KeltavoAR
