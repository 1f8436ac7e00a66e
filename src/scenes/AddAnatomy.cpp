/*
 * Builds a table of colourable organs and their materials, then gives it to a newly created
 * OrganColourManager.
 */
#include "scenes/AddAnatomy.h"

#include <cstdint>

#include "anatomy/ColourableOrgans.h"
#include "anatomy/OrganColourManager.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/scene/Scene.h"

namespace Zephron {

namespace {

std::vector<OrganColourManager::OrganMaterialMap> OrganTable(const OrganMaterials& materialsOf) {
    std::vector<OrganColourManager::OrganMaterialMap> table;
    for (std::int32_t i = 0; i < ARAPI::BODY_PARTS_COUNT; ++i) {
        const auto organ = static_cast<ARAPI::BodyParts>(i);
        if (!KeltavoAR::IsColourableOrgan(organ)) continue;
        std::vector<Engine::MaterialPtr> materials;
        // An empty function tests false, so the default argument selects the library lookup. A
        // supplied function has no such fallback, even when it returns nothing.
        if (materialsOf) {
            materials = materialsOf(organ);
        } else if (Engine::MaterialPtr found =
                       Engine::MaterialLibrary::Find(KeltavoAR::DefaultOrganMaterialName(organ))) {
            materials.push_back(std::move(found));
        }
        // An organ without materials gets no row, so the table may hold fewer rows than there are
        // colourable organs.
        if (!materials.empty()) table.push_back({organ, std::move(materials)});
    }
    return table;
}

}  // namespace

void AddAnatomy(Engine::Scene& scene, const OrganMaterials& organMaterials) {
    Engine::SceneObject* colours = scene.CreateObject(AnatomyObjects::OrganColours);
    colours->Attach<OrganColourManager>()->m_MaterialMap = OrganTable(organMaterials);
}

}  // namespace Zephron
