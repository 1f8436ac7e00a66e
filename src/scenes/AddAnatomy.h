#pragma once
#include <functional>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/graphics/Material.h"

namespace Engine {
class Scene;
}

namespace Zephron {

// The shared materials that draw an organ (none for an organ without any).
using OrganMaterials = std::function<std::vector<Engine::MaterialPtr>(ARAPI::BodyParts organ)>;

// Names of the anatomy's scene objects.
namespace AnatomyObjects {
inline constexpr const char* OrganColours = "OrganColourManager";
}  // namespace AnatomyObjects

// Adds the anatomy's scene-wide parts: OrganColourManager with a row for every
// colourable organ.
//
// The organ rows hold what organMaterials gives for each organ. Without it they
// hold the library materials of DefaultOrganMaterialName that exist when the
// scene is built (none are created here, so that the avatar still gives its own
// materials their colours when it creates them).
void AddAnatomy(Engine::Scene& scene, const OrganMaterials& organMaterials = {});

}  // namespace Zephron
