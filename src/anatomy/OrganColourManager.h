#pragma once
#include <functional>
#include <vector>

#include "bridge/ARAPI.h"
#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

// Tints organs for the host: applies a map from organ to colour to the shared
// materials that draw each organ, resets them all to one grey, and announces both
// changes (the zoom shader effect stops or resumes driving those materials).
class OrganColourManager : public Engine::Component {
public:
    // One row of the organ-to-materials table (scene data). Several rows may name
    // the same organ; each is handled on its own.
    struct OrganMaterialMap {
        ARAPI::BodyParts organ = ARAPI::BodyParts::none;
        std::vector<Engine::MaterialPtr> materials;
    };

    using OrganColourChangeEvent = std::function<void(const std::vector<Engine::MaterialPtr>& materials)>;
    using OrganColourResetEvent = std::function<void(const std::vector<Engine::MaterialPtr>& materials)>;

    // Raised after materials were recoloured, with those materials (once per appearance).
    static inline Engine::PerWorld<Engine::Event<const std::vector<Engine::MaterialPtr>&>> OnOrganColourChangeEvent;
    // Raised after materials were reset to grey, with those materials.
    static inline Engine::PerWorld<Engine::Event<const std::vector<Engine::MaterialPtr>&>> OnOrganColourResetEvent;

    // The colour every mapped material is reset to.
    static constexpr Engine::Color RESET_COLOUR{0.5f, 0.5f, 0.5f, 1.0f};

    // The organ-to-materials table (scene-configured; empty at creation).
    std::vector<OrganMaterialMap> m_MaterialMap;

    // Applies the host's colour map to the mapped materials of the organs it names.
    void OnSetOrganColourEvent(const ARAPI::OrganColourMap& materialMap);
    // Sets every mapped material to RESET_COLOUR.
    void ResetAllOrganColours();

protected:
    void OnStart() override;
    // Leaves the shared materials grey.
    void OnDestroyed() override;

private:
    Engine::Subscriptions m_Subscriptions;
};
