#pragma once
#include <vector>

#include "bridge/ARAPI.h"

namespace Engine {
class Scene;
}

namespace Zephron {

// The name of the scene object that carries the host's view components.
inline constexpr const char* HOST_VIEW_NAME = "HostView";

// The structures hosts reach by name, in the order ZEPHRON_STRUCTURES lists them: the
// skin and every selectable piece (organs, bones, joints, muscles) of the avatar's part
// table, pairs left before right, each with its layer, its avatars and the name the
// viewer shows for it.
std::vector<ARAPI::StructureInfo> AvatarStructures();

// Adds what answers the host's view messages to a built-in scene whose avatars,
// anatomy layers, camera and selection exist: the structures (their objects on both
// avatars and where the camera stands to show each), the camera pose and the view
// state. Gives the bridge the structure table.
void AddHostView(Engine::Scene& scene);

}  // namespace Zephron
