#pragma once
#include "engine/scene/Component.h"

namespace KeltavoAR {

// The on-screen layers button: tells the host that it was pressed.
class LayersButton : public Engine::Component {
public:
    void OnSelect();
};

}  // namespace KeltavoAR
