#pragma once
#include <string>

#include <glm/glm.hpp>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

class LayerManagement;
class StructureControl;
class ViewSteps;

// Tells the host in one short sentence what is seen (ZEPHRON_VIEW_DESCRIPTION), for a
// screen reader to speak: the avatar and the layer shown, then what stands out: the
// isolation, the selection, the structure the walk is on or the body part a camera
// move landed on, and a tutorial's task. "Female, organs. Heart selected." While the
// host hides the avatar, only that: "Avatar hidden." The
// sentence goes out at the end of a frame in which it changed; a frame with several
// changes sends one, and while fingers are on the screen at most one goes out a second
// (the last one when the second is over). The last sentence sent is kept across scene
// loads, so a reset that changes nothing says nothing.
class ViewDescription : public Engine::Component {
public:
    // The least time between two sentences while a gesture runs, in seconds of frame time.
    static constexpr double GESTURE_INTERVAL = 1.0;

    // ---- Scene-configured ----
    Engine::Ref<LayerManagement> m_LayerManagement;
    Engine::Ref<StructureControl> m_Structures;
    Engine::Ref<ViewSteps> m_Steps;

    // The sentence for what is seen now.
    std::string Describe() const;
    // The last sentence sent to the host (empty before the first).
    static const std::string& LastSent();

    // The words of the sentences: "organs", "deep muscles"; "Heart", "Lungs".
    static std::string LayerWords(ARAPI::LayerType layer);
    static std::string OrganName(ARAPI::BodyParts organ);

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;

private:
    enum class Tutorial { None, TapToSelect, PinchToZoom };
    struct Sent {
        std::string sentence;
        double at = 0.0;
        bool any = false;
    };

    void OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts organ);
    void OnRequestZoomTutorialEvent(bool enable);
    void OnTutorialComplete();
    void OnCameraLanded(ARAPI::BodyParts part);
    void OnRequestHideAvatarEvent(bool shown) { m_AvatarHidden = !shown; }
    // The camera's position, or none without a main camera.
    bool CameraPosition(glm::vec3& position) const;
    // What is selected now: the organ, and the muscle, bone or joint named.
    std::pair<ARAPI::BodyParts, int> Selection() const;

    static inline Engine::PerWorld<Sent> s_Sent;
    Tutorial m_Tutorial = Tutorial::None;
    ARAPI::BodyParts m_TutorialOrgan = ARAPI::BodyParts::none;
    bool m_AvatarHidden = false;  // the host covered the view (NATIVE_REQUEST_SET_AVATAR_VISIBILITY 0)
    ARAPI::BodyParts m_Landed = ARAPI::BodyParts::none;
    glm::vec3 m_LandedAt{0.0f};
    std::pair<ARAPI::BodyParts, int> m_LandedSelection{ARAPI::BodyParts::none, -1};
    // The selection as last seen, and the structure the walk was on when it came: a walk
    // that moved since is said beside the selection.
    std::pair<ARAPI::BodyParts, int> m_SelectionSeen{ARAPI::BodyParts::none, -1};
    int m_WalkAtSelection = -1;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
