#pragma once
#include <string>
#include <typeinfo>

#include "engine/app/Log.h"
#include "engine/scene/SceneInstance.h"

// The qualified name of a type with "." between its parts ("KeltavoAR.CameraManager").
std::string QualifiedTypeName(const std::type_info& type);

// Base of components of which the scene holds one, reached through Instance. It does
// not register anything on creation and does not refuse a second instance: Instance
// finds the first active one in the loaded scene and remembers it while it exists.
template <class T>
class Singleton : public Engine::Component {
public:
    static T* Instance() {
        if (T* found = m_Instance->GetOrFind()) return found;
        Engine::Log::Error("An instance of " + QualifiedTypeName(typeid(T)) + " is needed in the scene, but there is none.");
        return nullptr;
    }

private:
    static inline Engine::PerWorld<Engine::SceneInstance<T>> m_Instance;
};
