#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "scenes/avatar/MeshData.h"

// Closed smooth primitives the avatar's pieces are made of. Every shape is a
// closed shell with outward winding and smooth normals.
namespace Zephron::Shapes {

// A rotation (degrees about x, then y, then z, each about the fixed axes) and
// a translation as one matrix.
glm::mat4 Place(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f));
// A rotation that turns +y onto the given direction.
glm::mat4 AlignY(const glm::vec3& position, const glm::vec3& direction);

// Stitches rings of equal size between two poles into a closed shell.
MeshData RingsBetweenPoles(const glm::vec3& startPole, const std::vector<std::vector<glm::vec3>>& rings,
                           const glm::vec3& endPole);

// Ellipsoid about the origin with the given semi-axes; y is the pole axis.
MeshData Ellipsoid(const glm::vec3& radii, int rings = 8, int segments = 12);
// Superellipsoid: e1 shapes the profile along y, e2 the cross-section
// (1 = ellipsoid, towards 0 = box-like, 2 = double cone).
MeshData Superellipsoid(const glm::vec3& radii, float e1, float e2, int rings = 8, int segments = 12);
// A sphere whose surface point in each direction is moved by the given function
// (radius as a function of the unit direction).
MeshData DeformedSphere(const std::function<float(const glm::vec3&)>& radius, int rings, int segments);

// One cross-section of a lofted tube: an ellipse (power 2) or superellipse
// with semi-axes rx (along the side direction) and ry.
struct LoftSection {
    glm::vec3 center;
    float rx;
    float ry;
    float power = 2.0f;
};

// A tube through the sections with rounded end caps. sideHint sets the
// direction of each section's rx axis (made perpendicular to the path).
// capScale stretches the caps (1 = half a small radius long, 0 = flat).
MeshData Loft(const std::vector<LoftSection>& sections, const glm::vec3& sideHint, int segments = 10,
              int capRings = 2, float capScale = 1.0f);

// Sections sampled along a path with semi-axes given per parameter t in [0, 1].
std::vector<LoftSection> SampleSections(const std::function<glm::vec3(float)>& path,
                                        const std::function<glm::vec2(float)>& radii, int count,
                                        float power = 2.0f);

// A capsule whose radius tapers from ra at a to rb at b.
MeshData TaperedCapsule(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int segments = 10,
                        int bodyRings = 2);

// A long bone: a shaft with a waist and knobbed ends (heads of radius headA and
// headB), from a to b.
MeshData LongBone(const glm::vec3& a, const glm::vec3& b, float headA, float shaft, float headB,
                  const glm::vec3& sideHint, int segments = 10);

}  // namespace Zephron::Shapes
