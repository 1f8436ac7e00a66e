#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneInstance.h"

namespace KeltavoAR {

// Drives one shader parameter of each organ's materials every frame while started:
// between the organ's minimum (zoomed out) and maximum (fully zoomed in), and 0 for
// organs the host has made invisible. Its start blends in from the present values
// over about a second.
class OrganZoomDetail : public Engine::Component {
public:
    // One organ's materials and range (scene data, but currentMaxValue).
    struct BodyPartMaterial {
        ARAPI::BodyParts bodyPart = ARAPI::BodyParts::none;
        std::vector<Engine::MaterialPtr> materials;
        float minValue = 0.0f;
        float maxValue = 0.0f;
        // maxValue while the organ is visible, 0 while it is invisible.
        float currentMaxValue = 0.0f;
        float CurrentMaxValue() const { return currentMaxValue; }
    };

    // The registered instance; when none is, the first one in the scene, then remembered.
    static OrganZoomDetail* Instance();

    std::string m_ShaderParam = "_TextureState";
    std::vector<BodyPartMaterial> m_BodyPartMaterials;

    void OnSetOrganVisibilityEvent(const ARAPI::OrganVisibilityMap& visibilityMap);
    // Blends the organs in from their present values, then follows the zoom.
    void StartZoomFade();
    // Stops driving; the values stay where they are.
    void StopZoomFade();
    // Follows the zoom from this frame on, without the blend-in.
    void FollowZoomNow();

    // Whether each organ is shown now (the host's maps so far), by organ.
    std::vector<std::pair<ARAPI::BodyParts, bool>> OrganVisibility() const;
    // Puts back what the host's maps left: `shown` becomes the last map and every organ
    // is shown as it says (one it does not name is not shown); none: no map yet.
    void RestoreVisibility(const std::optional<ARAPI::OrganVisibilityMap>& shown);
    bool IsActive() const { return m_IsActive; }

    // The value an organ is driven to at zoom z (0 to 1).
    static float TargetValue(const BodyPartMaterial& part, float z);

    // The last visibility map received, kept for the viewer (none before the first).
    static const std::optional<ARAPI::OrganVisibilityMap>& VisibilityMap() { return m_VisibilityMap.Get(); }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Routine UpdateShaderValue();
    Engine::Routine FollowZoom();
    void ApplyZoom();
    void ApplyVisibility(const ARAPI::OrganVisibilityMap& visibilityMap);
    float ZoomMeasure() const;

    static inline Engine::PerWorld<Engine::SceneInstance<OrganZoomDetail>> m_Instance;
    static inline Engine::PerWorld<std::optional<ARAPI::OrganVisibilityMap>> m_VisibilityMap;
    bool m_IsActive = false;
    std::vector<float> m_StartValues;  // the blend-in's start value of each organ
    Engine::EndOfFrame m_FrameDelay;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
