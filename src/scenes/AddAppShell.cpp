#include "scenes/AddAppShell.h"

#include <memory>

#include "app/AppParam.h"
#include "app/FPSDisplay.h"
#include "app/HeartColour.h"
#include "app/KeltavoHitTest.h"
#include "app/LoadScene.h"
#include "app/OnLevelLoadNotifier.h"
#include "app/PlaneBehaviour.h"
#include "app/RotateQuad.h"
#include "app/SceneIndexes.h"
#include "app/StartupMessage.h"
#include "app/SurfaceFinderUI.h"
#include "app/TestText.h"
#include "app/UIPanelAnimation.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/QuadRenderer.h"
#include "engine/math/Rotation.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "scenes/UIBuilding.h"

namespace Zephron {

using Engine::SceneObject;
using namespace KeltavoAR;

namespace {

// Sort orders of the app shell's canvases: above the viewer's own UI, the cover above all.
constexpr int SHELL_CANVAS_ORDER = 100;
constexpr int COVER_CANVAS_ORDER = 1000;

void AddUI(Engine::Scene& scene, int buildIndex, AppParam& appParam) {
    namespace N = AppShellObjects;
    SceneObject* canvasObject = scene.CreateObject(N::Canvas);
    canvasObject->Attach<Engine::UICanvas>()->SetSortOrder(SHELL_CANVAS_ORDER);

    // Frame-rate read-out, top left, as wide as the screen less its margins: on a
    // narrow screen the line breaks between words instead of running off the edge.
    SceneObject* fps = AddUIObject(scene, N::FPSText, canvasObject, {0, 1}, {0, 1}, {16, -16}, {-32, 80});
    fps->FindComponent<Engine::UIRect>()->SetAnchors({0, 1}, {1, 1});
    auto* fpsDisplay = fps->Attach<FPSDisplay>();
    fpsDisplay->m_Display = AddText(*fps, "", 24.0f, Engine::TextAlignment::TopLeft, Engine::Color(1, 1, 1, 0.6f));

    // The host's free text, below it (room for two lines of the read-out), as wide as the screen.
    SceneObject* testText = AddUIObject(scene, N::TestText, canvasObject, {0.5f, 1}, {0.5f, 1}, {0, -96}, {-32, 80});
    testText->FindComponent<Engine::UIRect>()->SetAnchors({0, 1}, {1, 1});
    AddText(*testText, "", 28.0f, Engine::TextAlignment::Top, Engine::Color::White());
    testText->Attach<KeltavoAR::TestText>();

    // The AR button, bottom right: the viewer's opens the AR scene, the AR scene's goes back.
    SceneObject* button = AddUIObject(scene, N::ARButton, canvasObject, {1, 0}, {1, 0}, {-32, 32}, {160, 160});
    auto* image = button->Attach<Engine::UIImage>();
    image->SetImageName("ARButton");
    image->SetColor(Engine::Color(0.12f, 0.45f, 0.85f, 0.9f));
    SceneObject* label = scene.CreateObject("Label", button);
    Engine::EnsureRect(*label).Stretch();
    AddText(*label, "AR", 56.0f, Engine::TextAlignment::Center, Engine::Color::White());
    auto* loader = button->Attach<LoadScene>();
    auto* click = button->Attach<Engine::UIButton>();
    const int target = buildIndex == AR_SCENE ? VIEWER_SCENE : AR_SCENE;
    click->OnClick.Subscribe(loader, [ref = Engine::Ref<LoadScene>(loader), target] {
        if (LoadScene* l = ref.Get()) l->LoadSceneID(target);
    });
    appParam.m_ARButton = button;

    // The viewer's slide-in panel, closed below the bottom edge until a control opens it.
    if (buildIndex == VIEWER_SCENE) {
        SceneObject* panel = AddUIObject(scene, N::InfoPanel, canvasObject, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 300});
        Engine::UIRect* rect = panel->FindComponent<Engine::UIRect>();
        rect->SetAnchors({0, 0}, {1, 0});
        rect->SetSize({0, 300});
        auto* background = panel->Attach<Engine::UIImage>();
        background->SetColor(Engine::Color(0.08f, 0.1f, 0.14f, 0.85f));
        SceneObject* title = scene.CreateObject("Title", panel);
        Engine::EnsureRect(*title).Stretch();
        AddText(*title, "Zephron", 40.0f, Engine::TextAlignment::Center, Engine::Color::White());
        auto* slide = panel->Attach<UIPanelAnimation>();
        slide->m_PanelRectTransform = rect;
        slide->m_AnimationDurationTime = 0.35f;
    }

    // The AR scene's surface prompt.
    if (buildIndex == AR_SCENE) {
        SceneObject* finder = AddUIObject(scene, N::SurfaceFinder, canvasObject, {0.5f, 0}, {0.5f, 0}, {0, 280},
                                          {1000, 80});
        AddText(*finder, "Move your device slowly to find a surface", 36.0f, Engine::TextAlignment::Center,
                Engine::Color::White());
        finder->Attach<SurfaceFinderUI>();
    }

    // The cover: its own canvas above everything, hidden until a reset or a hidden avatar needs it.
    SceneObject* cover = scene.CreateObject(N::ResetImage);
    cover->Attach<Engine::UICanvas>()->SetSortOrder(COVER_CANVAS_ORDER);
    auto* coverImage = cover->Attach<Engine::UIImage>();
    coverImage->SetColor(Engine::Color(0.1f, 0.1f, 0.12f, 1.0f));
    cover->SetActive(false);
    appParam.m_ResetImage = cover;
}

void AddARObjects(Engine::Scene& scene) {
    namespace N = AppShellObjects;
    scene.CreateObject(N::HitTest)->Attach<KeltavoHitTest>();

    // A detected surface a little below and ahead of the camera; its outline fades out.
    SceneObject* plane = scene.CreateObject(N::ARPlane);
    plane->GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
    SceneObject* outline = scene.CreateObject(N::ARPlaneOutline, plane);
    outline->GetTransform().SetLocalRotation(Engine::Rotation::FromEuler(90.0f, 0.0f, 0.0f));
    auto* outlineQuad = outline->Attach<Engine::QuadRenderer>(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f),
                                                                        glm::vec2(2.0f, 2.0f));
    auto* planeBehaviour = plane->Attach<PlaneBehaviour>();
    planeBehaviour->m_OutlineRenderer = outlineQuad;
    planeBehaviour->m_AnimDuration = 1.5f;

    // A marker quad standing on the surface, turned towards the camera.
    SceneObject* quad = scene.CreateObject(N::ARQuad);
    quad->GetTransform().SetPosition({0.0f, -0.75f, 0.0f});
    quad->Attach<Engine::QuadRenderer>(Engine::Color(0.12f, 0.45f, 0.85f, 0.8f), glm::vec2(0.5f, 0.5f));
    quad->Attach<RotateQuad>();
}

}  // namespace

void AddAppShell(Engine::Scene& scene, int buildIndex) {
    namespace N = AppShellObjects;
    SceneObject* shell = scene.CreateObject(N::Shell);
    shell->Attach<StartupMessage>();
    shell->Attach<OnLevelLoadNotifier>();
    auto* appParam = shell->Attach<AppParam>();

    AddUI(scene, buildIndex, *appParam);

    // The colour check of the bridge: its own material copy. Drawn in the AR scene;
    // in the viewer it is not drawn, so it never stands in front of the avatar.
    SceneObject* heart = scene.CreateObject(N::HeartColour);
    heart->GetTransform().SetPosition({0.6f, 0.0f, 2.0f});
    auto heartMaterial = std::make_shared<Engine::Material>("HeartColour", Engine::Shaders::Unlit);
    heartMaterial->SetMainColor(Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    auto* heartRenderer =
        heart->Attach<Engine::MeshRenderer>(Engine::MeshShapes::Box(glm::vec3(0.15f), "HeartColourCube"), heartMaterial);
    heartRenderer->SetEnabled(buildIndex == AR_SCENE);
    heart->Attach<KeltavoAR::HeartColour>();

    if (buildIndex == AR_SCENE) AddARObjects(scene);
}

}  // namespace Zephron
