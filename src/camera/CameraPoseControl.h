#pragma once
#include <functional>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bridge/ARAPI.h"
#include "camera/CameraManager.h"
#include "engine/app/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneInstance.h"

namespace KeltavoAR {

class TouchRotationBehaviour;

// The camera as the host's camera messages see it: answers the pose request, moves
// the camera (and turns the avatar) to a pose the host gives, answering once it
// lands, and tells the host once whenever the camera or the avatar comes to rest
// after moving (the avatar's idle spin does not count as moving). Moves to any pose
// for the viewer too (the focus on a structure).
class CameraPoseControl : public Engine::Component {
public:
    // The pose of the main camera and the avatar, exactly as their transforms hold it.
    struct Pose {
        glm::vec3 cameraPosition{0.0f};
        glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat avatarRotation{1.0f, 0.0f, 0.0f, 0.0f};
        friend bool operator==(const Pose& a, const Pose& b) {
            return a.cameraPosition == b.cameraPosition && a.cameraRotation == b.cameraRotation &&
                   a.avatarRotation == b.avatarRotation;
        }
    };

    // Scene-configured: the avatar pivot.
    Engine::Ref<TouchRotationBehaviour> m_RotationBehaviour;

    // The scene's instance (none once it is destroyed; then the first in the scene).
    static CameraPoseControl* Instance();

    void OnRequestCameraEvent();
    void OnSetCameraEvent(const ARAPI::CameraPose& pose, float seconds);

    // The pose now, and as the camera messages write it.
    Pose CurrentPose() const;
    static ARAPI::CameraPose MessagePose(const Pose& pose);
    // Puts camera and avatar at a pose at once (bit for bit), with nothing counted as moving.
    void PlaceAt(const Pose& pose);

    // Moves the camera to a position and rotation in one of the transition styles over
    // the seconds (0: at the end of this frame), and calls `done(true)` when it is there.
    // The avatar turns to avatarYaw degrees about the vertical axis over the same time
    // when one is given. One move at a time: a move still on its way when the next
    // begins (or when StopMoves ends it) stops where it is, with `done(false)`.
    using MoveDone = std::function<void(bool landed)>;
    void MoveTo(const glm::vec3& position, const glm::quat& rotation, std::optional<float> avatarYaw,
                CameraManager::CameraBehaviours style, float seconds, MoveDone done);
    // Ends the move in progress, if any.
    void StopMoves();
    // The host's answer to its camera move (and its focus): 10 "0" when it landed, 10
    // "2" when a later move or a restored view took over.
    static void Answer(bool landed);

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    Engine::Routine MoveCR(glm::vec3 position, glm::quat rotation, CameraManager::CameraBehaviours style, float seconds);
    Engine::Routine GlideCR(glm::vec3 position, glm::quat rotation, float seconds, bool smooth);
    Engine::Transform* CameraTransform() const;
    TouchRotationBehaviour* Pivot() const;

    static inline Engine::PerWorld<Engine::SceneInstance<CameraPoseControl>> m_Instance;
    const Engine::EndOfFrame m_FrameDelay{};
    std::optional<Pose> m_Last;   // the pose at the last update
    bool m_Moving = false;        // it moved since it last came to rest
    Engine::RoutineHandle m_Move;  // the move on its way
    MoveDone m_MoveDone;           // and what to call when it ends
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
