#pragma once

namespace KeltavoAR {

// Build indices of the viewer's two scenes.
inline constexpr int VIEWER_SCENE = 0;
inline constexpr int AR_SCENE = 1;

}  // namespace KeltavoAR
