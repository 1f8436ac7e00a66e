#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Component;
class Scene;

// A node of the scene graph: a name, an active flag, a transform, a layer and components.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    bool ActiveFlag() const { return m_ActiveFlag; }
    // Active itself and all its parents (kept up to date on every change).
    bool ActiveInScene() const { return m_ActiveInScene; }
    void SetActive(bool active);

    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    // Sets the layer by name; an unknown name leaves it unchanged and returns false.
    bool SetLayer(std::string_view layerName);

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    SceneObject* Parent() const { return m_Parent; }
    const std::vector<SceneObject*>& Children() const { return m_Children; }
    // Re-parents, keeping the world pose when keepWorld is set. A parent in the
    // object's own subtree is refused.
    bool SetParent(SceneObject* parent, bool keepWorld = true);
    // A descendant by a "/"-separated path of names.
    SceneObject* FindChild(std::string_view path) const;
    // Whether other is this object or one of its descendants.
    bool IsSelfOrDescendant(const SceneObject* other) const;

    Scene& GetScene() const { return m_Scene; }
    bool IsBeingDestroyed() const { return m_Destroying; }

    template <class T, class... A>
    T* Attach(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a component");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }

    template <class T>
    T* FindComponent() const {
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDying(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDying(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* FindComponentBelow(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInScene()) return nullptr;
        if (T* t = FindComponent<T>()) return t;
        for (SceneObject* child : m_Children)
            if (T* t = child->FindComponentBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponentsBelow(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindComponentAbove() const {
        for (const SceneObject* o = this; o; o = o->m_Parent)
            if (T* t = o->FindComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Marks the object and its subtree for destruction at the end of the current frame step.
    static void Destroy(SceneObject* object);

private:
    friend class Scene;
    friend class Component;

    void Adopt(std::unique_ptr<Component> component);
    static bool IsDying(const Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInScene()) return;
        for (T* t : FindComponents<T>()) out.push_back(t);
        for (SceneObject* child : m_Children) child->CollectInChildren<T>(out, includeInactive);
    }
    void CollectSubtree(std::vector<SceneObject*>& out);
    void UpdateActiveInScene();

    Scene& m_Scene;
    std::string m_Name;
    bool m_ActiveFlag = true;
    bool m_ActiveInScene = true;
    bool m_Destroying = false;
    int m_Layer = 0;
    SceneObject* m_Parent = nullptr;
    std::vector<SceneObject*> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    Transform m_Transform;
};

}  // namespace Engine
