#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

// A loaded scene: owns its scene objects; keeps its components in creation order.
class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return m_BuildIndex; }
    const std::string& Name() const { return m_Name; }

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // The first object with this name, preferring active ones; none when there is none.
    SceneObject* FindObject(std::string_view name) const;
    std::vector<SceneObject*> RootObjects() const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return m_Objects; }
    const std::vector<Component*>& Components() const { return m_Components; }

    // While building, creation and enable callbacks wait until EndBuild.
    bool IsBuilding() const { return m_Building; }
    void BeginBuild() { m_Building = true; }
    void EndBuild();

    // Frame steps.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Carries out pending destruction (never while a routine's code runs).
    void FlushDestroyed();
    // Destroys every object: disable and destruction callbacks, then frees them.
    void DestroyAll();

    // Brings a component's creation / enable state in line with its object's state.
    void Refresh(Component* component);
    void RefreshSubtree(SceneObject* object);
    void QueueDestroy(SceneObject* object);
    void QueueDestroy(Component* component);

private:
    friend class SceneObject;
    void Register(Component* component);
    void DestroyNow(const std::vector<SceneObject*>& objects, const std::vector<Component*>& components);

    int m_BuildIndex;
    std::string m_Name;
    bool m_Building = false;
    std::uint64_t m_NextOrder = 1;
    std::vector<std::unique_ptr<SceneObject>> m_Objects;
    std::vector<Component*> m_Components;
    std::vector<SceneObject*> m_PendingObjects;
    std::vector<Component*> m_PendingComponents;
};

// Runs a callback, turning an escaping exception into an exception log record.
template <class F>
void GuardCallback(F&& f);

}  // namespace Engine

#include "engine/app/Log.h"

namespace Engine {
template <class F>
void GuardCallback(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    } catch (...) {
        Log::Exception("unknown exception");
    }
}
}  // namespace Engine
