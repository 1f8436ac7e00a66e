#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/routines/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

// Behaviour attached to a scene object. The callbacks run in the frame order of
// engine/app/World.h; within one phase, components run in the order they were
// created in the scene.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *m_Owner; }
    Transform& GetTransform() const { return m_Owner->GetTransform(); }
    const std::string& Name() const { return m_Owner->Name(); }

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the scene.
    bool IsLive() const { return m_Enabled && m_Owner->ActiveInScene(); }
    bool HasStarted() const { return m_Started; }

    template <class T>
    T* FindComponent() const { return m_Owner->FindComponent<T>(); }
    template <class T>
    T* FindComponentBelow(bool includeInactive = false) const {
        return m_Owner->FindComponentBelow<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindComponentsBelow(bool includeInactive = false) const {
        return m_Owner->FindComponentsBelow<T>(includeInactive);
    }

    // Frame routines: starting one runs it at once up to its first wait. A routine
    // dies with its component and when the component's object becomes inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // A call from the host addressed to this component's object by method name, with
    // at most one text argument. Returns false when this component has no such method.
    virtual bool OnHostCall(std::string_view method, const std::string* argument);

protected:
    // Once, when the object is first active (deferred to the end of building while a scene is built).
    virtual void OnCreated() {}
    // Each time the component becomes enabled and active.
    virtual void OnEnabled() {}
    // Each time it stops being enabled and active, and before destruction.
    virtual void OnDisabled() {}
    // Once, when first enabled and active, before its first update.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    // Once, when the component or its object is destroyed.
    virtual void OnDestroyed() {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* m_Owner = nullptr;
    std::uint64_t m_Order = 0;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_EnabledNotified = false;
    bool m_Started = false;
    bool m_Destroyed = false;
};

}  // namespace Engine
