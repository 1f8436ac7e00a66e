/*
 * Manages a renderer's material slots with a copy-on-first-access flag for each. The two lists
 * stay the same length because SetSharedMaterials sets both.
 */
#include "engine/graphics/Renderer.h"

namespace Engine {

// A null material gives an empty list, not a list with a null slot.
void Renderer::SetSharedMaterial(MaterialPtr material) {
    std::vector<MaterialPtr> list;
    if (material) list.push_back(std::move(material));
    SetSharedMaterials(std::move(list));
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    m_Materials = std::move(materials);
    // Clears the flags even if the caller hands back own copies, so the next GetMaterial copies
    // again.
    m_Own.assign(m_Materials.size(), false);
}

MaterialPtr Renderer::GetMaterial() {
    if (m_Materials.empty()) return nullptr;
    // Copies slot 0 only; a null slot stays null and unflagged.
    if (!m_Own[0] && m_Materials[0]) {
        m_Materials[0] = std::make_shared<Material>(*m_Materials[0]);
        m_Own[0] = true;
    }
    return m_Materials[0];
}

const std::vector<MaterialPtr>& Renderer::GetMaterials() {
    for (std::size_t i = 0; i < m_Materials.size(); ++i) {
        if (m_Own[i] || !m_Materials[i]) continue;
        m_Materials[i] = std::make_shared<Material>(*m_Materials[i]);
        m_Own[i] = true;
    }
    return m_Materials;
}

Bounds Renderer::WorldBounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorld()); }

}  // namespace Engine
