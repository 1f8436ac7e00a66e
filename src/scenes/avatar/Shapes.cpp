/*
 * Generates closed meshes for rounded shapes, from ellipsoids to limbs and bones. The generators
 * reduce their shape to rings of points and pass them to RingsBetweenPoles, which stitches the
 * rings, closes both ends and sets winding and normals. Sphere-like shapes take their rings from
 * LatitudeRings, while Loft sweeps cross-sections along a path. TaperedCapsule and LongBone only
 * prepare sections for Loft. Place and AlignY build matrices for positioning finished pieces.
 */
#include "scenes/avatar/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Zephron::Shapes {
namespace {

constexpr float kPi = 3.14159265358979f;

// Signed power used by superquadrics: sign(x) * |x|^e.
float SignedPow(float x, float e) {
    // Raising the magnitude and restoring the sign afterwards avoids the NaN that pow gives for a
    // negative base with a fractional exponent.
    const float a = std::pow(std::fabs(x), e);
    return x < 0.0f ? -a : a;
}

glm::vec3 AnyPerpendicular(const glm::vec3& t) {
    // Switches helper axis when t is nearly vertical, since a cross product of almost parallel
    // vectors could not be normalised reliably. Expects t to be of unit length.
    const glm::vec3 h = std::fabs(t.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(h, t));
}

}  // namespace

glm::mat4 Place(const glm::vec3& position, const glm::vec3& eulerDegrees) {
    // The translation is leftmost, so a point is rotated about its own origin first and then
    // moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    return m;
}

glm::mat4 AlignY(const glm::vec3& position, const glm::vec3& direction) {
    // The direction may have any length except zero. The turn about the direction itself is picked
    // by AnyPerpendicular, so callers cannot rely on where x and z end up.
    const glm::vec3 y = glm::normalize(direction);
    const glm::vec3 x = AnyPerpendicular(y);
    const glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(position, 1);
    return m;
}

// Vertices are stored as the start pole, the rings in order, then the end pole. The rings must
// have the same number of points as the first, because the index arithmetic uses that one count.
MeshData RingsBetweenPoles(const glm::vec3& startPole, const std::vector<std::vector<glm::vec3>>& rings,
                           const glm::vec3& endPole) {
    MeshData mesh;
    if (rings.empty() || rings.front().size() < 3) return mesh;
    const auto segs = static_cast<std::uint32_t>(rings.front().size());
    mesh.positions.push_back(startPole);
    for (const auto& ring : rings) mesh.positions.insert(mesh.positions.end(), ring.begin(), ring.end());
    mesh.positions.push_back(endPole);
    const auto last = static_cast<std::uint32_t>(mesh.positions.size() - 1);
    auto at = [segs](std::size_t ring, std::uint32_t s) {
        // The modulo joins the last segment to the first without duplicating vertices. With 8
        // segments, ring 2 and s = 8 give 1 + 16 + 0 = 17, the first point of that ring.
        return static_cast<std::uint32_t>(1 + ring * segs + (s % segs));
    };
    for (std::uint32_t s = 0; s < segs; ++s) {
        mesh.indices.insert(mesh.indices.end(), {0u, at(0, s + 1), at(0, s)});
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < segs; ++s) {
            const std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    }
    const std::size_t lr = rings.size() - 1;
    for (std::uint32_t s = 0; s < segs; ++s) {
        mesh.indices.insert(mesh.indices.end(), {last, at(lr, s), at(lr, s + 1)});
    }
    // Rings may run either way round or from either end, so the sign of the volume decides whether
    // the winding is reversed. This has to come before the normals, which are derived from the
    // winding.
    if (mesh.SignedVolume() < 0.0f)
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    mesh.ComputeNormals();
    return mesh;
}

namespace {
// The rings between the poles of a sphere-like shape: point(phi, theta) for latitudes
// strictly between the poles and longitudes round the vertical axis.
template <class Point>
std::vector<std::vector<glm::vec3>> LatitudeRings(int rings, int segments, Point point) {
    std::vector<std::vector<glm::vec3>> out;
    // Leaves out both poles, where a ring would shrink to a point. With rings = 8 this yields 7
    // rings, and r = 4 lies on the equator.
    for (int r = 1; r < rings; ++r) {
        const float phi = -kPi * 0.5f + kPi * static_cast<float>(r) / static_cast<float>(rings);
        std::vector<glm::vec3> ring;
        for (int s = 0; s < segments; ++s)
            ring.push_back(point(phi, 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments)));
        out.push_back(std::move(ring));
    }
    return out;
}
}  // namespace

MeshData Superellipsoid(const glm::vec3& radii, float e1, float e2, int rings, int segments) {
    const auto ringPoints = LatitudeRings(std::max(rings, 2), std::max(segments, 3), [&](float phi, float theta) {
        // Exponents of 1 give an ellipsoid, and values towards 0 flatten the sides into a box. e1
        // shapes the vertical profile and e2 the horizontal outline.
        const float cp = SignedPow(std::cos(phi), e1);
        return glm::vec3(radii.x * cp * SignedPow(std::cos(theta), e2), radii.y * SignedPow(std::sin(phi), e1),
                         radii.z * cp * SignedPow(std::sin(theta), e2));
    });
    return RingsBetweenPoles(glm::vec3(0, -radii.y, 0), ringPoints, glm::vec3(0, radii.y, 0));
}

MeshData Ellipsoid(const glm::vec3& radii, int rings, int segments) {
    return Superellipsoid(radii, 1.0f, 1.0f, rings, segments);
}

MeshData DeformedSphere(const std::function<float(const glm::vec3&)>& radius, int rings, int segments) {
    const auto ringPoints = LatitudeRings(std::max(rings, 2), std::max(segments, 3), [&](float phi, float theta) {
        // A unit vector, so the callback's result is the distance from the origin in that
        // direction. Each direction has one radius, so the shape cannot fold over itself while the
        // radius is positive.
        const glm::vec3 d(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
        return d * radius(d);
    });
    const glm::vec3 down(0, -1, 0), up(0, 1, 0);
    return RingsBetweenPoles(down * radius(down), ringPoints, up * radius(up));
}

MeshData Loft(const std::vector<LoftSection>& sections, const glm::vec3& sideHint, int segments, int capRings,
              float capScale) {
    MeshData mesh;
    const std::size_t n = sections.size();
    if (n < 2) return mesh;
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 0);

    // Tangents and parallel-transported frames.
    std::vector<glm::vec3> tangent(n), side(n), up(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 prev = sections[i == 0 ? 0 : i - 1].center;
        const glm::vec3 next = sections[i + 1 < n ? i + 1 : n - 1].center;
        glm::vec3 t = next - prev;
        // Uses the neighbours on both sides, or one side at the ends. If they coincide, the
        // previous tangent is kept, so repeated centres do not produce NaN.
        tangent[i] = glm::length(t) > 1e-9f ? glm::normalize(t) : (i > 0 ? tangent[i - 1] : glm::vec3(0, 1, 0));
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Carries the previous side vector forward and removes its part along the new tangent.
        // Choosing a fresh perpendicular per section could make the frame jump and twist the
        // surface.
        const glm::vec3 ref = i == 0 ? sideHint : side[i - 1];
        glm::vec3 x = ref - tangent[i] * glm::dot(ref, tangent[i]);
        if (glm::length(x) < 1e-6f) x = AnyPerpendicular(tangent[i]);
        side[i] = glm::normalize(x);
        up[i] = glm::cross(tangent[i], side[i]);
    }

    auto ringAt = [&](std::size_t i, float scale, float along) {
        const LoftSection& s = sections[i];
        // A power of 2 gives exponent 1, an ellipse; a power of 4 gives 0.5, a squarer outline.
        // The lower limit prevents division by zero.
        const float e = 2.0f / std::max(s.power, 0.1f);
        std::vector<glm::vec3> ring;
        ring.reserve(static_cast<std::size_t>(segments));
        for (int k = 0; k < segments; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
            const float px = s.rx * scale * SignedPow(std::cos(a), e);
            const float py = s.ry * scale * SignedPow(std::sin(a), e);
            ring.push_back(s.center + side[i] * px + up[i] * py + tangent[i] * along);
        }
        return ring;
    };

    std::vector<std::vector<glm::vec3>> rings;
    // The cap's depth follows the smaller radius, so a flat section gets a shallow cap. A capScale
    // of 0 closes the end flat.
    const float capA = std::min(sections.front().rx, sections.front().ry) * capScale;
    const float capB = std::min(sections.back().rx, sections.back().ry) * capScale;
    for (int j = 1; j <= capRings; ++j) {
        // The angle runs from the pole towards the section. Three cap rings lie at 22.5, 45 and
        // 67.5 degrees, scaling the section by about 0.38, 0.71 and 0.92. With no cap rings the
        // pole joins the section directly as a cone.
        const float a = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings + 1);
        rings.push_back(ringAt(0, std::sin(a), -capA * std::cos(a)));
    }
    for (std::size_t i = 0; i < n; ++i) rings.push_back(ringAt(i, 1.0f, 0.0f));
    // Counts down so that the rings shrink towards the end pole and the order along the path is
    // kept.
    for (int j = capRings; j >= 1; --j) {
        const float a = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings + 1);
        rings.push_back(ringAt(n - 1, std::sin(a), capB * std::cos(a)));
    }
    return RingsBetweenPoles(sections.front().center - tangent.front() * capA, rings,
                             sections.back().center + tangent.back() * capB);
}

std::vector<LoftSection> SampleSections(const std::function<glm::vec3(float)>& path,
                                        const std::function<glm::vec2(float)>& radii, int count, float power) {
    std::vector<LoftSection> out;
    // At least two samples are needed, both for Loft and for the division by count - 1. Five
    // samples fall at t = 0, 0.25, 0.5, 0.75 and 1.
    count = std::max(count, 2);
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const glm::vec2 r = radii(t);
        out.push_back({path(t), r.x, r.y, power});
    }
    return out;
}

MeshData TaperedCapsule(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int segments, int bodyRings) {
    bodyRings = std::max(bodyRings, 2);
    std::vector<LoftSection> s;
    for (int i = 0; i < bodyRings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(bodyRings - 1);
        const float r = ra + (rb - ra) * t;
        s.push_back({a + (b - a) * t, r, r, 2.0f});
    }
    // The two ends must differ, or there is no direction to normalise. The round caps reach beyond
    // a and b by ra and rb.
    const glm::vec3 dir = glm::normalize(b - a);
    return Loft(s, AnyPerpendicular(dir), segments, 3, 1.0f);
}

MeshData LongBone(const glm::vec3& a, const glm::vec3& b, float headA, float shaft, float headB,
                  const glm::vec3& sideHint, int segments) {
    // Radius profile: round head, narrowing neck, slim shaft, flaring far end.
    const auto radius = [&](float t) {
        const float ea = std::exp(-std::pow(t / 0.09f, 2.0f));
        const float eb = std::exp(-std::pow((1.0f - t) / 0.09f, 2.0f));
        const float flareA = std::exp(-std::pow(t / 0.25f, 2.0f)) * 0.35f;
        const float flareB = std::exp(-std::pow((1.0f - t) / 0.25f, 2.0f)) * 0.35f;
        // The narrow terms swell the radius to the heads and the wide ones add a gentle flare, so
        // an end is thicker than its head value. With shaft 0.012 and headA 0.024, t = 0 gives
        // 0.012 * 1.35 + 0.012 = 0.0282, while the middle stays within about 1.3% of the shaft.
        const float r = shaft * (1.0f + flareA + flareB) + (headA - shaft) * ea + (headB - shaft) * eb;
        return r;
    };
    auto sec = SampleSections([&](float t) { return a + (b - a) * t; },
                              [&](float t) {
                                  const float r = radius(t);
                                  // Slightly flattened across sideHint, so the hint decides which
                                  // way the bone is wider.
                                  return glm::vec2(r, r * 0.9f);
                              },
                              9);
    return Loft(sec, sideHint, segments, 2, 1.0f);
}

}  // namespace Zephron::Shapes
