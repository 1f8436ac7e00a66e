/*
 * Takes a census by walking the current scene's objects and components, then asking the
 * process-wide registries for their own totals. Without a scene the walk is skipped and its counts
 * stay zero, while the other totals are still filled in. The result is a plain value, so two
 * censuses can be compared with ==.
 */
#include "engine/app/LiveCounts.h"

#include "engine/app/Event.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Renderer.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

LiveCounts LiveCounts::Now() {
    LiveCounts counts;
    if (const Scene* scene = SceneManager::Current()) {
        for (const auto& object : scene->Objects()) {
            ++counts.sceneObjects;
            for (const auto& component : object->Components()) {
                ++counts.components;
                // Only renderers have material slots; each slot whose material is the renderer's
                // own adds one.
                if (const auto* renderer = dynamic_cast<const Renderer*>(component.get()))
                    for (std::size_t slot = 0; slot < renderer->GetSharedMaterials().size(); ++slot)
                        counts.materialCopies += renderer->HasOwnMaterial(slot) ? 1 : 0;
            }
        }
    }
    counts.engineObjects = Object::LiveCount();
    counts.routines = RoutineScheduler::RunningCount();
    counts.subscriptions = EventRegistry::Subscriptions();
    counts.libraryMaterials = MaterialLibrary::Names().size();
    return counts;
}

}  // namespace Engine
