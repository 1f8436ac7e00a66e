#pragma once

namespace Engine {
class Scene;
}

namespace Zephron {

// Names of the selection's and tutorials' scene objects.
namespace SelectionObjects {
inline constexpr const char* Manager = "Selection";
inline constexpr const char* TutorialCanvas = "TutorialCanvas";
inline constexpr const char* TutorialArea = "TutorialArea";
inline constexpr const char* SelectionMarker = "SelectionMarker";
inline constexpr const char* ZoomFingers = "ZoomFingers";
}  // namespace SelectionObjects

// The zoom percentage from which taps select organs in the built-in scenes.
inline constexpr float REQUIRED_ZOOM = 40.0f;

// Adds the selection, the gender switch and the tutorials to a built-in scene whose
// avatars, camera manager (with its anchors) and buttons exist: an organ handler on
// every organ piece, the head, chest, abdomen and pelvis groups of each avatar with the
// avatar's main group over all its organs, the tap selection, the tapped-name report,
// the gender switch, and the two tutorials with their images. Call it last, so the
// tutorials take every button of the scene.
void AddSelection(Engine::Scene& scene, int buildIndex);

}  // namespace Zephron
