#pragma once

namespace Engine {
class Scene;
}

namespace Zephron {

// Adds the app shell to a built-in scene (VIEWER_SCENE or AR_SCENE):
// StartupMessage, OnLevelLoadNotifier and AppParam with its AR button and cover
// image, FPSDisplay with its text, TestText and HeartColour; the AR scene also gets
// SurfaceFinderUI, KeltavoHitTest, PlaneBehaviour and RotateQuad, the viewer a
// UIPanelAnimation panel.
void AddAppShell(Engine::Scene& scene, int buildIndex);

// Names of the app shell's scene objects.
namespace AppShellObjects {
inline constexpr const char* Shell = "AppShell";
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

}  // namespace Zephron
