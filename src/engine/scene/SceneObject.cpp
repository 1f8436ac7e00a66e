/*
 * Keeps parent links, child lists and the cached active state in step, then has the scene refresh
 * the components affected. An object owns its components, while the scene lists them by plain
 * pointer. Destruction is only requested here; the scene carries it out.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : m_Scene(scene), m_Name(std::move(name)), m_Transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::UpdateActiveInScene() {
    // Parents come before children, because each child reads its parent's cached value. With the
    // parent off, a child whose own flag is true reads inactive; it becomes active again with the
    // parent, as its own flag was never touched.
    m_ActiveInScene = m_ActiveFlag && (!m_Parent || m_Parent->m_ActiveInScene);
    for (SceneObject* child : m_Children) child->UpdateActiveInScene();
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveFlag == active) return;
    m_ActiveFlag = active;
    UpdateActiveInScene();
    // Comes after the whole subtree's cached state is updated, because Refresh reads it.
    m_Scene.RefreshSubtree(this);
}

bool SceneObject::SetLayer(std::string_view layerName) {
    int layer = Layers::IndexOf(layerName);
    if (layer < 0) return false;
    m_Layer = layer;
    return true;
}

// Climbs from other towards its root, so the cost is its depth and null gives false.
bool SceneObject::IsSelfOrDescendant(const SceneObject* other) const {
    for (const SceneObject* o = other; o; o = o->m_Parent)
        if (o == this) return true;
    return false;
}

bool SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == m_Parent) return true;
    // A parent from another scene is refused too, since each scene owns its own objects. A null
    // parent makes this object a root.
    if (parent && (IsSelfOrDescendant(parent) || &parent->m_Scene != &m_Scene)) return false;
    const bool wasActive = ActiveInScene();
    // The world pose depends on the parent chain, so it must be read before the links change.
    glm::vec3 worldPos = m_Transform.Position();
    glm::quat worldRot = m_Transform.Rotation();
    glm::vec3 worldScale = m_Transform.WorldScale();
    if (m_Parent) {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_Parent = parent;
    if (parent) parent->m_Children.push_back(this);
    UpdateActiveInScene();
    if (keepWorld) {
        m_Transform.SetPosition(worldPos);
        m_Transform.SetRotation(worldRot);
        // World scale 6 under a parent of scale 2 gives local scale 3. On an axis where the
        // parent's scale is 0 the world value is used undivided.
        glm::vec3 parentScale = parent ? parent->m_Transform.WorldScale() : glm::vec3(1.0f);
        m_Transform.SetLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                            parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    if (wasActive != ActiveInScene()) m_Scene.RefreshSubtree(this);
    return true;
}

// An empty path gives this object. "Arm/Hand" takes the first child named "Arm" and then looks for
// "Hand" in it alone; a second "Arm" is not tried.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : current->m_Children)
            if (c->m_Name == part && !c->m_Destroying) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

void SceneObject::Adopt(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner must be set before Register, which may refresh the component at once and run its
    // OnCreated.
    raw->m_Owner = this;
    m_Components.push_back(std::move(component));
    m_Scene.Register(raw);
}

bool SceneObject::IsDying(const Component* c) { return c->m_Destroyed; }

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (SceneObject* c : m_Children) c->CollectSubtree(out);
}

void SceneObject::Destroy(SceneObject* object) {
    if (object) object->m_Scene.QueueDestroy(object);
}

}  // namespace Engine
