#pragma once
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

namespace Engine {

// Draws a mesh with its materials: material i draws sub-mesh i (materials beyond the
// last sub-mesh draw the last one again).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : m_Mesh(std::move(mesh)) { SetSharedMaterial(std::move(material)); }

    const MeshPtr& GetMesh() const { return m_Mesh; }
    void SetMesh(MeshPtr mesh) { m_Mesh = std::move(mesh); }

    // The mesh's bounds; zero size at the origin without a mesh.
    Bounds LocalBounds() const override { return m_Mesh ? m_Mesh->LocalBounds() : Bounds(); }

private:
    MeshPtr m_Mesh;
};

}  // namespace Engine
