/*
 * Shows the name of a tapped body part in a label that hovers between the camera and that object.
 * Notifications from ModelSelectionManager and the host's layer and gender events decide whether
 * it is shown, by way of EnableAnnotation and DisableAnnotation. Both share m_IsActive with
 * OnLateUpdate, which places the label and then lets KeepOnScreen correct the position. The text,
 * background and camera must be known first, since showing, hiding and placing do nothing without
 * them.
 */
#include "selection/Annotation.h"

#include <cmath>
#include <limits>

#include "anatomy/ObjectPropertyHandler.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "selection/ModelSelectionManager.h"

namespace KeltavoAR {

Annotation* Annotation::Instance() {
    // The scene is searched only when the kept reference is empty or its label was destroyed; the
    // result may still be null, so callers must check it.
    if (Annotation* kept = m_Instance->Get()) return kept;
    m_Instance = Engine::Ref<Annotation>(Engine::FindFirstComponent<Annotation>());
    return m_Instance->Get();
}

void Annotation::ClearObjectSelection() {
    ObjectPropertyHandler::ClearSelection();
    if (Annotation* label = Instance()) label->DisableAnnotation();
}

void Annotation::OnStart() {
    m_Subscriptions += ARAPI::OnLayerSelectEvent.SubscribeScoped(this, &Annotation::OnLayerSelectEvent);
    m_Subscriptions += ARAPI::OnSetAvatarGenderEvent.SubscribeScoped(this, &Annotation::OnSetAvatarGenderEvent);
    m_Subscriptions += ModelSelectionManager::OnOrganSelected.SubscribeScoped(this, &Annotation::OnObjectSelected);
    m_Subscriptions += ModelSelectionManager::OnObjectSelected.SubscribeScoped(this, &Annotation::OnBodyPartSelected);
    if (!m_label) m_label = FindComponentBelow<Engine::UIText>(true);
    if (!m_BackGround)
        if (Engine::UIImage* image = FindComponentBelow<Engine::UIImage>(true)) m_BackGround = &image->Owner();
    if (Engine::Camera* main = Engine::Camera::Main()) m_MainCamera = &main->Owner();
    // Comes after the lookups because it returns early while the text or background is unknown,
    // which would leave the label visible.
    DisableAnnotation();
}

void Annotation::OnDestroyed() { m_Subscriptions.Clear(); }

void Annotation::EnableAnnotation(Engine::Collider* target, const std::string& a_Name) {
    // Returns before changing anything, so a label already on show keeps its old name and object.
    if (!m_BackGround || !m_label || a_Name.empty()) return;
    m_BackGround->SetActive(true);
    m_label->SetText(a_Name);
    m_IsActive = true;
    // Without a target or a renderer the reference becomes empty; the label is then shown but
    // OnLateUpdate no longer moves it.
    m_AttachedObject = target ? target->Owner().FindComponent<Engine::Renderer>() : nullptr;
}

void Annotation::DisableAnnotation() {
    if (!m_BackGround || !m_label) return;
    m_BackGround->SetActive(false);
    m_IsActive = false;
}

void Annotation::Relocate() {
    const Engine::SceneObject* camera = m_MainCamera.Get();
    if (!camera) return;
    const Engine::Transform& view = camera->GetTransform();
    GetTransform().SetPosition(view.Position() + view.Forward());
}

void Annotation::OnLayerSelectEvent(ARAPI::LayerType) { DisableAnnotation(); }
void Annotation::OnSetAvatarGenderEvent(ARAPI::Gender) { DisableAnnotation(); }
// Only the null case matters here. TapOn raises the organ event before the body-part event, so a
// tap on a body part first hides the label here and OnBodyPartSelected then shows it again.
void Annotation::OnObjectSelected(Engine::SceneObject* selection) {
    if (!selection) DisableAnnotation();
}
void Annotation::OnBodyPartSelected(Engine::SceneObject* selection) {
    if (!selection) {
        DisableAnnotation();
        return;
    }
    // The body part answers the same selection only while it is initialised, shown and
    // of the shown layers; its selection changes a frame later, so it is still the
    // one before this tap.
    const ObjectPropertyHandler* part = selection->FindComponent<ObjectPropertyHandler>();
    // A part that fails these tests leaves the label as the preceding organ notification left it.
    if (!part || !part->IsInitialised() || !selection->ActiveInScene() || !part->IsActiveLayer()) return;
    if (selection == ObjectPropertyHandler::SelectedObject())
        DisableAnnotation();
    else
        EnableAnnotation(part->MeshCollider(), part->ObjectName());
}

void Annotation::OnLateUpdate() {
    const Engine::Renderer* attached = m_AttachedObject.Get();
    const Engine::SceneObject* camera = m_MainCamera.Get();
    if (!m_IsActive || !attached || !camera) return;
    const glm::vec3 centre = attached->WorldBounds().center;
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 toward = centre - eye;
    const float length = glm::length(toward);
    // Written as a negated comparison so that a NaN length is rejected as well as zero, before the
    // division below.
    if (!(length > 0.0f)) return;  // the camera inside the object's centre: no line to follow
    // With the object 4 units away and m_DistanceToCamera 0.5, the label sits an eighth of the way
    // along the line.
    GetTransform().SetPosition(eye + toward / length * m_DistanceToCamera);
    KeepOnScreen();
}

void Annotation::KeepOnScreen() {
    const Engine::SceneObject* cameraObject = m_MainCamera.Get();
    const Engine::Camera* camera = cameraObject ? cameraObject->FindComponent<Engine::Camera>() : nullptr;
    const Engine::UICanvas* canvas = Owner().FindComponent<Engine::UICanvas>();
    if (!camera || !canvas || canvas->RenderSpace() != Engine::UICanvas::Space::World) return;
    const Engine::Rect rect = canvas->ScreenRect();  // canvas pixels about the label's position
    const float units = canvas->WorldUnitsPerPixel();
    Engine::Transform& t = GetTransform();
    // Twice: a label turned against the view moves its corners unevenly.
    for (int pass = 0; pass < 2; ++pass) {
        const glm::vec3 centre = camera->ProjectToViewport(t.Position());
        if (!(centre.z > camera->NearClip())) return;  // behind the camera: nothing to keep in view
        glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
        // Projects all four corners, since a rotated label need not have its screen extremes at
        // Min and Max. If one corner is not beyond the near plane, its projection can't be used
        // and the label stays put.
        for (glm::vec2 corner : {rect.Min(), rect.Max(), glm::vec2(rect.XMin(), rect.YMax()), glm::vec2(rect.XMax(), rect.YMin())}) {
            const glm::vec3 world = t.Position() + t.Rotation() * glm::vec3(corner * units, 0.0f);
            const glm::vec3 v = camera->ProjectToViewport(world);
            if (!(v.z > camera->NearClip())) return;
            low = glm::min(low, glm::vec2(v));
            high = glm::max(high, glm::vec2(v));
        }
        glm::vec2 shift(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            // Viewport coordinates run from 0 to 1. A label spanning -0.1 to 0.2 shifts by 0.1,
            // and one spanning 0.9 to 1.2 by -0.2. One spanning -0.3 to 0.9 is too wide, so its
            // middle, 0.3, is moved by 0.2 to 0.5.
            if (high[axis] - low[axis] >= 1.0f) shift[axis] = 0.5f - (low[axis] + high[axis]) * 0.5f;  // wider than the view
            else if (low[axis] < 0.0f) shift[axis] = -low[axis];
            else if (high[axis] > 1.0f) shift[axis] = 1.0f - high[axis];
        }
        // A zero shift means the label already fits, which also skips the second pass; a
        // non-finite one must not reach the transform.
        if (!std::isfinite(shift.x) || !std::isfinite(shift.y) || shift == glm::vec2(0.0f)) return;
        t.SetPosition(camera->UnprojectViewport(glm::vec3(glm::vec2(centre) + shift, centre.z)));
    }
}

}  // namespace KeltavoAR
