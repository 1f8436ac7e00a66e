#pragma once
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Marks the AR scene's surface-finding prompt; it has no behaviour of its own.
class SurfaceFinderUI : public Engine::Component {};

}  // namespace KeltavoAR
