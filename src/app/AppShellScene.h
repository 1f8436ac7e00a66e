#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/graphics/Material.h"

namespace Engine {
class Scene;
}

namespace KeltavoAR {

// The shared materials that draw an organ (none for an organ without any).
using OrganMaterials = std::function<std::vector<Engine::MaterialPtr>(ARAPI::BodyParts organ)>;

// The avatar's naming of an organ's shared material: "Avatar_" and the organ's
// name with a capital first letter ("Avatar_Heart").
std::string DefaultOrganMaterialName(ARAPI::BodyParts organ);

// The organs that OrganColourManager's table covers: brain to prostate. Joints,
// bones and skin are drawn with the tissue materials of whole layers and stay out
// of it (a reset would turn the whole skeleton or skin grey).
bool IsColourableOrgan(ARAPI::BodyParts organ);

// Adds the app shell to a built-in scene (build index 0, the 3D viewer, or 1, the
// AR scene): StartupMessage, OnLevelLoadNotifier and AppParam with its AR button
// and cover image, FPSDisplay with its text, OrganColourManager with a row for
// every colourable organ, TestText and HeartColour; the AR scene also gets
// SurfaceFinderUI, KeltavoHitTest, PlaneBehaviour and RotateQuad, the viewer a
// UIPanelAnimation panel.
//
// The organ rows hold what organMaterials gives for each organ. Without it they
// hold the library materials of DefaultOrganMaterialName that exist when the
// scene is built (none are created here, so that the avatar still gives its own
// materials their colours when it creates them).
void AddAppShell(Engine::Scene& scene, int buildIndex, const OrganMaterials& organMaterials = {});

// Names of the app shell's scene objects.
namespace AppShellObjects {
inline constexpr const char* Shell = "AppShell";
inline constexpr const char* OrganColours = "OrganColourManager";
inline constexpr const char* Canvas = "AppCanvas";
inline constexpr const char* FPSText = "FPSText";
inline constexpr const char* TestText = "TestText";
inline constexpr const char* ARButton = "ARButton";
inline constexpr const char* ResetImage = "ResetImage";
inline constexpr const char* InfoPanel = "InfoPanel";
inline constexpr const char* HeartColour = "HeartColour";
inline constexpr const char* SurfaceFinder = "SurfaceFinder";
inline constexpr const char* HitTest = "HitTest";
inline constexpr const char* ARPlane = "ARPlane";
inline constexpr const char* ARPlaneOutline = "Outline";
inline constexpr const char* ARQuad = "ARQuad";
}  // namespace AppShellObjects

// Back to the app shell's process-wide state of a fresh process: start-up and
// first-load flags, frame-rate statistics, waiting resets (tests).
void ResetAppShellProcessState();

}  // namespace KeltavoAR
