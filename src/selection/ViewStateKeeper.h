#pragma once
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/ViewStateText.h"
#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace KeltavoAR {

class BeamInAnimation;
class CameraManager;
class CameraPoseControl;
class GestureActions;
class GestureManager;
class LayerManagement;
class OrganZoomDetail;
class StructureControl;
class TouchRotationBehaviour;
class ZoomEffectParam;

// The view state for the host: captures everything a person set (ViewState) when the
// host asks for it, and brings a state back when the host restores one. A restore
// first ends the intro and stops every motion in progress (coasting, glides, camera
// transitions, the idle spin, whose timer starts again), then sets the view exactly as
// captured: no fades, the camera and the avatar bit for bit; only the selected
// muscle's or bone's own dimming fades in as a tap's does. A state this viewer cannot
// show (another avatar's structure, other materials) is refused and changes nothing.
class ViewStateKeeper : public Engine::Component {
public:
    // ---- Scene-configured ----
    Engine::Ref<BeamInAnimation> m_LayerAnimations;
    Engine::Ref<LayerManagement> m_LayerManagement;
    Engine::Ref<OrganZoomDetail> m_OrganZoomDetail;
    Engine::Ref<ZoomEffectParam> m_SurfaceDetail;
    Engine::Ref<StructureControl> m_Structures;
    Engine::Ref<CameraPoseControl> m_Camera;
    Engine::Ref<CameraManager> m_CameraManager;
    Engine::Ref<GestureManager> m_Gestures;
    Engine::Ref<GestureActions> m_GestureActions;
    Engine::Ref<TouchRotationBehaviour> m_Rotation;
    // The layers' scene objects whose active flags the layer changes switch.
    std::vector<Engine::Ref<Engine::SceneObject>> m_Groups;

    void OnRequestViewStateEvent();
    void OnRestoreViewStateEvent(const ViewState& state);

    ViewState Capture() const;
    // False with the reason when this viewer cannot show the state.
    bool CanShow(const ViewState& state, std::string& reason) const;
    // Sets the view as the state says (it must be one CanShow accepts).
    void Restore(const ViewState& state);

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    // The layers' shared materials, each once: organs, skeleton, muscles, skin.
    std::vector<Engine::MaterialPtr> Materials() const;
    void StopEveryMotion();
    ViewState::MaterialLook LookOf(const Engine::Material& material) const;
    void PutLook(Engine::Material& material, const ViewState::MaterialLook& look) const;
    std::string SurfaceDetailParam() const;
    // The renderers of the muscles and bones that take taps now.
    static std::vector<Engine::Renderer*> LiveBodyPartRenderers();

    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
