/*
 * Casts a ray given in the object's own space through the mesh's triangle tree; without a mesh
 * nothing is hit, and a miss leaves the record untouched.
 */
#include "engine/physics/MeshCollider.h"

namespace Engine {

bool MeshCollider::HitLocal(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                LocalHit& hit) const {
    if (!m_Mesh) return false;
    TriangleBvh::Hit triangle;
    if (!m_Mesh->Bvh().NearestHit(origin, dir, maxDistance, triangle)) return false;
    hit.distance = triangle.distance;
    hit.normal = triangle.normal;
    hit.triangle = static_cast<int>(triangle.triangle);
    return true;
}

}  // namespace Engine
