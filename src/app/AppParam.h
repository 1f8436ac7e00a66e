#pragma once
#include "engine/app/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace KeltavoAR {

// The application parameters: full screen off and 60 frames per second at start,
// the AR button (hidden at start on every device, shown only by the host), the
// reset of the whole viewer and the cover that hides the avatar.
class AppParam : public Engine::Component {
public:
    // The on-screen AR button (scene-configured).
    Engine::Ref<Engine::SceneObject> m_ARButton;
    // The image that covers the view while the viewer resets and while the avatar
    // is to be hidden (scene-configured).
    Engine::Ref<Engine::SceneObject> m_ResetImage;

    // Logs the processor type and hides the AR button.
    void ARDeviceCheck();
    // The host's request to show (true) or hide the AR button.
    void OnRequestSetArButtonEvent(bool active);
    // The host's request to reset the viewer: cover the view, then reload scene 0.
    void ResetZephron();
    // The host's request to show (true) or hide the avatar, answered at the end of the frame.
    void SetAvatarVisibility(bool active);

    // Resets asked for whose reload has not been carried out yet (viewer-wide).
    static int ResetsWaiting() { return s_ResetsWaiting; }

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Routine ResetZephronCR();
    Engine::Routine SetAvatarVisibilityCR(bool active);

    Engine::Subscriptions m_Subscriptions;

    // Every reset reloads the viewer scene once, even when several arrive in one
    // frame and the engine folds their loads into one: the reloaded scene's
    // AppParam asks again for each one still waiting.
    static inline Engine::PerWorld<int> s_ResetsWaiting{0};
};

}  // namespace KeltavoAR
