/*
 * Passes a component's enabled switch on to its scene and its frame routines to RoutineScheduler,
 * which files each run under the component's address.
 */
#include "engine/scene/Component.h"

#include "engine/app/Log.h"
#include "engine/scene/Scene.h"

namespace Engine {

// Runs hold a bare pointer to their owner, so they are stopped before that address goes away.
Component::~Component() { RoutineScheduler::StopAll(this); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    m_Owner->GetScene().Refresh(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The empty handle has id 0, while run ids start at 1.
    if (m_Destroyed) return {};
    if (!m_Owner->ActiveInScene()) {
        Log::Error("A frame routine cannot start on the inactive object " + m_Owner->Name());
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

bool Component::OnHostCall(std::string_view, const std::string*) { return false; }

}  // namespace Engine
