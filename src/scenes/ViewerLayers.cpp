/*
 * Gives three fixed layer numbers the names by which scene objects select their layer.
 */
#include "scenes/ViewerLayers.h"

#include "engine/scene/Layers.h"

namespace Zephron {

void RegisterViewerLayers() {
    Engine::Layers::Define(2, "3DBodyParts");
    Engine::Layers::Define(3, "MainAvatar");
    Engine::Layers::Define(5, "ARPlane");
}

}  // namespace Zephron
