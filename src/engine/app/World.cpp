/*
 * Gives a viewer its lifetime and its frame. The destructor, Unload and Step first make this world
 * current with a Scope, because the static interfaces they call find their state through the
 * thread's current world. Step drives those interfaces in a fixed order, and the Flush calls in
 * between carry out the destruction that callbacks asked for. Unload leaves the parts in place,
 * while the destructor frees them too.
 */
#include "engine/app/World.h"

#include <atomic>
#include <stdexcept>

#include "engine/app/FrameIntake.h"
#include "engine/app/Time.h"
#include "engine/routines/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/GestureRecogniser.h"
#include "engine/touch/Input.h"
#include "engine/touch/QueuedInput.h"

namespace Engine {

namespace {
void Flush() {
    if (Scene* scene = SceneManager::Current()) scene->FlushDestroyed();
}
}  // namespace

World::World()
    : m_InputQueue(std::make_unique<QueuedInput>()), m_ObjectCount(std::make_shared<std::atomic<std::size_t>>(0)) {
    m_Inbox.SetOwner(this);
}

World::~World() {
    Scope scope(*this);
    SceneManager::Unload();
    RoutineScheduler::Clear();
    // Parts go in the reverse order of their making; a part made while others are
    // freed is freed too.
    while (!m_MadeOrder.empty()) {
        const std::size_t index = m_MadeOrder.back();
        m_MadeOrder.pop_back();
        // The slot is emptied before the part is destroyed, so a destructor that asks for the same
        // part gets a new one, which joins m_MadeOrder and is freed by a later pass.
        std::unique_ptr<HeldBase> part = std::move(m_Slots[index]);
        part.reset();
    }
    m_Render = nullptr;
    m_Inbox.Clear();
}

void World::Unload() {
    Scope scope(*this);
    SceneManager::Unload();
    RoutineScheduler::Clear();
    Time::Reset();
    Input::Reset();
    GestureRecogniser::Instance().Reset();
    m_Render = nullptr;
    m_IntakeWatcher = nullptr;
    m_Inbox.Clear();
}

void World::NoneIsCurrent() { throw std::logic_error("No viewer is current on this thread"); }

World::Scope::Scope(World& world) : m_Previous(t_Current) { t_Current = &world; }

World::Scope::~Scope() { t_Current = m_Previous; }

void World::Adopt(std::size_t index, std::unique_ptr<HeldBase> made) {
    // Slot numbers are shared by all worlds, so an index may lie well past the end; the slots
    // skipped stay null until first used.
    if (index >= m_Slots.size()) m_Slots.resize(index + 1);
    m_Slots[index] = std::move(made);
    m_MadeOrder.push_back(index);
}

void World::Step(float dt) {
    Scope scope(*this);
    m_InFrame = true;
    // Runs before the host calls are delivered, so they already read this frame's step.
    Time::BeginFrame(dt);
    if (m_IntakeWatcher) {
        if (!m_Intake) m_Intake = std::make_unique<FrameIntake>();
        FrameIntake& intake = *m_Intake;
        intake.dt = dt;
        Input::BeginFrame(&intake.input);
        // Taken once, so the watcher sees exactly the calls delivered below; calls posted
        // meanwhile wait for the next frame.
        intake.calls = m_Inbox.TakeAll();
        GuardCallback([&] { m_IntakeWatcher(intake); });
        HostInbox::DeliverEach(intake.calls);
        intake.calls.clear();
    } else {
        Input::BeginFrame();
        m_Inbox.DeliverAll();
    }
    Flush();

    SceneManager::CarryOutPendingLoad();

    // The scene is looked up again for each stage, as the load above may have replaced it.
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

void World::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

}  // namespace Engine
