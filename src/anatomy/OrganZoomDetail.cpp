/*
 * Writes the zoom into each organ's shader parameter, one value per organ and frame. StartZoomFade
 * runs a blend that passes into FollowZoom, while FollowZoomNow goes there directly; both stop the
 * running routine first, so only one writes at a time. Visibility maps write no material
 * themselves: they change each organ's current maximum, which the running routine reads on its
 * next step.
 */
#include "anatomy/OrganZoomDetail.h"

#include <algorithm>

#include "bridge/ReducedMotion.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "state/ViewMeasures.h"

namespace KeltavoAR {


OrganZoomDetail* OrganZoomDetail::Instance() { return m_Instance->GetOrFind(); }

void OrganZoomDetail::OnCreated() { m_Instance->Set(this); }

void OrganZoomDetail::OnStart() {
    m_Subscriptions +=
        ARAPI::OnSetOrganVisibilityEvent.SubscribeScoped(this, &OrganZoomDetail::OnSetOrganVisibilityEvent);
    // The map is kept outside the component, so one received by an earlier instance still applies
    // to this one.
    if (const auto& map = m_VisibilityMap.Get()) ApplyVisibility(*map);
}

void OrganZoomDetail::OnDestroyed() { m_Subscriptions.Clear(); }

void OrganZoomDetail::OnSetOrganVisibilityEvent(const ARAPI::OrganVisibilityMap& visibilityMap) {
    m_VisibilityMap = visibilityMap;
    ApplyVisibility(visibilityMap);
}

// Organs the map does not name keep their present visibility; compare RestoreVisibility, which
// hides them.
void OrganZoomDetail::ApplyVisibility(const ARAPI::OrganVisibilityMap& visibilityMap) {
    for (BodyPartMaterial& part : m_BodyPartMaterials)
        if (const bool* visible = visibilityMap.Find(part.bodyPart)) part.currentMaxValue = *visible ? part.maxValue : 0.0f;
}

// The minimum holds only while the current maximum lies above it. With minimum 0.2 and maximum 1,
// zoom 0.5 gives 0.5 and zoom 0.1 is raised to 0.2; an invisible organ has maximum 0 and so gets
// 0, not 0.2.
float OrganZoomDetail::TargetValue(const BodyPartMaterial& part, float z) {
    float v = z * part.currentMaxValue;
    if (part.currentMaxValue > part.minValue) v = std::max(part.minValue, v);
    return v;
}

void OrganZoomDetail::StartZoomFade() {
    m_IsActive = true;
    StopAllRoutines();
    StartRoutine(UpdateShaderValue());
}

void OrganZoomDetail::StopZoomFade() {
    m_IsActive = false;
    StopAllRoutines();
}

float OrganZoomDetail::ZoomMeasure() const {
    // The zoom needs the scene's gesture manager; without one the view counts as zoomed out.
    const ViewMeasures* gestures = ViewMeasures::Current();
    return gestures ? gestures->ZoomPercentage01() : 0.0f;
}

Engine::Routine OrganZoomDetail::UpdateShaderValue() {
    float t = 0.0f;
    // One start value per organ, by index: the last non-empty material of the organ sets it. The
    // organ table must keep its size while the blend runs.
    m_StartValues.assign(m_BodyPartMaterials.size(), 0.0f);
    for (std::size_t i = 0; i < m_BodyPartMaterials.size(); ++i)
        for (const Engine::MaterialPtr& material : m_BodyPartMaterials[i].materials)
            if (material) m_StartValues[i] = material->GetFloat(m_ShaderParam);

    // Blend-in from the values found, about one second of frame time (a tenth under reduced motion).
    while (t < 1.0f) {
        t += Engine::Time::FrameStep() / ReducedMotion::FadeSeconds(1.0f);
        // Zoom and target are read afresh on every step, so the blend follows changes made
        // meanwhile and meets the followed value without a jump.
        const float z = ZoomMeasure();
        for (std::size_t i = 0; i < m_BodyPartMaterials.size(); ++i) {
            const BodyPartMaterial& part = m_BodyPartMaterials[i];
            const float v = Engine::Math::Mix(m_StartValues[i], TargetValue(part, z), Engine::Math::Saturate(t));
            for (const Engine::MaterialPtr& material : part.materials)
                if (material) material->SetFloat(m_ShaderParam, v);
        }
        co_await m_FrameDelay;
    }
    // The step that finds the blend done writes nothing; from the next frame on the
    // organs follow the zoom.
    co_await Engine::NextFrame{};
    co_await FollowZoom();
}

void OrganZoomDetail::ApplyZoom() {
    const float z = ZoomMeasure();
    for (const BodyPartMaterial& part : m_BodyPartMaterials) {
        const float v = TargetValue(part, z);
        for (const Engine::MaterialPtr& material : part.materials)
            if (material) material->SetFloat(m_ShaderParam, v);
    }
}

Engine::Routine OrganZoomDetail::FollowZoom() {
    for (;;) {
        ApplyZoom();
        co_await m_FrameDelay;
    }
}

void OrganZoomDetail::FollowZoomNow() {
    m_IsActive = true;
    StopAllRoutines();
    StartRoutine(FollowZoom());  // writes the values of this zoom at once
}

std::vector<std::pair<ARAPI::BodyParts, bool>> OrganZoomDetail::OrganVisibility() const {
    std::vector<std::pair<ARAPI::BodyParts, bool>> out;
    // An organ whose maximum is 0 is reported as not shown even when the host has made it visible.
    for (const BodyPartMaterial& part : m_BodyPartMaterials) out.emplace_back(part.bodyPart, part.currentMaxValue > 0.0f);
    return out;
}

// Sets only the maxima; the materials change when a zoom routine next writes them.
void OrganZoomDetail::RestoreVisibility(const std::optional<ARAPI::OrganVisibilityMap>& shown) {
    m_VisibilityMap = shown;
    for (BodyPartMaterial& part : m_BodyPartMaterials) {
        const bool* visible = shown ? shown->Find(part.bodyPart) : nullptr;
        part.currentMaxValue = visible && *visible ? part.maxValue : 0.0f;
    }
}

}  // namespace KeltavoAR
