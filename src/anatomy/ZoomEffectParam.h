#pragma once
#include <string>
#include <vector>

#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Drives one shader parameter of groups of materials with the zoom, four times a
// second: 0 zoomed out, each group's maximum fully zoomed in. Materials that the host
// has recoloured are held at the maximum until the colours are reset.
class ZoomEffectParam : public Engine::Component {
public:
    // One group of materials (scene data, changed at run time by colour events).
    struct MaterialGroup {
        std::vector<Engine::MaterialPtr> m_Materials;
        // One flag per material: true follows the zoom, false holds it at m_MaxValue.
        std::vector<bool> m_ChangeMaterial;
        float m_MaxValue = 0.0f;
    };

    // The update period, seconds.
    static constexpr float INTERVAL = 0.25f;

    // The shader parameter to drive (scene-configured).
    std::string m_ShaderParam;
    std::vector<MaterialGroup> m_MaterialGroups;

    void OnOrganColourChangeEvent(const std::vector<Engine::MaterialPtr>& materials);
    void OnOrganColourResetEvent(const std::vector<Engine::MaterialPtr>& materials);

    // One update with the zoom measure z (0 to 1): what the routine does every INTERVAL.
    void ApplyZoom(float z);
    // Whether the material follows the zoom (false: held at its group's maximum).
    bool Follows(const Engine::MaterialPtr& material) const;

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Routine UpdateShaderValue();
    void SetFlags(const std::vector<Engine::MaterialPtr>& materials, bool follows);

    Engine::Seconds m_Interval{INTERVAL};
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
