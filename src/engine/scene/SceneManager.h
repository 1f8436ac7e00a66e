#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/Event.h"
#include "engine/scene/Scene.h"

namespace Engine {

// The built-in scenes by build index, and the one loaded scene.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(int buildIndex, std::string name, Builder builder);
    static bool IsRegistered(int buildIndex);
    // Asks for a load; it is carried out at the scene-load step of the next frame
    // (or of this frame, when asked before that step). An unknown index is an error line.
    static void LoadScene(int buildIndex);
    static bool HasPendingLoad();
    // Frame step: replaces the loaded scene by the pending one.
    static void CarryOutPendingLoad();
    // Loads at once (outside a frame only: tests and start-up).
    static void LoadNow(int buildIndex);
    static Scene* Current();
    static SceneObject* FindObject(std::string_view name);
    // Destroys the loaded scene and forgets any pending load.
    static void Unload();
    static void ClearRegistry();

    // Raised with the build index after a scene's creation and enable callbacks, before its first start.
    static inline PerWorld<Event<int>> SceneLoaded;
};

// The first component of type T on an active object of the loaded scene.
template <class T>
T* FindFirstComponent() {
    Scene* scene = SceneManager::Current();
    if (!scene) return nullptr;
    for (Component* c : scene->Components())
        if (auto* t = dynamic_cast<T*>(c); t && c->Owner().ActiveInScene() && !c->Owner().IsBeingDestroyed())
            return t;
    return nullptr;
}

// Every component of type T in the loaded scene, active or not when asked.
template <class T>
std::vector<T*> FindAllComponents(bool includeInactive = false) {
    std::vector<T*> out;
    Scene* scene = SceneManager::Current();
    if (!scene) return out;
    for (Component* c : scene->Components())
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->Owner().ActiveInScene()))
            out.push_back(t);
    return out;
}

}  // namespace Engine
