/*
 * Applies the opaque switch to the configured materials in the update that sees D released,
 * passing over empty slots.
 */
#include "anatomy/ChangeRenderOrder.h"

#include "anatomy/MaterialSwitches.h"
#include "engine/touch/Input.h"

namespace KeltavoAR {

void ChangeRenderOrder::OnUpdate() {
    if (!Engine::Input::KeyReleased(Engine::Key::D)) return;
    for (const Engine::MaterialPtr& material : m_Materials)
        if (material) MaterialSwitches::ApplyOpaque(*material);
}

}  // namespace KeltavoAR
