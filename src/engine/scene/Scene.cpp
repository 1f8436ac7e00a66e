/*
 * Takes components from registration to destruction. Register numbers each one, Refresh matches
 * its creation and enable callbacks to its object's active state, and the frame steps run start,
 * update and late-update callbacks in creation order. Destruction has two stages: QueueDestroy
 * only queues, and FlushDestroyed later passes whole batches to DestroyNow, which runs the last
 * callbacks before it frees the batch. Flags on each component (created, enabled-notified,
 * started, destroyed) record which callbacks it has had and decide which may still run.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/routines/Routine.h"

namespace Engine {

Scene::Scene(int buildIndex, std::string name) : m_BuildIndex(buildIndex), m_Name(std::move(name)) {}

Scene::~Scene() { DestroyAll(); }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = owned.get();
    m_Objects.push_back(std::move(owned));
    if (parent) raw->SetParent(parent, false);
    return raw;
}

// Objects marked for destruction are passed over, so a new object with the same name can be found
// before the old one is freed.
SceneObject* Scene::FindObject(std::string_view name) const {
    SceneObject* inactive = nullptr;
    for (auto& o : m_Objects) {
        if (o->Name() != name || o->IsBeingDestroyed()) continue;
        if (o->ActiveInScene()) return o.get();
        if (!inactive) inactive = o.get();
    }
    return inactive;
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : m_Objects)
        if (!o->Parent()) out.push_back(o.get());
    return out;
}

// Order numbers only grow and erasing keeps the sequence, so m_Components stays sorted by m_Order.
void Scene::Register(Component* component) {
    component->m_Order = m_NextOrder++;
    m_Components.push_back(component);
    if (!m_Building) Refresh(component);
}

void Scene::EndBuild() {
    m_Building = false;
    // Goes by index because a callback may attach components and so grow the vector, which would
    // invalidate iterators. Refreshing a component twice is harmless: without a change of state it
    // calls nothing.
    for (std::size_t i = 0; i < m_Components.size(); ++i) Refresh(m_Components[i]);
    FlushDestroyed();
}

// For a component whose IsLive follows its object, the first call on an active object runs
// OnCreated and then OnEnabled. Deactivating the object runs OnDisabled; activating it again runs
// OnEnabled alone, as m_Created stays set.
void Scene::Refresh(Component* c) {
    if (c->m_Destroyed || m_Building) return;
    const bool active = c->m_Owner->ActiveInScene();
    if (!c->m_Created && active) {
        // Set before the callback, so a nested Refresh from inside OnCreated can't create the
        // component twice.
        c->m_Created = true;
        GuardCallback([c] { c->OnCreated(); });
    }
    // Worked out after OnCreated, which may itself have switched the component or its object off.
    const bool shouldBeEnabled = c->m_Created && !c->m_Destroyed && c->IsLive();
    if (shouldBeEnabled && !c->m_EnabledNotified) {
        c->m_EnabledNotified = true;
        GuardCallback([c] { c->OnEnabled(); });
    } else if (!shouldBeEnabled && c->m_EnabledNotified) {
        c->m_EnabledNotified = false;
        GuardCallback([c] { c->OnDisabled(); });
    }
    // Only an inactive object stops the routines; a component disabled by itself on an active
    // object keeps them.
    if (!c->m_Owner->ActiveInScene()) RoutineScheduler::StopAll(c);
}

void Scene::RefreshSubtree(SceneObject* object) {
    if (m_Building) return;
    std::vector<SceneObject*> subtree;
    object->CollectSubtree(subtree);
    // Collected into a separate list before any callback runs, since callbacks may change the
    // tree. Sorting then gives creation order instead of tree order.
    std::vector<Component*> components;
    for (SceneObject* o : subtree)
        for (auto& c : o->m_Components) components.push_back(c.get());
    std::sort(components.begin(), components.end(),
              [](const Component* a, const Component* b) { return a->m_Order < b->m_Order; });
    for (Component* c : components) Refresh(c);
}

void Scene::RunStarts() {
    // Components attached by a callback are appended beyond n and wait for a later call; the
    // second bound keeps the index valid if the list shrinks.
    const std::size_t n = m_Components.size();
    for (std::size_t i = 0; i < n && i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        if (c->m_Destroyed || c->m_Started || !c->m_Created || !c->IsLive()) continue;
        c->m_Started = true;
        GuardCallback([c] { c->OnStart(); });
    }
}

void Scene::RunUpdates() {
    const std::size_t n = m_Components.size();
    for (std::size_t i = 0; i < n && i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        // A component attached after this frame's RunStarts gets no update until a later RunStarts
        // has started it.
        if (c->m_Destroyed || !c->m_Started || !c->IsLive()) continue;
        GuardCallback([c] { c->OnUpdate(); });
    }
}

void Scene::RunLateUpdates() {
    const std::size_t n = m_Components.size();
    for (std::size_t i = 0; i < n && i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        if (c->m_Destroyed || !c->m_Started || !c->IsLive()) continue;
        GuardCallback([c] { c->OnLateUpdate(); });
    }
}

void Scene::QueueDestroy(SceneObject* object) {
    if (!object || object->m_Destroying) return;
    std::vector<SceneObject*> subtree;
    object->CollectSubtree(subtree);
    // Marking the whole subtree makes later requests for a descendant return early, as the queued
    // root already covers it.
    for (SceneObject* o : subtree) o->m_Destroying = true;
    m_PendingObjects.push_back(object);
}

void Scene::QueueDestroy(Component* component) {
    if (!component || component->m_Destroyed) return;
    // A queued component carries no mark until DestroyNow, so the queue itself is searched for
    // duplicates.
    if (std::find(m_PendingComponents.begin(), m_PendingComponents.end(), component) == m_PendingComponents.end())
        m_PendingComponents.push_back(component);
}

void Scene::FlushDestroyed() {
    // The running routine may belong to something in the queue. The queues stay as they are for a
    // later flush.
    if (RoutineScheduler::AnyExecuting()) return;
    // Repeats because destruction callbacks may queue more; swapping first sends those requests to
    // the emptied queues, not to the batch being walked.
    while (!m_PendingObjects.empty() || !m_PendingComponents.empty()) {
        std::vector<SceneObject*> roots;
        roots.swap(m_PendingObjects);
        std::vector<Component*> components;
        components.swap(m_PendingComponents);
        DestroyNow(roots, components);
    }
}

void Scene::DestroyAll() {
    // The queued entries can be dropped, since the roots and their subtrees cover them.
    m_PendingObjects.clear();
    m_PendingComponents.clear();
    std::vector<SceneObject*> roots = RootObjects();
    for (SceneObject* r : roots) {
        std::vector<SceneObject*> subtree;
        r->CollectSubtree(subtree);
        for (SceneObject* o : subtree) o->m_Destroying = true;
    }
    DestroyNow(roots, {});
    FlushDestroyed();
}

void Scene::DestroyNow(const std::vector<SceneObject*>& roots, const std::vector<Component*>& lone) {
    // Everything that goes: whole subtrees of the roots, plus single components.
    std::vector<SceneObject*> objects;
    for (SceneObject* r : roots) r->CollectSubtree(objects);
    std::unordered_set<SceneObject*> objectSet(objects.begin(), objects.end());
    std::vector<Component*> dying;
    for (SceneObject* o : objects)
        for (auto& c : o->m_Components) dying.push_back(c.get());
    for (Component* c : lone)
        if (!objectSet.count(c->m_Owner)) dying.push_back(c);
    std::sort(dying.begin(), dying.end(), [](const Component* a, const Component* b) { return a->m_Order < b->m_Order; });
    // A child queued before its parent is collected twice, as its own root and within the parent's
    // subtree. Order numbers are unique, so sorting puts such duplicates side by side.
    dying.erase(std::unique(dying.begin(), dying.end()), dying.end());

    for (Component* c : dying) {
        if (c->m_Destroyed) continue;
        RoutineScheduler::StopAll(c);
        if (c->m_EnabledNotified) {
            c->m_EnabledNotified = false;
            GuardCallback([c] { c->OnDisabled(); });
        }
        // A component that was never created, such as one on an object that was never active, gets
        // no destruction callback.
        if (c->m_Created) GuardCallback([c] { c->OnDestroyed(); });
        c->m_Destroyed = true;
        // Stops routines again, because the two callbacks above may have started new ones.
        RoutineScheduler::StopAll(c);
    }
    std::unordered_set<Component*> dyingSet(dying.begin(), dying.end());
    // This list holds plain pointers, so the entries must go before their components are freed.
    m_Components.erase(std::remove_if(m_Components.begin(), m_Components.end(),
                                      [&](Component* c) { return dyingSet.count(c) > 0; }),
                       m_Components.end());
    // Free lone components.
    for (Component* c : lone) {
        // These are freed together with their object below.
        if (objectSet.count(c->m_Owner)) continue;
        auto& list = c->m_Owner->m_Components;
        list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
    // Unlink and free objects.
    for (SceneObject* r : roots) {
        // Only a parent that survives needs its child list corrected.
        if (r->m_Parent && !objectSet.count(r->m_Parent)) {
            auto& siblings = r->m_Parent->m_Children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), r), siblings.end());
        }
    }
    m_Objects.erase(std::remove_if(m_Objects.begin(), m_Objects.end(),
                                   [&](const auto& o) { return objectSet.count(o.get()) > 0; }),
                    m_Objects.end());
}

}  // namespace Engine
