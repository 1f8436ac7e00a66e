// The web build carries no built-in avatar inside the module: the page fetches its GLB
// files beside zephron.wasm (web/zephron-api.js) and hands them to each viewer.
#include "scenes/avatar/AvatarGltf.h"

namespace Zephron {

std::span<const std::uint8_t> EmbeddedAvatarGlb(AvatarGender) { return {}; }

}  // namespace Zephron
