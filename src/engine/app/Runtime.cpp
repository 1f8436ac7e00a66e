/*
 * Runs the frame loop on one shared Runtime. Step takes each phase in a fixed order and flushes
 * destroyed objects between phases, so a later phase does not meet objects an earlier one
 * discarded. The current scene is fetched anew for each phase, because it can change or be absent.
 */
#include "engine/app/Runtime.h"

#include "engine/app/Time.h"
#include "engine/routines/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/GestureRecogniser.h"
#include "engine/touch/Input.h"

namespace Engine {

Runtime& Runtime::Get() {
    static Runtime runtime;
    return runtime;
}

namespace {
void Flush() {
    if (Scene* scene = SceneManager::Current()) scene->FlushDestroyed();
}
}  // namespace

void Runtime::Step(float dt) {
    m_InFrame = true;
    Time::BeginFrame(dt);
    Input::BeginFrame();
    m_Inbox.DeliverAll();
    Flush();

    // Comes after the inbox, so a load requested by a host call happens in this same frame, before
    // any starts or updates.
    SceneManager::CarryOutPendingLoad();

    if (Scene* scene = SceneManager::Current()) scene->RunStarts();
    Flush();
    if (Scene* scene = SceneManager::Current()) scene->RunUpdates();
    Flush();
    GuardCallback([] { GestureRecogniser::Instance().Step(); });
    Flush();
    RoutineScheduler::ResumeFrameWaits();
    Flush();
    if (Scene* scene = SceneManager::Current()) scene->RunLateUpdates();
    Flush();
    if (m_Render) GuardCallback([this] { m_Render(); });
    RoutineScheduler::ResumeEndOfFrameWaits();
    Flush();
    Time::EndFrame();
    m_InFrame = false;
}

void Runtime::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Runtime::Reset() {
    SceneManager::Unload();
    RoutineScheduler::Clear();
    Time::Reset();
    Input::Reset();
    GestureRecogniser::Instance().Reset();
    m_Render = nullptr;
    // Cleared last, so calls posted while the scene unloads are dropped too. The inbox keeps its
    // byte limit.
    m_Inbox.Clear();
}

}  // namespace Engine
