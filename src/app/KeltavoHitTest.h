#pragma once
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Marks the AR scene's placement hit test; it has no behaviour of its own.
class KeltavoHitTest : public Engine::Component {};

}  // namespace KeltavoAR
