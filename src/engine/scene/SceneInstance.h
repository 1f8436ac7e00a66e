#pragma once
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

// The scene's single instance of a component type, as the static `Instance` of a
// component reaches it: a weak handle, so an instance destroyed with its scene reads
// as none. Components that register themselves on creation call Set; lookups that
// may search the loaded scene call GetOrFind.
template <class T>
class SceneInstance {
public:
    // Remembers the component; the most recently remembered one wins.
    void Set(T* component) { m_Instance = Ref<T>(component); }
    // The remembered component while it exists, otherwise none.
    T* Get() const { return m_Instance.Get(); }
    // The remembered component while it exists; otherwise the first active T of the
    // loaded scene (or none), which is remembered.
    T* GetOrFind() {
        if (T* remembered = m_Instance.Get()) return remembered;
        m_Instance = Ref<T>(FindFirstComponent<T>());
        return m_Instance.Get();
    }

private:
    Ref<T> m_Instance;
};

}  // namespace Engine
