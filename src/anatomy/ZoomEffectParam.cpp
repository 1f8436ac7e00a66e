/*
 * Writes the zoom into groups of materials at a fixed interval, except those the host has
 * coloured. Colour events only switch a flag per material; the timed routine reads the flags and
 * does the writing. A change therefore shows at the next update, up to a quarter of a second
 * later.
 */
#include "anatomy/ZoomEffectParam.h"

#include <algorithm>

#include "anatomy/OrganColourManager.h"
#include "engine/math/Math.h"
#include "state/ViewMeasures.h"

namespace KeltavoAR {

void ZoomEffectParam::OnStart() {
    StartRoutine(UpdateShaderValue());
    m_Subscriptions +=
        OrganColourManager::OnOrganColourChangeEvent.SubscribeScoped(this, &ZoomEffectParam::OnOrganColourChangeEvent);
    m_Subscriptions +=
        OrganColourManager::OnOrganColourResetEvent.SubscribeScoped(this, &ZoomEffectParam::OnOrganColourResetEvent);
}

void ZoomEffectParam::OnDestroyed() { m_Subscriptions.Clear(); }

void ZoomEffectParam::SetFlags(const std::vector<Engine::MaterialPtr>& materials, bool follows) {
    for (MaterialGroup& group : m_MaterialGroups) {
        // A material without its flag is a scene error: it is given one rather than
        // written past the end of the list.
        if (group.m_ChangeMaterial.size() < group.m_Materials.size())
            group.m_ChangeMaterial.resize(group.m_Materials.size(), true);
        for (std::size_t j = 0; j < group.m_Materials.size(); ++j)
            if (std::find(materials.begin(), materials.end(), group.m_Materials[j]) != materials.end())
                group.m_ChangeMaterial[j] = follows;
    }
}

void ZoomEffectParam::OnOrganColourChangeEvent(const std::vector<Engine::MaterialPtr>& materials) {
    SetFlags(materials, false);
}

void ZoomEffectParam::OnOrganColourResetEvent(const std::vector<Engine::MaterialPtr>& materials) {
    SetFlags(materials, true);
}

// The first group that holds the material decides. A missing flag counts as following, as in
// ApplyZoom, and so does a material in no group.
bool ZoomEffectParam::Follows(const Engine::MaterialPtr& material) const {
    for (const MaterialGroup& group : m_MaterialGroups)
        for (std::size_t j = 0; j < group.m_Materials.size(); ++j)
            if (group.m_Materials[j] == material) return j >= group.m_ChangeMaterial.size() || group.m_ChangeMaterial[j];
    return true;
}

void ZoomEffectParam::ApplyZoom(float z) {
    for (const MaterialGroup& group : m_MaterialGroups) {
        // With a maximum of 0.8 and zoom 0.25, following materials get 0.2 and held ones 0.8.
        const float v = Engine::Math::Mix(0.0f, group.m_MaxValue, z);
        for (std::size_t j = 0; j < group.m_Materials.size(); ++j) {
            const Engine::MaterialPtr& material = group.m_Materials[j];
            if (!material) continue;
            // The flag list may be shorter than the material list until the first colour event
            // fills it up.
            const bool follows = j >= group.m_ChangeMaterial.size() || group.m_ChangeMaterial[j];
            material->SetFloat(m_ShaderParam, follows ? v : group.m_MaxValue);
        }
    }
}

Engine::Routine ZoomEffectParam::UpdateShaderValue() {
    for (;;) {
        // Waiting first puts the first update one interval after the start.
        co_await m_Interval;
        // The zoom measure needs the scene's gesture manager; without one nothing moves.
        if (const ViewMeasures* gestures = ViewMeasures::Current()) ApplyZoom(gestures->ZoomPercentage01());
    }
}

}  // namespace KeltavoAR
