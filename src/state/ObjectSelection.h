#pragma once
#include "engine/app/Event.h"

namespace Engine {
class SceneObject;
}  // namespace Engine

namespace KeltavoAR {

// The body-part object (a muscle or a bone) a tap hit, or none: one event for the
// viewer. The tap selection raises it (as ModelSelectionManager::OnObjectSelected);
// the body parts of the anatomy and the name label hear it.
struct ObjectSelection {
    static inline Engine::PerWorld<Engine::Event<Engine::SceneObject*>> s_Event;
};

}  // namespace KeltavoAR
