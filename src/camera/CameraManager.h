#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bridge/ARAPI.h"
#include "camera/CameraTargetObject.h"
#include "common/Singleton.h"
#include "engine/app/Event.h"
#include "engine/math/Rect.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Object.h"

namespace Engine {
class Camera;
}

namespace KeltavoAR {

class GestureActions;
class TouchRotationBehaviour;

// Moves the main camera where no finger drives it: to a body part's anchor in one of
// four styles (answering every host request with a zoom result), back out when a
// selection closes, and to the pose that fits the avatar into the host's screen band.
class CameraManager : public Singleton<CameraManager> {
public:
    enum class CameraBehaviours : std::int32_t { Snap = 0, LinearSpeedTransition = 1, SmoothTransition = 2, ZoomOutThenIn = 3 };

    // Raised when a move to a body part's anchor has landed there (`none`: back at the
    // whole avatar).
    static inline Engine::PerWorld<Engine::Event<ARAPI::BodyParts>> OnCameraLanded;

    // ---- Scene-configured ----
    CameraTargetObject m_DefaultTarget;       // the whole avatar in view
    std::vector<CameraTargetObject> m_Targets;  // one per body part with anchors
    Engine::Ref<TouchRotationBehaviour> m_RotationBehaviour;
    Engine::Ref<Engine::SceneObject> m_TopMarker;
    Engine::Ref<Engine::SceneObject> m_BottomMarker;
    Engine::Ref<GestureActions> m_GestureActions;

    // ---- Operations ----
    void ARAPI_OnZoomtoObjectEvent(int objectID, int transitionType, float duration);
    void OnSetAvatarBoundsEvent(float y, float height);
    void ZoomToObject(ARAPI::BodyParts objectID, CameraBehaviours transitionType, float duration);
    void UnfocusFromObject(ARAPI::BodyParts objectID, float duration);
    // The body part's anchor for the selected gender; none without a record.
    Engine::SceneObject* GetTransformForBodyPart(ARAPI::BodyParts bodyPart) const;
    // Fits the avatar into a band of the screen (viewport fractions, y from the top).
    void SetNewBounds(const Engine::Rect& rect);
    void CameraZoomAdjustForRect();
    void CameraHeightAdjustForRect();
    void StartTransition(const CameraTargetObject& record, CameraBehaviours behaviour, float duration);

    const Engine::Rect& AvatarRect() const { return m_Rect; }
    std::size_t TargetCount() const { return m_TargetDictionary.size(); }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    Engine::Routine SnapCamera(Engine::Ref<Engine::SceneObject> anchor);
    Engine::Routine SnapCamera(glm::vec3 point);
    Engine::Routine LinearCamera(Engine::Ref<Engine::SceneObject> anchor, float duration);
    Engine::Routine SmoothCamera(Engine::Ref<Engine::SceneObject> anchor, float duration);
    Engine::Routine SmoothCamera(glm::vec3 point, float duration);
    Engine::Routine ZoomOutInCamera(Engine::Ref<Engine::SceneObject> anchor, float duration);
    Engine::Routine UnfocusCamera(Engine::Ref<Engine::SceneObject> anchor, float duration);
    // Runs a move and tells of its landing at the body part when its anchor is still there.
    Engine::Routine Landing(ARAPI::BodyParts bodyPart, Engine::Ref<Engine::SceneObject> anchor, Engine::Routine move);
    // The steps of LinearCamera (linear position, normalised linear rotation) or of
    // SmoothCamera (smoothstep position, spherical rotation) towards the anchor's current pose.
    Engine::Routine GlideToAnchor(Engine::Ref<Engine::SceneObject> anchor, float duration, bool smooth);

    // The main camera's object, found again if it was not there before.
    Engine::Transform* CameraTransform();
    glm::vec3 PivotPosition() const;
    // The distance the zoom fit puts between the camera and the pivot for a band height.
    float FitDistance(float bandHeight);

    std::map<ARAPI::BodyParts, CameraTargetObject> m_TargetDictionary;
    Engine::Ref<Engine::Camera> m_Cam;
    Engine::Ref<Engine::SceneObject> m_Camera;
    const Engine::EndOfFrame frameDelay{};
    Engine::Rect m_Rect;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
