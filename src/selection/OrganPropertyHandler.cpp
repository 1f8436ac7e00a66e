/*
 * Turns taps, host messages and the opening of a group into the selection, fade and collider state
 * of one organ object. A handler reacts to an organ tap only between InitiateTheSelection and
 * CloseTheSelection. The handlers hear the same tap: those bearing the tapped organ's name select
 * themselves, the other open ones fade out, and the shared selected body part lets one object per
 * organ lock the camera and tell the host. The static in-place calls change the handlers together
 * without moving the camera. The host's visibility map decides whether the collider may be on and
 * whether a fade is written.
 */
#include "selection/OrganPropertyHandler.h"

#include "anatomy/MaterialSwitches.h"
#include "anatomy/OrganZoomDetail.h"
#include "bridge/ReducedMotion.h"
#include "camera/CameraManager.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "input/GestureManager.h"
#include "selection/ModelSelectionManager.h"

namespace KeltavoAR {

namespace {
constexpr int TRANSPARENT_LAYER = 3000;
// Texture state at which a fade-out ends, so a faded organ keeps a tenth rather than zero.
constexpr float FADE_AMOUNT = 0.1f;
}  // namespace

void OrganPropertyHandler::OnCreated() {
    m_Subscriptions +=
        ModelSelectionManager::OnOrganSelected.SubscribeScoped(this, &OrganPropertyHandler::OnOrganSelection);
    m_Subscriptions +=
        ARAPI::OnSetOrganVisibilityEvent.SubscribeScoped(this, &OrganPropertyHandler::OnSetOrganVisibilityEvent);
    m_Subscriptions +=
        ARAPI::OnRequestSelectionTutorialEvent.SubscribeScoped(this, &OrganPropertyHandler::OnRequestSelectionTutorialEvent);
    m_Subscriptions +=
        ARAPI::OnRequestZoomTutorialEvent.SubscribeScoped(this, &OrganPropertyHandler::OnRequestZoomTutorialEvent);
    // Both completion events share one handler, because either one just lifts the tutorial block.
    m_Subscriptions +=
        ARAPI::OnSelectionTutorialCompleteEvent.SubscribeScoped(this, &OrganPropertyHandler::OnTutorialCompleteEvent);
    m_Subscriptions +=
        ARAPI::OnZoomTutorialCompleteEvent.SubscribeScoped(this, &OrganPropertyHandler::OnTutorialCompleteEvent);
}

// The collider has to be found before CheckVisibility, which switches it. Applying the stored map
// here makes an organ that starts after the host sent it obey it too.
void OrganPropertyHandler::OnStart() {
    m_MeshCollider = FindComponent<Engine::Collider>();
    if (m_VisibilityMap->has_value()) CheckVisibility();
}

void OrganPropertyHandler::OnDestroyed() { m_Subscriptions.Clear(); }

// Searches once and remembers even a failed search, so a renderer added to the object later is not
// found. Callers must handle null.
Engine::Renderer* OrganPropertyHandler::OrganRenderer() {
    if (!m_RendererLookedUp) {
        m_Renderer = FindComponent<Engine::Renderer>();
        m_RendererLookedUp = true;
    }
    return m_Renderer.Get();
}

// The order of the tests matters: null ends a selection before the tutorial test, so a tap into
// empty space still deselects during a tutorial. An object without a handler changes nothing.
void OrganPropertyHandler::OnOrganSelection(Engine::SceneObject* selected) {
    if (!m_IsSelectionInitiated) return;
    if (!selected) {
        if (m_Selected) CloseTheSelection();
        return;
    }
    const OrganPropertyHandler* other = selected->FindComponent<OrganPropertyHandler>();
    if (!other) return;
    if (m_TutorialBlockInput && other->m_BodyPart != m_TutorialBodyPart) return;
    // An organ of the hidden avatar neither fades nor is selected (its frame routines
    // could not run); a selection elsewhere still ends its own.
    const bool shown = Owner().ActiveInScene();
    // An organ without a name matches nothing, not even itself. A handler that does not match only
    // fades and drops its flag; the camera lock and the host are left to the handlers of the
    // tapped name.
    if (m_OrganName.empty() || other->m_OrganName != m_OrganName) {
        if (shown) ResetOrgan();
        m_Selected = false;
        return;
    }
    if (!shown) return;
    if (m_Selected) {
        CloseTheSelection();  // a second tap deselects
        return;
    }
    if (OrganZoomDetail* zoomDetail = OrganZoomDetail::Instance()) zoomDetail->StopZoomFade();
    if (Engine::Renderer* renderer = OrganRenderer())
        m_FadeCR = StartRoutine(FadeAnimationCR(renderer->GetSharedMaterials(), true, TRANSPARENT_LAYER, FADE_AMOUNT, 1.0f));
    m_Selected = true;
    // With two objects of one name and body part, the first handler finds another value here, so
    // it locks, zooms and reports; the second finds its own body part and has only faded.
    if (M_SELECTED_BODY_PART == m_BodyPart) return;  // another object of this organ reported it
    if (GestureManager* gestures = GestureManager::Instance()) gestures->SetLockCamera(true);
    if (CameraManager* camera = CameraManager::Instance())
        camera->ZoomToObject(m_BodyPart, CameraManager::CameraBehaviours::SmoothTransition, 1.0f);
    ARAPI::SelectOrgan(m_BodyPart);
    M_SELECTED_BODY_PART = m_BodyPart;
}

// Also closes the organ to taps, so it needs InitiateTheSelection before it can be tapped again.
// SelectionGroup makes that call on each update while the camera is close at selection zoom.
void OrganPropertyHandler::CloseTheSelection() {
    if (!m_IsSelectionInitiated) return;
    if (Engine::Collider* collider = m_MeshCollider.Get()) collider->SetEnabled(false);
    m_IsSelectionInitiated = false;
    // The first of an organ's objects to close resets the shared value to none, so its siblings
    // skip this block and the host hears one deselect.
    if (m_Selected && M_SELECTED_BODY_PART != ARAPI::BodyParts::none) {
        if (GestureManager* gestures = GestureManager::Instance()) gestures->SetLockCamera(false);
        ARAPI::DeSelectOrgan();
        M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
        if (OrganZoomDetail* zoomDetail = OrganZoomDetail::Instance()) zoomDetail->StartZoomFade();
        if (!m_DontChangeTransparency)
            if (Engine::Renderer* renderer = OrganRenderer())
                for (const Engine::MaterialPtr& material : renderer->GetSharedMaterials())
                    if (material) MaterialSwitches::ApplyTransparent(*material, TRANSPARENT_LAYER);
        if (CameraManager* camera = CameraManager::Instance()) camera->UnfocusFromObject(m_BodyPart, 1.0f);
    }
    m_Selected = false;
}

// The flag is set even for an organ the host hides: its collider stays off for now, and
// CheckVisibility turns it on when a later map shows the organ.
void OrganPropertyHandler::InitiateTheSelection() {
    if (m_IsSelectionInitiated) return;
    if (Engine::Collider* collider = m_MeshCollider.Get()) collider->SetEnabled(!HiddenByHost());
    m_IsSelectionInitiated = true;
}

void OrganPropertyHandler::ResetOrgan() {
    Engine::Renderer* renderer = OrganRenderer();
    if (!renderer) return;
    m_FadeCR = StartRoutine(FadeAnimationCR(renderer->GetSharedMaterials(), false, TRANSPARENT_LAYER, FADE_AMOUNT, 1.0f));
}

// The materials come by value because the routine needs them across its suspensions, after the
// caller has gone on. With m_DontChangeTransparency the material mode is kept, but the texture
// state still fades.
Engine::Routine OrganPropertyHandler::FadeAnimationCR(std::vector<Engine::MaterialPtr> materials, bool show,
                                                      int transparentLayer, float fadeAmount, float /*scale*/) {
    if (!m_DontChangeTransparency) {
        for (const Engine::MaterialPtr& m : materials) {
            if (!m) continue;
            if (show) MaterialSwitches::ApplyOpaque(*m);
            else MaterialSwitches::ApplyTransparent(*m, transparentLayer);
        }
    }
    co_await m_FrameDelay;
    // The first material stands for the whole organ; 0 is used when there is none.
    const float current = (!materials.empty() && materials.front()) ? materials.front()->GetFloat(TEXTURE_STATE_PARAM) : 0.0f;
    // Fading out swaps the ends and runs t backwards. With current 1.0 and fadeAmount 0.1, d =
    // 0.25 gives t = 0.75 and a value of 0.775, and d = 1 gives 0.1.
    const float start = show ? current : fadeAmount;
    const float end = show ? 1.0f : current;
    float d = 0.0f;
    for (;;) {
        // Tested before the step, so the closing value is written and one more frame delay passes
        // before the handle is cleared.
        if (d >= 1.0f) {
            m_FadeCR = {};
            co_return;
        }
        OrganZoomDetail* zoomDetail = OrganZoomDetail::Instance();
        // An active zoom detail takes precedence: even a fade up ends here, its materials set back
        // to transparent unless m_DontChangeTransparency is set, and no further value is written.
        if (zoomDetail && zoomDetail->IsActive()) {
            if (!m_DontChangeTransparency)
                for (const Engine::MaterialPtr& m : materials)
                    if (m) MaterialSwitches::ApplyTransparent(*m, transparentLayer);
            co_return;
        }
        d += Engine::Time::FrameStep() / ReducedMotion::FadeSeconds(1.0f);
        const float t = show ? d : 1.0f - d;
        // Time still advances for an organ that is not visible, but nothing is written. m_Visible
        // starts false, so this also holds for an organ no map has named yet.
        if (m_Visible) {
            const float value = Engine::Math::Lerp(start, end, t);
            for (const Engine::MaterialPtr& m : materials)
                if (m) m->SetFloat(TEXTURE_STATE_PARAM, value);
        }
        co_await m_FrameDelay;
    }
}

void OrganPropertyHandler::SelectInPlace(ARAPI::BodyParts organ, bool fade, bool tellHost) {
    if (OrganZoomDetail* zoomDetail = OrganZoomDetail::Instance()) zoomDetail->StopZoomFade();
    for (OrganPropertyHandler* handler : Engine::FindAllComponents<OrganPropertyHandler>(true)) {
        const bool chosen = handler->m_BodyPart == organ;
        // The shown avatar's organs fade (both avatars share the organs' materials).
        if (fade && handler->Owner().ActiveInScene() && (chosen || handler->m_Selected || handler->m_IsSelectionInitiated)) {
            if (Engine::Renderer* renderer = handler->OrganRenderer()) {
                if (chosen)
                    handler->m_FadeCR = handler->StartRoutine(handler->FadeAnimationCR(
                        renderer->GetSharedMaterials(), true, TRANSPARENT_LAYER, FADE_AMOUNT, 1.0f));
                else
                    handler->ResetOrgan();
            }
        }
        // Written after the fade test above, which needs the old flag to fade out the organ
        // selected until now, even a closed one.
        handler->m_Selected = chosen;
    }
    if (GestureManager* gestures = GestureManager::Instance()) gestures->SetLockCamera(true);
    // Compared before the shared value is overwritten, so choosing the organ that is already
    // selected sends the host nothing.
    const bool changed = M_SELECTED_BODY_PART != organ;
    M_SELECTED_BODY_PART = organ;
    if (tellHost && changed) ARAPI::SelectOrgan(organ);
}

// Unlike CloseTheSelection, this leaves the colliders and the open state alone, so open organs can
// be tapped again at once.
void OrganPropertyHandler::DeselectInPlace(bool fade, bool tellHost) {
    const ARAPI::BodyParts selected = M_SELECTED_BODY_PART;
    for (OrganPropertyHandler* handler : Engine::FindAllComponents<OrganPropertyHandler>(true)) {
        if (fade && handler->m_Selected && !handler->m_DontChangeTransparency)
            if (Engine::Renderer* renderer = handler->OrganRenderer())
                for (const Engine::MaterialPtr& material : renderer->GetSharedMaterials())
                    if (material) MaterialSwitches::ApplyTransparent(*material, TRANSPARENT_LAYER);
        handler->m_Selected = false;
    }
    M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
    // The flags above are cleared in either case; the lock, the zoom detail and the host are
    // touched only when an organ was selected.
    if (selected == ARAPI::BodyParts::none) return;
    if (GestureManager* gestures = GestureManager::Instance()) gestures->SetLockCamera(false);
    if (fade)
        if (OrganZoomDetail* zoomDetail = OrganZoomDetail::Instance()) zoomDetail->StartZoomFade();
    if (tellHost) ARAPI::DeSelectOrgan();
}

void OrganPropertyHandler::RestoreVisibility(const std::optional<ARAPI::OrganVisibilityMap>& shown) {
    m_VisibilityMap = shown;
    for (OrganPropertyHandler* handler : Engine::FindAllComponents<OrganPropertyHandler>(true)) {
        const bool* visible = shown ? shown->Find(handler->m_BodyPart) : nullptr;
        handler->m_Visible = visible && *visible;
    }
}

// Each organ stores the same map in the shared slot and then applies its own entry, so the
// repeated writes change nothing.
void OrganPropertyHandler::OnSetOrganVisibilityEvent(const ARAPI::OrganVisibilityMap& map) {
    m_VisibilityMap = map;
    CheckVisibility();
}

void OrganPropertyHandler::CheckVisibility() {
    const std::optional<ARAPI::OrganVisibilityMap>& map = m_VisibilityMap;
    if (!map) return;
    const bool* visible = map->Find(m_BodyPart);
    // A map may name only some organs; one without an entry keeps the state it had.
    if (!visible) return;
    m_Visible = *visible;
    m_VisibilityKnown = true;
    // Hidden: not selectable; shown again: selectable where its group has opened it.
    if (Engine::Collider* collider = m_MeshCollider.Get()) {
        // Hiding leaves m_IsSelectionInitiated as it is, so a later map that shows the organ can
        // tell whether it is still open and its collider should come back.
        if (HiddenByHost()) collider->SetEnabled(false);
        else if (m_IsSelectionInitiated) collider->SetEnabled(true);
    }
}

// Both tutorials share these two fields, so the latest request replaces the one before.
void OrganPropertyHandler::OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts bodyPart) {
    m_TutorialBlockInput = enable;
    m_TutorialBodyPart = enable ? bodyPart : ARAPI::BodyParts::none;
}

// No organ is named, so while the block is on OnOrganSelection refuses every organ whose body part
// is not none.
void OrganPropertyHandler::OnRequestZoomTutorialEvent(bool enable) {
    m_TutorialBlockInput = enable;
    m_TutorialBodyPart = ARAPI::BodyParts::none;
}

void OrganPropertyHandler::OnTutorialCompleteEvent() {
    m_TutorialBlockInput = false;
    m_TutorialBodyPart = ARAPI::BodyParts::none;
}

}  // namespace KeltavoAR
