/*
 * Keeps the look of each numbered structure (colour, hidden, isolated, x-ray level), focuses
 * structures for the host and reports the taps on them. A structure's number is its index in
 * ARAPI::Structures(), in m_Structures and in the look vectors alike. Host messages about the look
 * write that state and call Apply, which draws it. Selection lives elsewhere, organs in
 * OrganPropertyHandler and other structures in the Annotation label, so OnLateUpdate compares it
 * with what was last drawn and redraws on a difference.
 */
#include "selection/StructureControl.h"

#include "anatomy/LayerManagement.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "camera/CameraManager.h"
#include "camera/CameraPoseControl.h"
#include "engine/app/Log.h"
#include "engine/math/Rotation.h"
#include "selection/Annotation.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"

namespace KeltavoAR {

using Layer = ARAPI::LayerType;

namespace {
// Null for a negative number or one past the list, so callers can pass in unchecked numbers from
// the host or the -1 of StructureOf.
const ARAPI::StructureInfo* InfoOf(int structure) {
    const auto& all = ARAPI::Structures();
    return structure >= 0 && static_cast<std::size_t>(structure) < all.size() ? &all[static_cast<std::size_t>(structure)]
                                                                             : nullptr;
}
}  // namespace

StructureControl* StructureControl::Instance() { return m_Instance->GetOrFind(); }

std::size_t StructureControl::Count() const { return m_Structures.size(); }

// Makes the look vectors as long as m_Structures, so one check against Count() covers them all. A
// structure gets up to two pieces, one for each avatar that has it, and both objects map back to
// its number.
void StructureControl::OnCreated() {
    m_Instance->Set(this);
    m_Colours.assign(Count(), std::nullopt);
    m_Hidden.assign(Count(), false);
    m_Isolated.assign(Count(), false);
    for (std::size_t i = 0; i < Count(); ++i)
        for (const Engine::Ref<Engine::SceneObject>& object : {m_Structures[i].male, m_Structures[i].female})
            if (Engine::SceneObject* o = object.Get()) {
                m_Pieces.push_back({o, o->FindComponent<Engine::Renderer>(), static_cast<int>(i)});
                m_ByObject.emplace(o, static_cast<int>(i));
            }
}

void StructureControl::OnStart() {
    m_Subscriptions += ARAPI::OnFocusStructureEvent.SubscribeScoped(this, &StructureControl::OnFocusStructureEvent);
    m_Subscriptions +=
        ARAPI::OnSetStructureColoursEvent.SubscribeScoped(this, &StructureControl::OnSetStructureColoursEvent);
    m_Subscriptions +=
        ARAPI::OnSetStructureVisibilityEvent.SubscribeScoped(this, &StructureControl::OnSetStructureVisibilityEvent);
    m_Subscriptions += ARAPI::OnIsolateStructuresEvent.SubscribeScoped(this, &StructureControl::OnIsolateStructuresEvent);
    m_Subscriptions += ARAPI::OnSetXRayEvent.SubscribeScoped(this, &StructureControl::OnSetXRayEvent);
    m_Subscriptions += ARAPI::OnSetCameraEvent.SubscribeScoped(this, &StructureControl::OnSetCameraEvent);
    m_Subscriptions += ModelSelectionManager::OnTapSelection.SubscribeScoped(this, &StructureControl::OnTapSelection);
}

void StructureControl::OnDestroyed() { m_Subscriptions.Clear(); }

int StructureControl::StructureOf(const Engine::SceneObject* object) const {
    const auto found = m_ByObject.find(object);
    return found == m_ByObject.end() ? -1 : found->second;
}

// Derived from what the label is attached to: -1 when no label is active, and also when it is
// attached to something that is not a structure.
int StructureControl::LabelledStructure() const {
    const Annotation* label = Annotation::Instance();
    if (!label || !label->IsActive()) return -1;
    const Engine::Renderer* attached = label->AttachedObject();
    return attached ? StructureOf(&attached->Owner()) : -1;
}

// Any gender other than Female gives the male object. Null covers a number out of range as well as
// a structure the shown avatar lacks, so a non-null result also proves the index.
Engine::SceneObject* StructureControl::OnShownAvatar(int structure) const {
    if (structure < 0 || static_cast<std::size_t>(structure) >= Count()) return nullptr;
    const Structure& s = m_Structures[static_cast<std::size_t>(structure)];
    return (ModelSelectionManager::SelectedGender() == ARAPI::Gender::Female ? s.female : s.male).Get();
}

// Several structures can share one body part; the lowest number with an object on the shown avatar
// stands for the organ.
int StructureControl::FirstStructureOf(ARAPI::BodyParts organ) const {
    const auto& all = ARAPI::Structures();
    for (std::size_t i = 0; i < all.size() && i < Count(); ++i)
        if (all[i].layer == Layer::Organ && all[i].bodyPart == organ && OnShownAvatar(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

// ---- The host's messages ----

void StructureControl::OnFocusStructureEvent(int structure, int style, float seconds) {
    const ARAPI::StructureInfo* info = InfoOf(structure);
    Engine::SceneObject* object = OnShownAvatar(structure);
    // Refused before anything changes, so a bad number leaves the layer, the selection and the
    // camera as they were.
    if (!info || !object) {
        Engine::Log::Error("Param error: Structure is not on the shown avatar: " + (info ? info->name : std::to_string(structure)));
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::InvalidParams);
        return;
    }
    // Its layer goes on show (as the host's layer choice would), the other kind of selection ends.
    LayerManagement* layers = m_LayerManagement.Get();
    if (info->layer != Layer::Skin && layers && layers->SelectedLayer() != info->layer)
        ARAPI::OnLayerSelectEvent.Raise(info->layer);
    // A focus on an organ skips this, because SelectInPlace replaces the old organ selection once
    // the camera has landed.
    if (info->layer != Layer::Organ && OrganPropertyHandler::SELECTED_BODY_PART() != ARAPI::BodyParts::none)
        OrganPropertyHandler::DeselectInPlace(true, true);
    if ((info->layer == Layer::Organ || info->layer == Layer::Skin) &&
        (LabelledStructure() >= 0 || ObjectPropertyHandler::SelectedObject()))
        Annotation::ClearObjectSelection();

    // The layer and the old selection may already have changed by now; without a camera the host
    // gets an error and nothing new is selected.
    CameraPoseControl* camera = m_Camera.Get();
    if (!camera) {
        Engine::Log::Error("No Zephron camera for the focus on " + info->name);
        ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::ZephronError);
        return;
    }
    // The index needs no check: OnShownAvatar gives an object only for a number below Count().
    const Structure& s = m_Structures[static_cast<std::size_t>(structure)];
    const glm::vec3 view = ModelSelectionManager::SelectedGender() == ARAPI::Gender::Female ? s.femaleView : s.maleView;
    // The move can end later, so the callback holds a Ref and the number, not a bare pointer. The
    // host is answered whether or not the camera landed, but only a landed move selects.
    camera->MoveTo(view, Engine::Rotation::Identity(), s.fromBehind ? 180.0f : 0.0f,
                   static_cast<CameraManager::CameraBehaviours>(style), seconds,
                   [self = Engine::Ref<StructureControl>(this), structure](bool landed) {
                       CameraPoseControl::Answer(landed);
                       if (StructureControl* me = self.Get(); me && landed) me->SelectFocused(structure);
                   });
}

void StructureControl::SelectFocused(int structure) {
    const ARAPI::StructureInfo* info = InfoOf(structure);
    if (!info) return;
    if (info->layer == Layer::Organ) {
        OrganPropertyHandler::SelectInPlace(info->bodyPart, true, true);
        // Remembered so that a later deselecting tap reports this very structure, not just the
        // organ's first.
        m_OrganStructure = structure;
    } else if (info->layer != Layer::Skin) {
        SelectObjectStructure(structure);
    }
    m_Dirty = true;
    // Skin structures get here too: they are reported although nothing is selected for them.
    ARAPI::StructureSelected(structure);
}

// Does nothing when the label is already on the structure; otherwise the selection is made by
// raising OnObjectSelected, not written here.
void StructureControl::SelectObjectStructure(int structure) {
    Engine::SceneObject* object = OnShownAvatar(structure);
    if (!object || LabelledStructure() == structure) return;
    // A second tap on the shared selection would end it: start from none.
    if (ObjectPropertyHandler::SelectedObject() == object) Annotation::ClearObjectSelection();
    ModelSelectionManager::OnObjectSelected.Raise(object);
    m_Dirty = true;
}

// An empty map clears every colour, while a filled one changes only the structures it names.
void StructureControl::OnSetStructureColoursEvent(const ARAPI::StructureColourMap& colours) {
    if (colours.empty()) m_Colours.assign(Count(), std::nullopt);
    // The cast turns a negative number such as -1 into a huge one, so the single comparison
    // rejects both ends of the range.
    for (const auto& [structure, colour] : colours)
        if (static_cast<std::size_t>(structure) < Count()) m_Colours[static_cast<std::size_t>(structure)] = colour;
    m_Dirty = true;
    Apply();
}

// Merges into the flags kept so far: a structure not named keeps its state, and an empty map
// changes nothing.
void StructureControl::OnSetStructureVisibilityEvent(const ARAPI::StructureFlagMap& visibility) {
    for (const auto& [structure, visible] : visibility)
        if (static_cast<std::size_t>(structure) < Count()) m_Hidden[static_cast<std::size_t>(structure)] = !visible;
    Apply();
}

// Replaces the whole isolation each time; an empty list ends it.
void StructureControl::OnIsolateStructuresEvent(const ARAPI::StructureList& structures) {
    m_Isolated.assign(Count(), false);
    for (int structure : structures)
        if (static_cast<std::size_t>(structure) < Count()) m_Isolated[static_cast<std::size_t>(structure)] = true;
    m_Isolating = !structures.empty();
    Apply();
}

// Besides setting the opacity, a level below 1 keeps the structures outside an isolation on show.
void StructureControl::OnSetXRayEvent(float level) {
    m_XRay = level;
    Apply();
}

// The host is placing the camera, so the organ selection ends in place, without the camera move
// that CloseTheSelection would start.
void StructureControl::OnSetCameraEvent(const ARAPI::CameraPose&, float) {
    if (OrganPropertyHandler::SELECTED_BODY_PART() != ARAPI::BodyParts::none) OrganPropertyHandler::DeselectInPlace(true, true);
}

// ---- Taps ----

void StructureControl::OnTapSelection(bool before, Engine::SceneObject* hit) {
    // Works as a pair of calls around one tap: the first stores the selection, and the second
    // compares with it to tell what the tap changed.
    const ARAPI::BodyParts organ = OrganPropertyHandler::SELECTED_BODY_PART();
    const int label = LabelledStructure();
    if (before) {
        m_TapOrgan = organ;
        m_TapLabel = label;
        return;
    }
    // One report a tap: what it selected, or else what it deselected.
    int tapped = -1;
    // New selections are tested ahead of lost ones. A tap that takes the selection from label 12
    // to an organ changes both values, and only the organ is reported.
    if (organ != m_TapOrgan && organ != ARAPI::BodyParts::none) {
        const int hitStructure = StructureOf(hit);
        const ARAPI::StructureInfo* info = InfoOf(hitStructure);
        // The object hit names the structure when it belongs to the selected organ; otherwise the
        // organ's first structure is reported.
        tapped = info && info->layer == Layer::Organ && info->bodyPart == organ ? hitStructure : FirstStructureOf(organ);
        m_OrganStructure = tapped;
    } else if (label != m_TapLabel && label >= 0) {
        tapped = label;
    } else if (organ != m_TapOrgan) {
        const ARAPI::StructureInfo* info = InfoOf(m_OrganStructure);
        // m_OrganStructure may belong to another organ, so it counts only if its body part is that
        // of the organ just lost.
        tapped = info && info->bodyPart == m_TapOrgan ? m_OrganStructure : FirstStructureOf(m_TapOrgan);
    } else if (label != m_TapLabel) {
        tapped = m_TapLabel;
    }
    m_Dirty = true;
    if (tapped >= 0) ARAPI::StructureTapped(tapped);
}

// ---- Without a finger ----

bool StructureControl::Reachable(int structure) const {
    const ARAPI::StructureInfo* info = InfoOf(structure);
    const LayerManagement* layers = m_LayerManagement.Get();
    if (!info || !layers || info->layer == Layer::Skin || static_cast<std::size_t>(structure) >= Count()) return false;
    const Layer shown = layers->SelectedLayer();
    const auto depth = [](Layer layer) {
        return layer == Layer::Muscular_Superficial ? 1 : layer == Layer::Muscular_Intermediate ? 2 : layer == Layer::Muscular_Deep ? 3 : 0;
    };
    // On a muscular layer the deeper ones count as well. With Muscular_Intermediate shown (2),
    // deep muscles (3) pass and superficial ones (1) do not; a shown layer of depth 0 accepts only
    // its own structures.
    const bool ofShownLayer = depth(shown) > 0 ? depth(info->layer) >= depth(shown) : info->layer == shown;
    if (!ofShownLayer) return false;
    const auto i = static_cast<std::size_t>(structure);
    // Has to stay the opposite of the shown test in Apply, or structures could be offered that are
    // not drawn. While isolating, an x-ray level of 0.3 keeps the others drawn and reachable; at
    // 1.0 they are neither.
    if (m_Hidden[i] || (m_Isolating && !m_Isolated[i] && !(m_XRay < 1.0f))) return false;
    Engine::SceneObject* object = OnShownAvatar(structure);
    if (!object) return false;
    if (info->layer == Layer::Organ)
        if (const OrganPropertyHandler* organ = object->FindComponent<OrganPropertyHandler>(); organ && organ->HiddenByHost())
            return false;
    return true;
}

std::vector<int> StructureControl::ReachableStructures() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < Count() && i < ARAPI::Structures().size(); ++i)
        if (Reachable(static_cast<int>(i))) out.push_back(static_cast<int>(i));
    return out;
}

bool StructureControl::IsSelected(int structure) const {
    const ARAPI::StructureInfo* info = InfoOf(structure);
    // Also keeps -1 from matching the -1 that LabelledStructure gives when there is no label.
    if (!info) return false;
    // Each structure of the selected organ counts, not just the one tapped. Without the test for
    // none, a structure whose body part is none would count as selected whenever no organ is.
    if (info->layer == Layer::Organ)
        return OrganPropertyHandler::SELECTED_BODY_PART() != ARAPI::BodyParts::none &&
               OrganPropertyHandler::SELECTED_BODY_PART() == info->bodyPart;
    return LabelledStructure() == structure;
}

// True says that the structure was reachable and the tap was made, not that the structure ended up
// selected.
bool StructureControl::SelectAsTapped(int structure) {
    if (!Reachable(structure)) return false;
    Engine::SceneObject* object = OnShownAvatar(structure);
    const ARAPI::StructureInfo* info = InfoOf(structure);
    // Every object of the organ on the shown avatar opens, as its group opens them.
    std::vector<Engine::Ref<OrganPropertyHandler>> opened;
    // OnOrganSelection ignores a closed organ, so its objects are opened first, whatever the
    // camera's distance. info needs no null test, because Reachable has checked it.
    if (info->layer == Layer::Organ) {
        const auto& all = ARAPI::Structures();
        for (std::size_t i = 0; i < all.size() && i < Count(); ++i) {
            if (all[i].layer != Layer::Organ || all[i].bodyPart != info->bodyPart) continue;
            if (Engine::SceneObject* piece = OnShownAvatar(static_cast<int>(i)))
                if (OrganPropertyHandler* organ = piece->FindComponent<OrganPropertyHandler>();
                    organ && !organ->IsSelectionInitiated()) {
                    organ->InitiateTheSelection();
                    // Only the organs opened here are kept, so the clean-up below does not close
                    // those that were open before.
                    opened.emplace_back(organ);
                }
        }
    }
    ModelSelectionManager::TapOn(object);
    // A tap a tutorial refuses leaves the organ closed, as it was.
    if (!IsSelected(structure))
        for (const Engine::Ref<OrganPropertyHandler>& organ : opened)
            if (OrganPropertyHandler* o = organ.Get()) o->CloseTheSelection();
    return true;
}

// ---- Drawing ----

void StructureControl::Apply() {
    const ARAPI::BodyParts organ = OrganPropertyHandler::SELECTED_BODY_PART();
    const auto& all = ARAPI::Structures();
    int label = LabelledStructure();
    // Structures outside the isolation are switched off only when the x-ray level is not below 1;
    // otherwise they stay, drawn at that level around the isolated ones.
    const auto shown = [this](std::size_t i) { return !m_Hidden[i] && (!m_Isolating || m_Isolated[i] || m_XRay < 1.0f); };
    // A structure that is no longer shown is no longer selected either.
    if (label >= 0 && !shown(static_cast<std::size_t>(label))) {
        Annotation::ClearObjectSelection();
        label = -1;
    }
    for (const Piece& piece : m_Pieces) {
        Engine::SceneObject* object = piece.object.Get();
        if (!object) continue;
        const auto i = static_cast<std::size_t>(piece.structure);
        const bool isOrgan = i < all.size() && all[i].layer == Layer::Organ;
        // An organ is treated as a whole: each structure with the selected body part counts,
        // whereas a label marks a single structure.
        const bool selected = piece.structure == label || (isOrgan && organ != ARAPI::BodyParts::none && all[i].bodyPart == organ);
        const bool isolatedIn = m_Isolating && m_Isolated[i];
        object->SetActive(shown(i));
        if (Engine::Renderer* renderer = piece.renderer.Get()) {
            renderer->SetMainColourOverride(m_Colours[i]);
            // With an x-ray level of 0.3, selected and isolated pieces are drawn at 1 and the rest
            // at 0.3.
            renderer->SetOpacity(selected || isolatedIn ? 1.0f : m_XRay);
        }
    }
    // Records the selection just drawn. OnLateUpdate compares against it, so without these two
    // lines a change of selection would cause a redraw on every later frame.
    m_AppliedOrgan = organ;
    m_AppliedLabel = label;
    m_Dirty = false;
}

// Catches selection changes that were made without a call to Apply, and gathers several marked in
// one frame into a single redraw.
void StructureControl::OnLateUpdate() {
    if (m_Dirty || OrganPropertyHandler::SELECTED_BODY_PART() != m_AppliedOrgan || LabelledStructure() != m_AppliedLabel)
        Apply();
}

// ---- The view state ----

ARAPI::StructureColourMap StructureControl::Colours() const {
    // Lists only structures that have a colour; RestoreLook clears the colours first, so the list
    // is enough to bring them back.
    ARAPI::StructureColourMap out;
    for (std::size_t i = 0; i < Count(); ++i)
        if (m_Colours[i]) out.emplace_back(static_cast<int>(i), *m_Colours[i]);
    return out;
}

ARAPI::StructureList StructureControl::Hidden() const {
    ARAPI::StructureList out;
    for (std::size_t i = 0; i < Count(); ++i)
        if (m_Hidden[i]) out.push_back(static_cast<int>(i));
    return out;
}

ARAPI::StructureList StructureControl::Isolated() const {
    ARAPI::StructureList out;
    // Gives an empty list while nothing is isolated, which RestoreLook passes on as the end of an
    // isolation.
    for (std::size_t i = 0; m_Isolating && i < Count(); ++i)
        if (m_Isolated[i]) out.push_back(static_cast<int>(i));
    return out;
}

// Replaces the look instead of merging into it: a structure the arguments do not name ends up
// without a colour, not hidden and not isolated.
void StructureControl::RestoreLook(const ARAPI::StructureColourMap& colours, const ARAPI::StructureList& hidden,
                                   const ARAPI::StructureList& isolated, float xray) {
    m_Colours.assign(Count(), std::nullopt);
    m_Hidden.assign(Count(), false);
    for (const auto& [structure, colour] : colours)
        if (static_cast<std::size_t>(structure) < Count()) m_Colours[static_cast<std::size_t>(structure)] = colour;
    for (int structure : hidden)
        if (static_cast<std::size_t>(structure) < Count()) m_Hidden[static_cast<std::size_t>(structure)] = true;
    m_XRay = xray;
    // Has to come last: it calls Apply, which draws the colours, the hidden flags and the x-ray
    // level stored above.
    OnIsolateStructuresEvent(isolated);
}

}  // namespace KeltavoAR
