/*
 * Hangs the view steps and the view description on one new object, both wired to the same
 * structures and layers found in the scene.
 */
#include "scenes/AddAccess.h"

#include "access/ViewDescription.h"
#include "access/ViewSteps.h"
#include "anatomy/LayerManagement.h"
#include "engine/scene/Scene.h"
#include "input/GestureManager.h"
#include "selection/StructureControl.h"

namespace Zephron {

namespace {
// The first component, in the scene's order, that is a T or derives from it; null without one.
template <class T>
T* FindIn(const Engine::Scene& scene) {
    for (Engine::Component* c : scene.Components())
        if (auto* found = dynamic_cast<T*>(c)) return found;
    return nullptr;
}
}  // namespace

void AddAccess(Engine::Scene& scene) {
    Engine::SceneObject* holder = scene.CreateObject(ACCESS_NAME);
    // Looked up once, here: a part attached to the scene later is not found, and null is stored
    // for it.
    auto* structures = FindIn<KeltavoAR::StructureControl>(scene);
    auto* layers = FindIn<KeltavoAR::LayerManagement>(scene);
    auto* steps = holder->Attach<KeltavoAR::ViewSteps>();
    steps->m_Structures = structures;
    steps->m_LayerManagement = layers;
    steps->m_Gestures = FindIn<KeltavoAR::GestureManager>(scene);
    auto* description = holder->Attach<KeltavoAR::ViewDescription>();
    description->m_Structures = structures;
    description->m_LayerManagement = layers;
    description->m_Steps = steps;
}

}  // namespace Zephron
