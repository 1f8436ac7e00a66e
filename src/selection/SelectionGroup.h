#pragma once
#include <string>
#include <vector>

#include "engine/app/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayHit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

class OrganPropertyHandler;

// A group of organs behind one collider. While closed, its collider takes the taps and
// a tap on it moves the camera towards the tapped point; once the camera is close
// enough at selection zoom, the collider goes off and the organs open for selection.
// Zooming back out below the selection zoom closes the group and its organs again.
class SelectionGroup : public Engine::Component {
public:
    std::string m_GroupName;                                 // scene-configured
    std::vector<Engine::Ref<OrganPropertyHandler>> m_Organs;  // scene-configured; empty entries skipped
    float m_ThresholdDistance = 0.0f;                        // depth distance below which the group opens

    const std::vector<Engine::Ref<OrganPropertyHandler>>& Oragans() const { return m_Organs; }
    const std::string& GroupName() const { return m_GroupName; }
    bool IsGroupSelectionInitiated() const { return m_IsGroupSelectionInitiated; }

    // True while the camera is at or beyond the threshold in front of the group (depth only).
    bool IsThresholdReached() const;
    void OnSelectionOfGroup(const Engine::RayHit& hit);
    void OnThresholdReached();
    void OnOutOfThreshold();
    // Takes every enabled organ collider off and on again, so ray casts see current poses.
    void RefreshColliders();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    bool m_IsGroupSelectionInitiated = false;
    Engine::Ref<Engine::SceneObject> m_CameraTransform;
    Engine::Ref<Engine::Collider> m_GroupCollider;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
