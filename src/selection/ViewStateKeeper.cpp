/*
 * Copies what the viewer shows into a ViewState and writes such a state back, on two host events
 * subscribed in OnStart. Capture gathers the values from the components the scene refers to;
 * CanShow only reads, and must accept a state before Restore changes the first thing. Materials
 * are matched by name and layer objects by their position in m_Groups, so a state fits only a
 * scene set up alike. Restore depends on its order: the layer change comes early because it
 * switches active flags that are then written from the state, and the selected structure comes
 * last.
 */
#include "selection/ViewStateKeeper.h"

#include <algorithm>

#include <fmt/format.h>

#include "anatomy/BeamInAnimation.h"
#include "anatomy/LayerManagement.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "selection/Annotation.h"
#include "anatomy/OrganZoomDetail.h"
#include "anatomy/ZoomEffectParam.h"
#include "camera/CameraManager.h"
#include "camera/CameraPoseControl.h"
#include "engine/app/Log.h"
#include "engine/scene/SceneManager.h"
#include "input/GestureActions.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/StructureControl.h"

namespace KeltavoAR {

using Layer = ARAPI::LayerType;
using Look = ViewState::MaterialLook;

namespace {

constexpr const char* MODE = "_Mode";
constexpr const char* Z_WRITE = "_ZWrite";
constexpr const char* SRC_BLEND = "_SrcBlend";
constexpr const char* DST_BLEND = "_DstBlend";
// The position of a keyword here is its bit in MaterialLook::keywords: _ALPHATEST_ON is 1,
// _ALPHABLEND_ON is 2 and _ALPHAPREMULTIPLY_ON is 4. Reordering the list would make a state
// captured earlier switch other keywords.
constexpr const char* KEYWORDS[] = {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"};

bool IsMuscular(Layer layer) {
    return layer == Layer::Muscular_Superficial || layer == Layer::Muscular_Intermediate || layer == Layer::Muscular_Deep;
}

// Writes a value only where it differs, so a value the material never had stays unset.
void PutFloat(Engine::Material& m, std::string_view name, float value) {
    if (m.GetFloat(name) != value) m.SetFloat(name, value);
}
void PutInt(Engine::Material& m, std::string_view name, int value) {
    if (m.GetInt(name) != value) m.SetInt(name, value);
}

}  // namespace

void ViewStateKeeper::OnStart() {
    m_Subscriptions += ARAPI::OnRequestViewStateEvent.SubscribeScoped(this, &ViewStateKeeper::OnRequestViewStateEvent);
    m_Subscriptions += ARAPI::OnRestoreViewStateEvent.SubscribeScoped(this, &ViewStateKeeper::OnRestoreViewStateEvent);
}

void ViewStateKeeper::OnDestroyed() { m_Subscriptions.Clear(); }

// Walks the four layer lists and keeps the first occurrence of each material, compared by pointer,
// so a material used by two layers is captured once. Null entries are skipped, and without
// m_LayerAnimations the list is empty. CanShow compares its length with the number of looks in a
// state.
std::vector<Engine::MaterialPtr> ViewStateKeeper::Materials() const {
    std::vector<Engine::MaterialPtr> out;
    if (const BeamInAnimation* beamIn = m_LayerAnimations.Get())
        for (const auto* list : {&beamIn->m_OrganLayerMaterials, &beamIn->m_SkeletalLayerMaterials,
                                 &beamIn->m_MuscularLayerMaterials, &beamIn->m_SkinLayerMaterials})
            for (const Engine::MaterialPtr& m : *list)
                if (m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    return out;
}

void ViewStateKeeper::OnRequestViewStateEvent() { ARAPI::ViewStateResponse(ViewStateText::Format(Capture())); }

// Either path answers the host with one ViewStateRestored. The check has to come first because
// Restore keeps no copy of the old view to go back to.
void ViewStateKeeper::OnRestoreViewStateEvent(const ViewState& state) {
    std::string reason;
    if (!CanShow(state, reason)) {
        Engine::Log::Error("View state refused: " + reason);
        ARAPI::ViewStateRestored(false);
        return;
    }
    Restore(state);
    ARAPI::ViewStateRestored(true);
}

ViewState ViewStateKeeper::Capture() const {
    ViewState s;
    s.gender = ModelSelectionManager::SelectedGender();
    if (const LayerManagement* layers = m_LayerManagement.Get()) s.layer = layers->SelectedLayer();
    s.organ = OrganPropertyHandler::SELECTED_BODY_PART();
    // A body part whose value lies after prostate is recorded as no organ selected.
    if (static_cast<int>(s.organ) > static_cast<int>(ARAPI::BodyParts::prostate)) s.organ = ARAPI::BodyParts::none;
    // The flags held by the component are preferred, but only while the static map is set. Without
    // the component the static map itself is taken, and with no map organVisibility keeps its
    // default.
    if (const OrganZoomDetail* detail = m_OrganZoomDetail.Get(); detail && OrganZoomDetail::VisibilityMap()) {
        ARAPI::OrganVisibilityMap shown;
        // An organ met twice keeps its first flag; later entries for it are passed over.
        for (const auto& [organ, visible] : detail->OrganVisibility())
            if (!shown.Contains(organ)) shown.Add(organ, visible);
        s.organVisibility = shown;
    } else if (OrganZoomDetail::VisibilityMap()) {
        s.organVisibility = OrganZoomDetail::VisibilityMap();
    }
    if (const StructureControl* structures = m_Structures.Get()) {
        s.structure = structures->LabelledStructure();
        s.colours = structures->Colours();
        s.hidden = structures->Hidden();
        s.isolated = structures->Isolated();
        s.xray = structures->XRay();
    }
    if (const CameraPoseControl* camera = m_Camera.Get()) {
        const CameraPoseControl::Pose pose = camera->CurrentPose();
        s.cameraPosition = pose.cameraPosition;
        s.cameraRotation = pose.cameraRotation;
        s.avatarRotation = pose.avatarRotation;
    }
    const ZoomEffectParam* detail = m_SurfaceDetail.Get();
    for (const Engine::MaterialPtr& m : Materials()) {
        s.looks.push_back(LookOf(*m));
        // Materials that do not follow the zoom's surface detail are noted by name, so that
        // Restore can hold them again.
        if (detail && !detail->Follows(m)) s.heldDetail.push_back(m->Name());
    }
    // A missing group is recorded as inactive rather than left out, which keeps index i of the
    // state on index i of m_Groups and the two sizes equal for CanShow.
    for (const Engine::Ref<Engine::SceneObject>& group : m_Groups) s.groups.push_back(group && group->ActiveFlag());
    for (Engine::Renderer* renderer : LiveBodyPartRenderers()) {
        // Renderers still drawing with the layer's shared material are already covered by the
        // looks above.
        if (!renderer->HasOwnMaterial()) continue;
        const Engine::MaterialPtr own = renderer->GetSharedMaterial();
        // One look is kept for each material name, taken from the first renderer met; Restore
        // gives it to every live renderer whose material has that name.
        if (own && std::none_of(s.copies.begin(), s.copies.end(), [&](const Look& l) { return l.name == own->Name(); }))
            s.copies.push_back(LookOf(*own));
    }
    return s;
}

ViewState::MaterialLook ViewStateKeeper::LookOf(const Engine::Material& m) const {
    const BeamInAnimation* beamIn = m_LayerAnimations.Get();
    Look look;
    look.name = m.Name();
    look.textureState = m.GetFloat(beamIn->m_TextureStateParam);
    look.fadeInHeight = m.GetFloat(beamIn->m_ZoomHeightParam);
    look.maxHeight = m.GetFloat(beamIn->m_ZoomMaxHeightParam);
    look.scale = m.GetFloat(beamIn->m_ScaleParam);
    look.surfaceDetail = m.GetFloat(SurfaceDetailParam());
    look.colour = m.GetMainColor();
    look.renderQueue = m.RenderQueue();
    look.mode = m.GetFloat(MODE);
    look.zWrite = m.GetInt(Z_WRITE);
    look.srcBlend = m.GetInt(SRC_BLEND);
    look.dstBlend = m.GetInt(DST_BLEND);
    // Packs the enabled keywords into bits: with only the first and third enabled the mask is 1 +
    // 4 = 5.
    for (int k = 0; k < 3; ++k)
        if (m.IsKeywordEnabled(KEYWORDS[k])) look.keywords |= 1 << k;
    return look;
}

// Writes back the values LookOf reads, so a field added to one belongs in the other too. Each
// value is compared before it is set, and a material that already looks right is not written to.
void ViewStateKeeper::PutLook(Engine::Material& m, const ViewState::MaterialLook& look) const {
    const BeamInAnimation* beamIn = m_LayerAnimations.Get();
    PutFloat(m, beamIn->m_TextureStateParam, look.textureState);
    PutFloat(m, beamIn->m_ZoomHeightParam, look.fadeInHeight);
    PutFloat(m, beamIn->m_ZoomMaxHeightParam, look.maxHeight);
    PutFloat(m, beamIn->m_ScaleParam, look.scale);
    PutFloat(m, SurfaceDetailParam(), look.surfaceDetail);
    if (m.GetMainColor() != look.colour) m.SetMainColor(look.colour);
    if (m.RenderQueue() != look.renderQueue) m.SetRenderQueue(look.renderQueue);
    PutFloat(m, MODE, look.mode);
    PutInt(m, Z_WRITE, look.zWrite);
    PutInt(m, SRC_BLEND, look.srcBlend);
    PutInt(m, DST_BLEND, look.dstBlend);
    for (int k = 0; k < 3; ++k) {
        // Unpacks bit k of the mask: 5 gives on, off, on for the three keywords. Keywords whose
        // bit is clear are switched off as well, not just left alone.
        const bool on = (look.keywords >> k) & 1;
        if (m.IsKeywordEnabled(KEYWORDS[k]) != on) m.SetKeyword(KEYWORDS[k], on);
    }
}

// Takes the parameter name from the zoom component when there is one, so that capturing and
// restoring address the same shader value as its setting names.
std::string ViewStateKeeper::SurfaceDetailParam() const {
    const ZoomEffectParam* detail = m_SurfaceDetail.Get();
    return detail ? detail->m_ShaderParam : std::string("_SurfaceDetail");
}

// The result depends on the layer and the active flags at the moment of the call, so Restore calls
// it only after both are set. Handlers without a renderer are left out.
std::vector<Engine::Renderer*> ViewStateKeeper::LiveBodyPartRenderers() {
    std::vector<Engine::Renderer*> out;
    for (ObjectPropertyHandler* handler : Engine::FindAllComponents<ObjectPropertyHandler>())
        if (handler->IsActiveLayer() && handler->Owner().ActiveInScene())
            if (Engine::Renderer* renderer = handler->FindComponent<Engine::Renderer>()) out.push_back(renderer);
    return out;
}

// Changes nothing but the reason, which is written at the first check that fails. The checks run
// from the scene's set-up (materials, layer objects) to the state's content (organ, structures,
// selection).
bool ViewStateKeeper::CanShow(const ViewState& s, std::string& reason) const {
    const std::vector<Engine::MaterialPtr> materials = Materials();
    if (!m_LayerAnimations || s.looks.size() != materials.size()) {
        reason = fmt::format("it describes {} materials where this viewer has {}", s.looks.size(), materials.size());
        return false;
    }
    for (const Look& look : s.looks)
        if (std::none_of(materials.begin(), materials.end(), [&](const auto& m) { return m->Name() == look.name; })) {
            reason = "this viewer has no material named " + look.name;
            return false;
        }
    for (const Look& copy : s.copies)
        if (std::none_of(materials.begin(), materials.end(), [&](const auto& m) { return m->Name() == copy.name; })) {
            reason = "this viewer has no material named " + copy.name;
            return false;
        }
    // Held names are looked up among the state's own looks, which have just been matched to
    // materials, so a name that passes has a material here too.
    for (const std::string& held : s.heldDetail)
        if (std::none_of(s.looks.begin(), s.looks.end(), [&](const Look& l) { return l.name == held; })) {
            reason = "this viewer has no material named " + held;
            return false;
        }
    // The flags carry no names and are applied by index, so a different count could not be
    // assigned to the right objects.
    if (s.groups.size() != m_Groups.size()) {
        reason = fmt::format("it describes {} layer objects where this viewer has {}", s.groups.size(), m_Groups.size());
        return false;
    }
    const auto& structures = ARAPI::Structures();
    const char* avatar = s.gender == ARAPI::Gender::Female ? "female" : "male";
    if (s.organ != ARAPI::BodyParts::none &&
        std::none_of(structures.begin(), structures.end(), [&](const ARAPI::StructureInfo& i) {
            return i.layer == Layer::Organ && i.bodyPart == s.organ && ARAPI::OnAvatar(i, s.gender);
        })) {
        reason = fmt::format("the {} avatar has no {}", avatar, ARAPI::ToString(s.organ));
        return false;
    }
    const auto named = [&](int i) -> const ARAPI::StructureInfo& { return structures[static_cast<std::size_t>(i)]; };
    // One avatar is enough here, whichever is shown, because hidden and isolated structures apply
    // to both. The selected structure below must be on the avatar of the state.
    for (const auto* list : {&s.hidden, &s.isolated})
        for (int i : *list)
            if (!ARAPI::OnAvatar(named(i), ARAPI::Gender::Male) && !ARAPI::OnAvatar(named(i), ARAPI::Gender::Female)) {
                reason = named(i).name + " is on neither avatar";
                return false;
            }
    if (s.structure >= 0) {
        const ARAPI::StructureInfo& info = named(s.structure);
        // A bone or joint needs the skeletal layer. A muscle needs a muscular layer and a layer
        // value not below the shown one: with Muscular_Intermediate shown, an intermediate muscle
        // passes. The comparison relies on the order of the LayerType values. Organs and skin fail
        // both branches.
        const bool shownLayer = info.layer == Layer::Skeletal
                                    ? s.layer == Layer::Skeletal
                                    : IsMuscular(info.layer) && IsMuscular(s.layer) && info.layer >= s.layer;
        // Isolation hides the others only while the x-ray is off, at 1. With structure 3 isolated
        // and 7 selected, an x-ray of 1 refuses the state, while 0.4 accepts it because 7 is still
        // drawn faintly.
        const bool isolatedOut = !s.isolated.empty() && s.xray >= 1.0f &&
                                 std::find(s.isolated.begin(), s.isolated.end(), s.structure) == s.isolated.end();
        if (!ARAPI::OnAvatar(info, s.gender)) {
            reason = fmt::format("the {} avatar has no {}", avatar, info.name);
            return false;
        }
        if (!shownLayer) {
            reason = info.name + " is not a muscle, bone or joint of the shown layer";
            return false;
        }
        if (isolatedOut || std::find(s.hidden.begin(), s.hidden.end(), s.structure) != s.hidden.end()) {
            reason = info.name + " is selected but not shown";
            return false;
        }
    }
    return true;
}

// Runs before Restore sets anything, since a glide or spin still in progress would go on moving
// the camera or the avatar away from the restored pose. Components the scene does not refer to are
// skipped.
void ViewStateKeeper::StopEveryMotion() {
    if (CameraPoseControl* camera = m_Camera.Get()) camera->StopMoves();
    if (CameraManager* transitions = m_CameraManager.Get()) transitions->StopAllRoutines();
    if (GestureManager* gestures = m_Gestures.Get()) gestures->StopMotion();
    if (GestureActions* actions = m_GestureActions.Get()) actions->StopMotion();
    if (TouchRotationBehaviour* rotation = m_Rotation.Get()) rotation->StopMotion();
}

void ViewStateKeeper::Restore(const ViewState& s) {
    BeamInAnimation* beamIn = m_LayerAnimations.Get();
    StopEveryMotion();
    if (beamIn) beamIn->EndIntroAndFades();

    // The avatar, no selection, the layer: as the host's messages would set them, with
    // every fade they start ended at once.
    ARAPI::OnSetAvatarGenderEvent.Raise(s.gender);
    Annotation::ClearObjectSelection();
    OrganPropertyHandler::DeselectInPlace(false, false);
    ARAPI::OnLayerSelectEvent.Raise(s.layer);
    if (beamIn) beamIn->EndIntroAndFades();

    // The organs shown as the host's maps left them.
    if (OrganZoomDetail* detail = m_OrganZoomDetail.Get()) detail->RestoreVisibility(s.organVisibility);
    // The same map goes to the zoom detail component and to the organ handler, so the two agree on
    // which organs are shown.
    OrganPropertyHandler::RestoreVisibility(s.organVisibility);

    // The materials as they looked.
    ZoomEffectParam* surface = m_SurfaceDetail.Get();
    const std::vector<Engine::MaterialPtr> materials = Materials();
    std::vector<Engine::MaterialPtr> held;
    for (const Look& look : s.looks) {
        const auto found =
            std::find_if(materials.begin(), materials.end(), [&](const auto& m) { return m->Name() == look.name; });
        if (found == materials.end()) continue;
        PutLook(**found, look);
        if (std::find(s.heldDetail.begin(), s.heldDetail.end(), look.name) != s.heldDetail.end()) held.push_back(*found);
    }
    // All materials go through the reset first and only the held ones through the change event
    // after it; the other way round, the reset would also take in the materials just held.
    if (surface) {
        surface->OnOrganColourResetEvent(materials);
        if (!held.empty()) surface->OnOrganColourChangeEvent(held);
    }
    // Set after the layer event, which switches these same flags itself, so the captured values
    // are the ones that stay.
    for (std::size_t i = 0; i < m_Groups.size() && i < s.groups.size(); ++i)
        if (Engine::SceneObject* group = m_Groups[i].Get()) group->SetActive(s.groups[i]);

    // The camera and the avatar where they stood.
    CameraPoseControl::Pose pose;
    pose.cameraPosition = s.cameraPosition;
    pose.cameraRotation = s.cameraRotation;
    pose.avatarRotation = s.avatarRotation;
    // The pose is placed before the organs follow the zoom below, because the zoom is measured
    // from the camera's distance.
    if (CameraPoseControl* camera = m_Camera.Get()) camera->PlaceAt(pose);

    // The selected organ, or the organs following the zoom again.
    if (s.organ != ARAPI::BodyParts::none) {
        OrganPropertyHandler::SelectInPlace(s.organ, false, false);
    } else {
        if (OrganZoomDetail* detail = m_OrganZoomDetail.Get()) detail->FollowZoomNow();
        // The camera lock is lifted only when no organ is selected.
        if (GestureManager* gestures = m_Gestures.Get()) gestures->SetLockCamera(false);
    }

    // The structures' colours, visibility, isolation and x-ray, and the selected one.
    StructureControl* structures = m_Structures.Get();
    if (structures) structures->RestoreLook(s.colours, s.hidden, s.isolated, s.xray);
    // The muscles' and bones' own copies as they were made, undimmed; the selection dims them again.
    if (!s.copies.empty())
        for (Engine::Renderer* renderer : LiveBodyPartRenderers()) {
            // The copy is found by the name of the material in use, and renderers without a
            // captured copy are passed over before GetMaterial is called.
            const Engine::MaterialPtr shared = renderer->GetSharedMaterial();
            const auto copy = std::find_if(s.copies.begin(), s.copies.end(),
                                           [&](const Look& l) { return shared && l.name == shared->Name(); });
            if (copy == s.copies.end()) continue;
            Engine::MaterialPtr own = renderer->GetMaterial();
            PutLook(*own, *copy);
            // Overrides the texture state PutLook has just written: a copy captured at 0.3 is
            // first set to 0.3 and then to 1.
            PutFloat(*own, m_LayerAnimations->m_TextureStateParam, 1.0f);
        }
    if (structures) {
        // Selecting comes after the looks of the copies are written, because writing them
        // afterwards would undo the selection's dimming. Apply then draws colours, visibility and
        // selection together.
        if (s.structure >= 0) structures->SelectObjectStructure(s.structure);
        structures->Apply();
    }
}

}  // namespace KeltavoAR
