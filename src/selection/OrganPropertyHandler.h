#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/SelectedBodyPart.h"
#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

// The selection state of one organ object. Organs are matched by name, so several
// objects with one name make up one organ and are selected together. Selecting turns
// the organ opaque and fades its texture state up, fades every other open organ out,
// locks the camera, glides it to the organ and tells the host; a second tap, a tap
// into empty space, the host's deselect or the closing of the organ's group undoes it.
// An organ hidden by the host is not selectable, and an organ of the hidden avatar
// (inactive) takes no part in the selections made on the shown one.
//
// Also holds the viewer-wide selected body part: the one last reported to the host as
// selected, `none` while no organ is selected. Scene loads and resets leave it unchanged.
class OrganPropertyHandler : public Engine::Component {
public:
    // The shader parameter through which organ shaders fade an organ.
    static constexpr const char* TEXTURE_STATE_PARAM = "_TextureState";

    static ARAPI::BodyParts SELECTED_BODY_PART() { return M_SELECTED_BODY_PART; }
    // Written only by the organ selection; the value itself lives in SelectedBodyPart,
    // which the bridge reads too.
    static inline Engine::PerWorld<ARAPI::BodyParts>& M_SELECTED_BODY_PART = SelectedBodyPart::s_Value;
    // The host's last visibility map, shared by all organs; absent until the first one.
    static inline Engine::PerWorld<std::optional<ARAPI::OrganVisibilityMap>> m_VisibilityMap;

    // Scene-configured.
    std::string m_OrganName;
    ARAPI::BodyParts m_BodyPart = ARAPI::BodyParts::none;
    bool m_DontChangeTransparency = false;

    const std::string& OrganName() const { return m_OrganName; }
    Engine::Collider* OrganCollider() const { return m_MeshCollider.Get(); }
    ARAPI::BodyParts BodyPart() const { return m_BodyPart; }

    bool IsSelectionInitiated() const { return m_IsSelectionInitiated; }
    bool Selected() const { return m_Selected; }
    bool Visible() const { return m_Visible; }
    // The host's visibility maps last said this organ is hidden. A hidden organ is not
    // selectable: its collider is off while it is hidden.
    bool HiddenByHost() const { return m_VisibilityKnown && !m_Visible; }
    bool TutorialBlockInput() const { return m_TutorialBlockInput; }
    ARAPI::BodyParts TutorialBodyPart() const { return m_TutorialBodyPart; }
    // The most recent fade, cleared when a fade runs to its end.
    Engine::RoutineHandle FadeRoutine() const { return m_FadeCR; }

    // Opens the organ for selection (its collider on); repeated calls do nothing more.
    void InitiateTheSelection();
    // Closes it for selection (collider off), deselecting it when it was selected.
    void CloseTheSelection();
    // Handler of the organ notification of the tap selection.
    void OnOrganSelection(Engine::SceneObject* selected);
    // Fades this organ out.
    void ResetOrgan();

    void OnSetOrganVisibilityEvent(const ARAPI::OrganVisibilityMap& map);
    void CheckVisibility();

    // ---- The organ selection from inside the viewer (a focus, a restored view) ----
    // Selects the organ where the camera is, as a tap selects it otherwise: its objects
    // on both avatars selected, the camera locked, the organ zoom detail stopped; with
    // `fade`, the organ fades up and the other organs out; with `tellHost`, the host
    // hears ZEPHRON_SELECT_ORGAN. The organ is brain to prostate.
    static void SelectInPlace(ARAPI::BodyParts organ, bool fade, bool tellHost);
    // Ends the selection without moving the camera; the organ zoom detail blends in
    // again with `fade` (and is left stopped without). With `tellHost`, the host hears
    // ZEPHRON_DESELECT_ORGAN when an organ was selected.
    static void DeselectInPlace(bool fade, bool tellHost);
    // Puts back the host's maps as they stand: `shown` becomes the last map and every
    // organ object is shown as it says (one it does not name is not); none: no map yet.
    static void RestoreVisibility(const std::optional<ARAPI::OrganVisibilityMap>& shown);

    void OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts bodyPart);
    void OnRequestZoomTutorialEvent(bool enable);
    void OnTutorialCompleteEvent();

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Renderer* OrganRenderer();
    // The fade of the organ's materials towards shown (texture state 1) or faded
    // (fadeAmount); scale has no effect.
    Engine::Routine FadeAnimationCR(std::vector<Engine::MaterialPtr> materials, bool show, int transparentLayer,
                                    float fadeAmount, float scale);

    bool m_IsSelectionInitiated = false;
    Engine::Ref<Engine::Collider> m_MeshCollider;
    bool m_Selected = false;
    Engine::Ref<Engine::Renderer> m_Renderer;
    bool m_RendererLookedUp = false;
    Engine::RoutineHandle m_FadeCR;
    bool m_Visible = false;
    bool m_VisibilityKnown = false;  // a visibility map has had an entry for this organ
    bool m_TutorialBlockInput = false;
    ARAPI::BodyParts m_TutorialBodyPart = ARAPI::BodyParts::none;
    Engine::EndOfFrame m_FrameDelay;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
