#pragma once

namespace Zephron {

// Names the viewer's physics layers: "3DBodyParts" (2), the selectable body parts;
// "MainAvatar" (3), the avatar's skin that a tap zooms towards; "ARPlane" (5), the
// AR scene's detected surfaces. Safe to call more than once.
void RegisterViewerLayers();

}  // namespace Zephron
