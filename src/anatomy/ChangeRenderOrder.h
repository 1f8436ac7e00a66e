#pragma once
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

namespace KeltavoAR {

// A debugging aid: releasing the D key puts the configured materials back into
// opaque rendering.
class ChangeRenderOrder : public Engine::Component {
public:
    // The materials to switch (scene-configured).
    std::vector<Engine::MaterialPtr> m_Materials;

protected:
    void OnUpdate() override;
};

}  // namespace KeltavoAR
