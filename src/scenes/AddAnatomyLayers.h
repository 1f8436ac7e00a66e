#pragma once
#include "scenes/avatar/AvatarBuilder.h"

namespace Engine {
class Scene;
}

namespace Zephron {

// The avatar's shader parameter that the zoom drives: the strength of the surface
// detail (muscle fibres, bone grain), 0 smooth, growing as the camera comes close.
inline constexpr const char* SURFACE_DETAIL_PARAM = "_SurfaceDetail";

// Names of the anatomy's scene objects.
namespace LayerObjects {
inline constexpr const char* Anatomy = "Anatomy";
inline constexpr const char* LayerControls = "LayerControls";
inline constexpr const char* OrganButton = "OrganLayerButton";
inline constexpr const char* MuscleButton = "MuscleLayerButton";
inline constexpr const char* SkeletonButton = "SkeletonLayerButton";
inline constexpr const char* LayersButton = "LayersButton";
}  // namespace LayerObjects

// Adds the anatomy layers to a built-in scene (build index 0, the 3D viewer, or 1,
// the AR scene) with both avatars: an ObjectPropertyHandler on every muscle and bone,
// BeamInAnimation with the layers' materials and objects (in AR mode in scene 1),
// LayerManagement with the three muscle depths, ZoomEffectParam driving the surface
// detail of muscles, bones and organs, and OrganZoomDetail for every organ. The
// viewer also gets the layer controls (organs, muscles, skeleton) and the layers
// button. The avatar's rotation component, when the pivot has one, turns the avatar
// during the intro.
void AddAnatomyLayers(Engine::Scene& scene, int buildIndex, const AvatarObjects& male, const AvatarObjects& female);

}  // namespace Zephron
