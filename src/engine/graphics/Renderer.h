#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/graphics/Bounds.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

namespace Engine {

// Something the renderer draws, with its materials. The materials are shared
// assets until the renderer is asked for its own: GetMaterial()/GetMaterials() make a
// per-renderer copy of each slot on first access and return the same copy afterwards;
// the shared accessors never copy and return what the renderer draws with (an own
// copy once one was made). Setting shared materials drops the own copies.
// Drawn only while enabled and its object active.
class Renderer : public Component {
public:
    MaterialPtr GetSharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials.front(); }
    const std::vector<MaterialPtr>& GetSharedMaterials() const { return m_Materials; }
    void SetSharedMaterial(MaterialPtr material);
    void SetSharedMaterials(std::vector<MaterialPtr> materials);

    // The renderer's own copy of its first material (none when it has no material).
    MaterialPtr GetMaterial();
    // Own copies of all materials.
    const std::vector<MaterialPtr>& GetMaterials();
    // Whether slot i draws with an own copy.
    bool HasOwnMaterial(std::size_t slot = 0) const { return slot < m_Own.size() && m_Own[slot]; }

    // Adjustments drawn over this renderer's materials, for showing one object unlike
    // others that share its materials: a main colour ("_Color") that replaces theirs,
    // and an opacity that multiplies their strength. Below 1 the surface is drawn
    // see-through, whatever its materials say. None and 1 by default.
    const std::optional<Color>& MainColourOverride() const { return m_MainColourOverride; }
    void SetMainColourOverride(std::optional<Color> colour) { m_MainColourOverride = colour; }
    float Opacity() const { return m_Opacity; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }

    // The box in the object's own space that holds what is drawn.
    virtual Bounds LocalBounds() const = 0;
    // The local bounds carried through the object's world matrix: the box around
    // the eight transformed corners.
    Bounds WorldBounds() const;

private:
    std::vector<MaterialPtr> m_Materials;
    std::vector<bool> m_Own;
    std::optional<Color> m_MainColourOverride;
    float m_Opacity = 1.0f;
};

}  // namespace Engine
