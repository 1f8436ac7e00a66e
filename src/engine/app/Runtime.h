#pragma once
#include <functional>

#include "engine/app/HostInbox.h"

namespace Engine {

// The frame loop. One thread runs everything; a frame is, in this order:
//  1. input: the frame's touches, pointer and keys are set; host calls that arrived
//     since the last frame are delivered one after another;
//  2. a pending scene load is carried out (old scene destroyed, new one built);
//  3. the start callback of every enabled, active component not started yet;
//  4. the update of every enabled, active component, in creation order;
//  5. the touch-gesture recogniser turns touches into notifications;
//  6. routines waiting for the next frame or for seconds resume;
//  7. the late update of every enabled, active component;
//  8. render (when a render routine is set);
//  9. routines waiting for the end of the frame resume;
// 10. time advances.
// Destruction asked for during a step is carried out at the end of that step.
class Runtime {
public:
    static Runtime& Get();

    // Runs one frame whose unscaled length is dt seconds.
    void Step(float dt);
    // Runs frames of dt until the given number have run.
    void Run(int frames, float dt);

    HostInbox& Inbox() { return m_Inbox; }
    void SetRenderHook(std::function<void()> render) { m_Render = std::move(render); }
    bool InFrame() const { return m_InFrame; }

    // Back to a fresh process: no scene, no routines, time zero (tests).
    void Reset();

private:
    HostInbox m_Inbox;
    std::function<void()> m_Render;
    bool m_InFrame = false;
};

}  // namespace Engine
