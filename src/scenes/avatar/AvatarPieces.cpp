/*
 * Turns a body's joints, radii and scale into closed-form meshes for muscles, skin, bones, joints
 * and organs. Coordinates are in body space: y is up, -z is the front and +x is the left side, on
 * which the paired pieces are built. Muscle, Vertebra and Rib return a closure holding their
 * settings, while the other builders take the context directly, so both kinds fit PieceBuilder.
 * The builders share no mutable state and can run in any order, but they do lean on common
 * placement helpers: VertebraAt positions vertebrae, discs, sacrum and ribs, and RibcageAt shapes
 * ribs, sternum, clavicle and diaphragm. A change in one of those helpers therefore moves several
 * pieces together.
 */
#include "scenes/avatar/AvatarPieces.h"

#include <algorithm>
#include <cmath>

#include "scenes/avatar/Shapes.h"

namespace Zephron::Pieces {
namespace {

constexpr float kPi = 3.14159265358979f;
using Shapes::LoftSection;

// Smoothstep: 0 up to e0, 1 from e1 on, with zero slope at both ends. The edges must differ, since
// their difference is the divisor. Smooth(-0.4, 0.9, 0.25) gives t = 0.65 / 1.3 = 0.5 and so
// returns 0.5.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Removes the part of v that runs along axis and normalizes the rest. axis must have unit length,
// and v must not be parallel to it, or a zero vector would be normalized.
glm::vec3 Orthonormal(const glm::vec3& v, const glm::vec3& axis) {
    return glm::normalize(v - axis * glm::dot(v, axis));
}

// A smooth path through control points (Catmull-Rom), by parameter 0..1.
glm::vec3 PathPoint(const std::vector<glm::vec3>& pts, float t) {
    // Needs at least one point. The parameter is spread evenly over the spans between points, not
    // over distance, so closely spaced control points receive more samples per unit of length.
    const int n = static_cast<int>(pts.size());
    if (n == 1) return pts[0];
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n - 1);
    // Capping the span at n - 2 keeps i + 1 valid at the far end: with 4 points and t = 1, f is 3,
    // i becomes 2 and u becomes 1, which lands exactly on the last point.
    const int i = std::min(static_cast<int>(f), n - 2);
    const float u = f - static_cast<float>(i);
    // The first and last spans lack an outer neighbour, so the end point itself stands in for it
    // here and in p3.
    const glm::vec3 p0 = pts[static_cast<std::size_t>(std::max(i - 1, 0))];
    const glm::vec3 p1 = pts[static_cast<std::size_t>(i)];
    const glm::vec3 p2 = pts[static_cast<std::size_t>(i + 1)];
    const glm::vec3 p3 = pts[static_cast<std::size_t>(std::min(i + 2, n - 1))];
    const float u2 = u * u, u3 = u2 * u;
    // The curve passes through p1 at u = 0 and p2 at u = 1, so control points lie on the finished
    // path.
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

// Interpolates a profile of values given at evenly spaced parameters.
float ProfileAt(const std::vector<float>& v, float t) {
    // Linear between values, and constant for a single one. The list must not be empty, because
    // size() - 1 would wrap around. Its length need not match the path's: Rib spreads 4 widths
    // over 10 points.
    if (v.size() == 1) return v[0];
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(v.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(f), v.size() - 2);
    const float u = f - static_cast<float>(i);
    return v[i] + (v[i + 1] - v[i]) * u;
}

// A tube along a smooth path with radii interpolated along it.
MeshData Tube(const std::vector<glm::vec3>& pts, const std::vector<float>& rx, const std::vector<float>& ry,
              int count, const glm::vec3& sideHint, int segments = 8, int capRings = 2) {
    // Path and radii are sampled by the same parameter, so a radius entry lines up with a control
    // point only when both lists have the same length. Flat pieces such as Rib and Scapula put
    // their broad half width in rx and choose sideHint to match.
    auto sections = Shapes::SampleSections([&](float t) { return PathPoint(pts, t); },
                                           [&](float t) { return glm::vec2(ProfileAt(rx, t), ProfileAt(ry, t)); },
                                           count);
    return Shapes::Loft(sections, sideHint, segments, capRings, 1.0f);
}

// A short bone or finger segment.
MeshData Segment(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int segments = 6) {
    // The ends must differ, since their difference is normalized below.
    std::vector<LoftSection> s = {{a, ra, ra, 2.0f}, {b, rb, rb, 2.0f}};
    const glm::vec3 d = glm::normalize(b - a);
    // Projecting a hint nearly parallel to the segment would leave almost nothing to normalize.
    // Within about 26 degrees of the x axis the hint changes to y, which is then at least 64
    // degrees away from the direction.
    const glm::vec3 side = std::fabs(d.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return Shapes::Loft(s, Orthonormal(side, d), segments, 1, 1.0f);
}

// The angles are in degrees, as WristJoint shows by converting before it passes one.
MeshData EllipsoidAt(const glm::vec3& center, const glm::vec3& radii, const glm::vec3& euler = glm::vec3(0.0f),
                     int rings = 6, int segments = 8) {
    return Shapes::Ellipsoid(radii, rings, segments).Transformed(Shapes::Place(center, euler));
}

// Frame of a limb segment: the axis, a forward direction and the outward side.
struct Axis {
    // front and lateral are unit vectors perpendicular to the line from a to b. Muscle measures
    // its angles from front towards lateral.
    glm::vec3 a, b, front, lateral;
};

// The ends must differ and must not lie one straight behind the other, because front is what
// remains of -z once the limb's direction is taken out.
Axis MakeAxis(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::normalize(b - a);
    const glm::vec3 front = Orthonormal(glm::vec3(0, 0, -1), d);
    glm::vec3 lateral = glm::normalize(glm::cross(d, front));
    // The cross product's sign depends on which way the segment runs: straight down gives +x,
    // straight up, as in the neck, gives -x. Flipping it makes positive sheet angles turn towards
    // +x in both cases.
    if (lateral.x < 0.0f) lateral = -lateral;
    return {a, b, front, lateral};
}

// Torso and buttock sheets get a dummy vertical axis here. Muscle casts their rays from heights
// instead and does not read it.
Axis RegionAxis(const BodyShape& b, MuscleRegion region) {
    switch (region) {
        case MuscleRegion::Neck: return MakeAxis(b.neckBase, b.neckTop);
        case MuscleRegion::UpperArm: return MakeAxis(b.shoulder, b.elbow);
        case MuscleRegion::Forearm: return MakeAxis(b.elbow, b.wrist);
        case MuscleRegion::Thigh: return MakeAxis(b.hip, b.knee);
        case MuscleRegion::Calf: return MakeAxis(b.knee, b.ankle);
        default: return MakeAxis(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    }
}

// The spine: centre of each vertebral body (0..6 cervical, 7..18 thoracic,
// 19..23 lumbar) and its height, on the male body.
struct VertebraPlace {
    glm::vec3 center;
    // Height of the whole slot, disc space included. Vertebra fills 76% of it with bone and
    // IntervertebralDiscs uses the remainder.
    float height;
    float width;  // half width of the body
    float depth;  // half depth of the body
};

// Expects an index from 0 to 23. It stacks the slots downwards from 1.575 and returns the middle
// of the requested one, already multiplied by the body's scale.
VertebraPlace VertebraAt(const BodyShape& b, int index) {
    static const float kHeights[3] = {0.0165f, 0.0235f, 0.031f};
    float top = 1.575f;
    float h = 0.0f;
    for (int i = 0; i <= index; ++i) {
        h = kHeights[i < 7 ? 0 : (i < 19 ? 1 : 2)];
        // Slots above the requested one are subtracted, the slot itself is not. Index 7 passes
        // seven cervical slots, so top = 1.575 - 7 * 0.0165 = 1.4595, and the centre is half of
        // 0.0235 lower, at 1.44775.
        if (i < index) top -= h;
    }
    const float y = top - h * 0.5f;
    // Curvature: neck forward, chest back, lower back forward again.
    static const float kZ[][2] = {{0, 0.018f}, {6, 0.03f}, {12, 0.05f}, {18, 0.045f}, {21, 0.032f}, {23, 0.04f}};
    float z = kZ[0][1];
    // The rows of kZ pair an index with a z offset, and values between rows are interpolated:
    // index 9 lies halfway from 6 to 12 and gets 0.04. An index on a row matches two spans that
    // agree there. The 6 is the row count and must change with the table.
    for (int k = 0; k + 1 < 6; ++k) {
        if (static_cast<float>(index) >= kZ[k][0] && static_cast<float>(index) <= kZ[k + 1][0]) {
            const float u = (static_cast<float>(index) - kZ[k][0]) / (kZ[k + 1][0] - kZ[k][0]);
            z = kZ[k][1] + (kZ[k + 1][1] - kZ[k][1]) * u;
        }
    }
    // Bodies grow steadily down the spine, from 0.012 to 0.026 in half width and from 0.009 to
    // 0.018 in half depth.
    const float t = static_cast<float>(index) / 23.0f;
    const float width = 0.012f + 0.014f * t;
    const float depth = 0.009f + 0.009f * t;
    const float s = b.scale;
    return {glm::vec3(0.0f, y, z) * s, h * s, width * s, depth * s};
}

// The rib cage's half width and depth at a height.
glm::vec2 RibcageAt(const BodyShape& b, float y) {
    // y is a scaled body height, not a reference one. It is measured from the chest's centre as a
    // fraction of an ellipse slightly taller than the chest.
    const float dy = (y - b.chestY) / (b.chestRadii.y * 1.08f);
    // The ellipse's width factor is 1 at chest height and 0.8 at dy = 0.6. The floor of 0.05 keeps
    // it from dropping below about 0.22, so heights beyond the ellipse still give a usable cage
    // and the root never sees a negative number.
    const float k = std::sqrt(std::max(0.05f, 1.0f - dy * dy));
    // The amounts taken off the chest radii leave room for soft tissue between bone and skin.
    return glm::vec2((b.chestRadii.x - 0.02f * b.scale) * k, (b.chestRadii.z - 0.016f * b.scale) * k);
}

}  // namespace

// --- Muscles --------------------------------------------------------------

PieceBuilder Muscle(const MuscleSheet& sheet) {
    // The sheet is copied into the closure, so the builder stays valid after the caller's sheet is
    // gone. The mesh is a grid of rays cast outwards from inside the body: the outer face lies at
    // a set depth under the muscle base surface, and the thickness is added inwards from there.
    return [sheet](const PieceContext& c) {
        const BodyShape& b = c.body;
        const float s = b.scale;
        // Two cells each way is the least that leaves a vertex off the rim. With a single cell the
        // outer and inner faces would coincide and the muscle would have no volume.
        const int cols = std::max(sheet.cols, 2), rows = std::max(sheet.rows, 2);
        const bool vertical = sheet.region == MuscleRegion::Torso || sheet.region == MuscleRegion::Buttock;
        const Axis axis = RegionAxis(b, sheet.region);
        const float buttockX = 0.07f * s * (b.gender == AvatarGender::Female ? 1.1f : 1.0f);
        // The search distance along a ray, which also sets the fallback distance when nothing is
        // hit. Torso and buttock sheets keep this long default, while the limbs and neck get
        // shorter ones.
        float maxReach = 0.4f * s;
        switch (sheet.region) {
            case MuscleRegion::Neck: maxReach = 0.085f * s; break;
            case MuscleRegion::UpperArm: maxReach = 0.075f * s; break;
            case MuscleRegion::Forearm: maxReach = 0.06f * s; break;
            case MuscleRegion::Thigh: maxReach = 0.11f * s; break;
            case MuscleRegion::Calf: maxReach = 0.075f * s; break;
            default: break;
        }

        // Ray for a sheet coordinate (u across, v along).
        auto ray = [&](float u, float v, glm::vec3& origin, glm::vec3& dir) {
            // The taper narrows the sheet towards both ends and leaves the middle at full width.
            // With angles -40 to 40 and a taper of 0.6, the half angle is 40 degrees at v = 0.5
            // and 16 at v = 0 and v = 1. A taper of 1 brings the ends to a point.
            const float half = 0.5f * (sheet.angle1 - sheet.angle0) * (1.0f - sheet.taper * (2 * v - 1) * (2 * v - 1));
            // Skew turns the sheet's centre line as it runs along, from minus half the skew at v =
            // 0 to plus half at v = 1, which slants the muscle.
            const float mid = 0.5f * (sheet.angle0 + sheet.angle1) + sheet.skew * (v - 0.5f);
            const float phi = glm::radians(mid + (2.0f * u - 1.0f) * half);
            // On the trunk v0 and v1 are reference heights, scaled below. On a limb or the neck
            // they are fractions of the segment from its first joint to its second.
            const float along = sheet.v0 + (sheet.v1 - sheet.v0) * v;
            if (vertical) {
                origin = glm::vec3(sheet.region == MuscleRegion::Buttock ? buttockX : 0.0f, along * s, 0.005f * s);
                // Trunk rays stay horizontal. An angle of 0 looks straight forward, 90 degrees
                // looks towards +x and 180 degrees looks back.
                dir = glm::vec3(std::sin(phi), 0.0f, -std::cos(phi));
            } else {
                origin = axis.a + (axis.b - axis.a) * along;
                dir = axis.front * std::cos(phi) + axis.lateral * std::sin(phi);
            }
        };
        auto profile = [&](float u, float v) {
            // Thickness factor, greatest in the sheet's middle and falling away towards its edges.
            // The exponent of 0.55 gives a broad, full belly with a quick drop near the rim.
            float t = std::pow(std::sin(kPi * u), 0.55f) * std::pow(std::sin(kPi * v), 0.55f);
            for (int g = 1; g <= sheet.grooves; ++g) {
                // Grooves divide the length evenly: three of them sit at v = 0.25, 0.5 and 0.75.
                // The factor is 45% smaller at a groove's centre, and the dip is narrow in v, so a
                // sheet needs enough rows to have vertices near it.
                const float at = static_cast<float>(g) / static_cast<float>(sheet.grooves + 1);
                t *= 1.0f - 0.45f * std::exp(-std::pow((v - at) / 0.035f, 2.0f));
            }
            return t;
        };

        MeshData mesh;
        const int nu = cols + 1, nv = rows + 1;
        // Both tables map a grid cell to a vertex index, so the faces can share vertices along the
        // rim.
        std::vector<std::uint32_t> outer(static_cast<std::size_t>(nu * nv)), inner(outer.size());
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(cols);
                const float v = static_cast<float>(j) / static_cast<float>(rows);
                glm::vec3 o, d;
                ray(u, v, o, d);
                // Limb rays stop short of a neighbouring limb or the trunk.
                float t = c.muscleBase.SurfaceAlong(o, d, maxReach);
                // A negative distance is treated as no surface within reach. The vertex then goes
                // at three quarters of the reach, so the grid stays complete.
                if (t < 0.0f) t = maxReach * 0.75f;
                // Capping the inset at 80% of the ray and the inner depth at 90% keeps both faces
                // on the outer side of the ray's origin and in order. In a thin spot with t =
                // 0.05, an inset of 0.045 becomes 0.04 and the inner face goes no deeper than
                // 0.045.
                const float depthOut = std::min(sheet.inset * s, t * 0.8f);
                const float depthIn = std::min(depthOut + sheet.thickness * s * b.muscularity * profile(u, v), t * 0.9f);
                const std::size_t k = static_cast<std::size_t>(j * nu + i);
                outer[k] = static_cast<std::uint32_t>(mesh.positions.size());
                mesh.positions.push_back(o + d * (t - depthOut));
                const bool rim = i == 0 || j == 0 || i == cols || j == rows;
                if (rim) {
                    // The rim reuses the outer vertex, so the two faces meet in a thin edge
                    // without side walls, and the thickness computed above has no effect there.
                    inner[k] = outer[k];
                } else {
                    inner[k] = static_cast<std::uint32_t>(mesh.positions.size());
                    mesh.positions.push_back(o + d * (t - depthIn));
                }
            }
        for (int j = 0; j + 1 < nv; ++j)
            for (int i = 0; i + 1 < nu; ++i) {
                auto at = [&](const std::vector<std::uint32_t>& g, int di, int dj) {
                    return g[static_cast<std::size_t>((j + dj) * nu + i + di)];
                };
                // The two faces list their corners in opposite order, so they face away from each
                // other. Changing one order without the other would turn half of the muscle inside
                // out.
                mesh.indices.insert(mesh.indices.end(), {at(outer, 0, 0), at(outer, 1, 0), at(outer, 1, 1), at(outer, 0, 0),
                                                         at(outer, 1, 1), at(outer, 0, 1)});
                mesh.indices.insert(mesh.indices.end(), {at(inner, 0, 0), at(inner, 1, 1), at(inner, 1, 0), at(inner, 0, 0),
                                                         at(inner, 0, 1), at(inner, 1, 1)});
            }
        // Drop triangles that collapsed on the rim (all three corners shared).
        std::vector<std::uint32_t> kept;
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            const auto a = mesh.indices[k], b2 = mesh.indices[k + 1], c2 = mesh.indices[k + 2];
            if (a == b2 || b2 == c2 || a == c2) continue;
            kept.insert(kept.end(), {a, b2, c2});
        }
        mesh.indices = std::move(kept);
        // The grid's handedness depends on the region and the order of the sheet's angles and
        // ends: the neck's segment runs up while the limbs run down. A negative volume means the
        // triangles face inwards, and swapping two corners turns them round. This has to come
        // before the normals are computed.
        if (mesh.SignedVolume() < 0.0f) {
            for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) std::swap(mesh.indices[k + 1], mesh.indices[k + 2]);
        }
        mesh.ComputeNormals();
        return mesh;
    };
}

MeshData PsoasMajor(const PieceContext& c) {
    const float s = c.body.scale;
    // The hip is already scaled, so dividing by the scale allows it to be mixed with reference
    // coordinates. The upper two points stay by the spine, while the lower two follow the hip when
    // its width changes.
    const float hx = c.body.hip.x / s;
    return Tube({glm::vec3(0.022f, 1.13f, 0.035f) * s, glm::vec3(0.04f, 1.02f, 0.03f) * s,
                 glm::vec3(hx - 0.022f, 0.93f, 0.0f) * s, glm::vec3(hx - 0.005f, 0.85f, -0.008f) * s},
                {0.012f * s, 0.02f * s, 0.017f * s, 0.008f * s}, {0.012f * s, 0.018f * s, 0.015f * s, 0.008f * s}, 10,
                glm::vec3(1, 0, 0));
}

// A thin plate just in front of the wing of HipBone, turned by nearly the same angle (-35 against
// -40 degrees) so that it lies along the bone.
MeshData Iliacus(const PieceContext& c) {
    const float s = c.body.scale;
    const float hx = c.body.hip.x / s;
    return EllipsoidAt(glm::vec3(hx - 0.015f, 0.975f, 0.012f) * s, glm::vec3(0.032f, 0.042f, 0.009f) * s,
                       glm::vec3(0, -35.0f, 0), 6, 10);
}

MeshData Diaphragm(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // The cage is measured near the height at which the muscle is placed, and 95% of it is used so
    // the rim stays inside the ribs.
    const glm::vec2 r = RibcageAt(b, 1.16f * s);
    // Starts as a thin flat plate around the origin. The doming below relies on that centred
    // position, so the move into the body comes last.
    MeshData m = Shapes::Superellipsoid(glm::vec3(r.x * 0.95f, 0.006f * s, r.y * 0.95f), 0.6f, 1.0f, 6, 16);
    for (auto& p : m.positions) {
        const float fx = p.x / (r.x * 0.95f), fz = p.z / (r.y * 0.95f);
        // 1 in the centre, falling to 0 at the elliptical rim, so the edge is not lifted. Along
        // the middle, fx = 0 rises by 0.028 before scaling, fx = -0.5 by about 0.031 and fx = 0.5
        // by about 0.028.
        const float dome = std::max(0.0f, 1.0f - fx * fx - fz * fz);
        // Two domes, the right one a little higher.
        p.y += 0.04f * s * dome * (1.0f - 0.3f * std::exp(-std::pow(fx / 0.25f, 2.0f))) * (1.0f + 0.1f * -fx);
    }
    m.ComputeNormals();
    m.Transform(Shapes::Place(glm::vec3(0.0f, 1.15f * s, 0.008f * s)));
    return m;
}

// --- Skin -----------------------------------------------------------------

MeshData Hand(const BodyShape& b) {
    const glm::vec3 W = b.wrist, hd = b.handDir, hs = b.handSide;
    // The fingers and thumb bend against this normal. handDir and handSide must be perpendicular
    // unit vectors for the frame below to keep the palm's shape.
    const glm::vec3 hn = glm::normalize(glm::cross(hd, hs));
    // Hand sizes are written for a length of 0.19 and follow the hand's own length instead of the
    // body scale. The hand bones use the same factor, which keeps them inside the skin.
    const float k = b.handLength / 0.19f;
    glm::mat4 frame(1.0f);
    // Local x is the palm's width, y its length and z its thickness.
    frame[0] = glm::vec4(hs, 0);
    frame[1] = glm::vec4(hd, 0);
    frame[2] = glm::vec4(hn, 0);
    frame[3] = glm::vec4(W + hd * (0.052f * k), 1);
    MeshData hand = Shapes::Superellipsoid(glm::vec3(0.041f, 0.055f, 0.0145f) * k, 0.45f, 0.7f, 8, 14).Transformed(frame);
    // Fingers from the index (thumb side) to the little finger.
    const float across[4] = {0.028f, 0.0095f, -0.0095f, -0.027f};
    // The same spacing and lengths appear in kFingerAcross and kFingerLength for the bones, so
    // both places have to change together.
    const float length[4] = {0.078f, 0.088f, 0.082f, 0.064f};
    const float radius[4] = {0.0095f, 0.0098f, 0.0092f, 0.0082f};
    for (int f = 0; f < 4; ++f) {
        // The palm reaches 0.107 from the wrist (0.052 + 0.055) and the fingers start at 0.098, so
        // they overlap it and no gap opens at the knuckles.
        const glm::vec3 base = W + hd * (0.098f * k) + hs * (across[f] * k);
        // Tips spread outwards by 12% of the finger's offset and dip slightly, which gives a
        // relaxed, open hand.
        const glm::vec3 tip = base + hd * (length[f] * k) + hs * (across[f] * 0.12f * k) - hn * (0.006f * k);
        hand.Append(Shapes::TaperedCapsule(base, tip, radius[f] * k, radius[f] * 0.8f * k, 8, 3));
    }
    // The thumb is a bent tube that begins inside the palm. Its middle point is also where
    // FingerBones starts the thumb's bones.
    const glm::vec3 t0 = W + hd * (0.025f * k) + hs * (0.028f * k) - hn * (0.006f * k);
    const glm::vec3 t1 = W + hd * (0.06f * k) + hs * (0.05f * k) - hn * (0.014f * k);
    const glm::vec3 t2 = W + hd * (0.095f * k) + hs * (0.058f * k) - hn * (0.02f * k);
    hand.Append(Tube({t0, t1, t2}, {0.013f * k, 0.011f * k, 0.0085f * k}, {0.012f * k, 0.01f * k, 0.008f * k}, 5, hs, 8,
                     2));
    return hand;
}

MeshData Skin(const PieceContext& c) {
    // The cell size grows with the body, so a taller avatar gets bigger triangles rather than more
    // of them.
    MeshData skin = ExtractSurface(c.skin, c.skin.Bounds(), SKIN_CELL_SIZE * c.body.scale);
    const MeshData hand = Hand(c.body);
    skin.Append(hand);
    // The skin is one piece for the whole body, so it needs both hands here, unlike paired pieces,
    // whose right-hand copy is made by mirroring. The hands overlap the arms as separate surfaces
    // and are not welded on.
    skin.Append(hand.MirroredX());
    return skin;
}

// --- Skeleton -------------------------------------------------------------

MeshData Skull(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const glm::vec3 hc = b.headCenter;
    // The head radii are already scaled. Taking 0.008 off them keeps the bone under the scalp,
    // whatever the head's proportions.
    MeshData m = Shapes::Ellipsoid(b.headRadii - glm::vec3(0.008f * s), 12, 18)
                     .Transformed(Shapes::Place(hc + glm::vec3(0.0f, 0.004f, 0.002f) * s));
    // Face: upper jaw, cheekbones and brow.
    m.Append(EllipsoidAt(hc + glm::vec3(0.0f, -0.058f, -0.045f) * s, glm::vec3(0.045f, 0.035f, 0.04f) * s, {}, 6, 10));
    // The skull lies on the midline and is not mirrored later, so cheekbones and brows are added
    // for both sides; side flips only the x offset.
    for (float side : {-1.0f, 1.0f}) {
        m.Append(Segment(hc + glm::vec3(0.028f * side, -0.035f, -0.07f) * s,
                         hc + glm::vec3(0.062f * side, -0.035f, -0.01f) * s, 0.009f * s, 0.006f * s));
        m.Append(EllipsoidAt(hc + glm::vec3(0.03f * side, -0.008f, -0.078f) * s, glm::vec3(0.022f, 0.008f, 0.01f) * s, {},
                             4, 8));
    }
    return m;
}

MeshData Mandible(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const glm::vec3 hc = b.headCenter;
    // The path runs from one jaw joint down round the chin and up to the other. The points and
    // both radius lists read the same in either direction apart from the sign of x, and edits must
    // keep that for an even jaw.
    const std::vector<glm::vec3> pts = {hc + glm::vec3(-0.054f, -0.05f, 0.012f) * s, hc + glm::vec3(-0.052f, -0.095f, 0.002f) * s,
           hc + glm::vec3(-0.035f, -0.112f, -0.045f) * s, hc + glm::vec3(0.0f, -0.122f, -0.068f) * s,
           hc + glm::vec3(0.035f, -0.112f, -0.045f) * s, hc + glm::vec3(0.052f, -0.095f, 0.002f) * s,
           hc + glm::vec3(0.054f, -0.05f, 0.012f) * s};
    return Tube(pts, {0.006f * s, 0.012f * s, 0.011f * s, 0.012f * s, 0.011f * s, 0.012f * s, 0.006f * s},
                {0.004f * s, 0.005f * s, 0.005f * s, 0.006f * s, 0.005f * s, 0.005f * s, 0.004f * s}, 17,
                glm::vec3(0, 1, 0), 6, 1);
}

// Expects 0 to 23, as VertebraAt does. The index also picks the process lengths for neck, chest
// and lower back.
PieceBuilder Vertebra(int index) {
    return [index](const PieceContext& c) {
        const float s = c.body.scale;
        const VertebraPlace v = VertebraAt(c.body, index);
        // Half of 76% of the slot. A thoracic slot of 0.0235 holds a body about 0.0179 tall and
        // leaves about 0.0056 for disc space.
        const float bodyHalf = v.height * 0.38f;
        MeshData m = Shapes::Superellipsoid(glm::vec3(v.width, bodyHalf, v.depth), 0.35f, 1.0f, 4, 10)
                         .Transformed(Shapes::Place(v.center));
        // Arch with the spinous process pointing back and down, and the transverse processes.
        const float len = (index < 7 ? 0.018f : (index < 19 ? 0.028f : 0.026f)) * s;
        const float drop = (index < 7 ? 0.004f : (index < 19 ? 0.014f : 0.006f)) * s;
        // +z is the back, so this point lies just behind the vertebral body. Both the spinous
        // process and the crossbar start from it.
        const glm::vec3 back = v.center + glm::vec3(0.0f, 0.0f, v.depth + 0.006f * s);
        m.Append(Segment(back, back + glm::vec3(0.0f, -drop, len), 0.0045f * s, 0.0035f * s));
        // One bar from -tw to tw forms both transverse processes. Adding the body's half width
        // makes them stick out by the same amount whatever the vertebra's size.
        const float tw = v.width + (index < 7 ? 0.012f : (index < 19 ? 0.018f : 0.02f)) * s;
        m.Append(Segment(back + glm::vec3(-tw, 0.0f, -0.002f * s), back + glm::vec3(tw, 0.0f, -0.002f * s),
                         0.0035f * s, 0.0035f * s));
        return m;
    };
}

MeshData IntervertebralDiscs(const PieceContext& c) {
    MeshData m;
    // There are 24 vertebrae and so 23 discs, joined into a single mesh.
    for (int i = 0; i + 1 < 24; ++i) {
        const VertebraPlace a = VertebraAt(c.body, i), b = VertebraAt(c.body, i + 1);
        const glm::vec3 mid = (a.center + b.center) * 0.5f;
        // Neighbouring bodies of equal height leave 12% of a slot free on either side of their
        // boundary, and a half height of 12% fills exactly that. At 92% of the lower vertebra's
        // width the disc sits slightly inside the bone's edge.
        m.Append(Shapes::Superellipsoid(glm::vec3(b.width * 0.92f, a.height * 0.12f, b.depth * 0.92f), 0.5f, 1.0f, 3, 10)
                     .Transformed(Shapes::Place(mid)));
    }
    return m;
}

MeshData Sacrum(const PieceContext& c) {
    const float s = c.body.scale;
    // Hangs the sacrum from the last lumbar vertebra, so it follows changes to the spine. On the
    // reference body that centre is at 1.038 and its slot ends at 1.0225, so the sacrum starts
    // just below, at 1.018.
    const float y0 = VertebraAt(c.body, 23).center.y / s - 0.02f;
    const MeshData sacrum = Tube({glm::vec3(0.0f, y0, 0.045f) * s, glm::vec3(0.0f, y0 - 0.05f, 0.055f) * s,
                                  glm::vec3(0.0f, y0 - 0.1f, 0.07f) * s, glm::vec3(0.0f, y0 - 0.14f, 0.068f) * s},
                                 {0.048f * s, 0.038f * s, 0.02f * s, 0.006f * s},
                                 {0.016f * s, 0.013f * s, 0.009f * s, 0.005f * s}, 8, glm::vec3(1, 0, 0), 10, 1);
    return sacrum;
}

PieceBuilder Rib(int number) {
    return [number](const PieceContext& c) {
        const BodyShape& b = c.body;
        const float s = b.scale;
        // Ribs are numbered 1 to 12, and thoracic vertebrae start at index 7, so rib 1 hangs from
        // index 7 and rib 12 from index 18.
        const VertebraPlace v = VertebraAt(b, 6 + number);
        // How far a rib would sink by the time it reached the front. It grows from 0.052 for rib 1
        // to 0.129 for rib 12, so lower ribs slope more.
        const float drop = (0.045f + 0.007f * static_cast<float>(number)) * s;
        // The angle at which the rib stops, counted from 0 at the back to pi at the front. Ribs 2
        // to 7 stop 0.3 short of the midline, and from rib 8 on they stop progressively earlier:
        // rib 10 ends 0.66 short.
        float end = kPi - 0.3f;
        if (number == 1) end = kPi - 0.45f;
        if (number >= 8) end = kPi - 0.3f - 0.12f * static_cast<float>(number - 7);
        // Ribs 11 and 12 also match the test for 8 and up, so these lines must come after it to
        // win. Their small angles leave them as short floating ribs.
        if (number == 11) end = 1.9f;
        if (number == 12) end = 1.45f;
        std::vector<glm::vec3> pts;
        // Anchors the rib at the vertebra's side before it joins the cage's curve at an angle of
        // 0.55.
        pts.push_back(v.center + glm::vec3(v.width * 0.9f, 0.0f, 0.004f * s));
        const int n = 9;
        for (int i = 0; i < n; ++i) {
            const float phi = 0.55f + (end - 0.55f) * static_cast<float>(i) / static_cast<float>(n - 1);
            // Height comes first because the cage's width depends on it: a sinking rib has to
            // follow the cage at its new level. The exponent of 1.4 puts more of the drop towards
            // the front.
            const float y = v.center.y - drop * std::pow(phi / kPi, 1.4f);
            const glm::vec2 r = RibcageAt(b, y);
            // The back of the cage lies behind the spine's axis.
            const float zc = 0.012f * s;
            // Sine gives the sideways reach and cosine the depth, so an angle of 0 points back, a
            // quarter turn points to the side and pi points forward.
            pts.emplace_back(r.x * std::sin(phi), y, zc + r.y * std::cos(phi));
        }
        // Ribs get broader down to the eighth, from 0.0049 to 0.0077, and then stay the same. The
        // upward hint in the Tube call makes this the rib's height, with t as its thickness.
        const float w = (0.0045f + 0.0004f * static_cast<float>(std::min(number, 8))) * s;
        const float t = 0.0028f * s;
        return Tube(pts, {w * 0.8f, w, w, w * 0.9f}, {t, t, t, t}, 14, glm::vec3(0, 1, 0), 5, 1);
    };
}

MeshData Sternum(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    std::vector<glm::vec3> pts;
    for (float y : {1.405f, 1.36f, 1.3f, 1.24f, 1.2f}) {
        const glm::vec2 r = RibcageAt(b, y * s);
        // Uses the ribs' own depth centre of 0.012 so that the bone lies on the front of the same
        // cage, 0.002 further forward. Changing that centre in Rib means changing it here and in
        // Clavicle too.
        pts.emplace_back(0.0f, y * s, 0.012f * s - r.y - 0.002f * s);
    }
    return Tube(pts, {0.022f * s, 0.016f * s, 0.014f * s, 0.012f * s, 0.004f * s}, {0.005f * s}, 10,
                glm::vec3(1, 0, 0), 8, 1);
}

MeshData Clavicle(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const glm::vec2 r = RibcageAt(b, 1.405f * s);
    // The inner end shares the height of the sternum's top point, and its x of 0.018 falls within
    // the sternum's half width of 0.022, so the two bones touch. The outer end follows the
    // shoulder instead.
    const glm::vec3 inner(0.018f * s, 1.405f * s, 0.012f * s - r.y + 0.002f * s);
    const glm::vec3 outer = b.shoulder + glm::vec3(-0.012f, 0.026f, 0.0f) * s;
    // Lifting the middle and pushing it forward gives the bone its bow; without this it would be a
    // straight rod.
    const glm::vec3 mid = (inner + outer) * 0.5f + glm::vec3(0.0f, 0.008f, -0.012f) * s;
    return Tube({inner, mid, outer}, {0.0075f * s, 0.006f * s, 0.007f * s}, {0.006f * s, 0.005f * s, 0.0045f * s}, 8,
                glm::vec3(0, 1, 0), 6, 1);
}

MeshData Scapula(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const float sx = b.shoulder.x / s;
    // Depth compared with a chest of 0.108, used to move the blade and its ridge backwards or
    // forwards with the chest's actual depth.
    const float kz = b.chestRadii.z / (0.108f * s);
    // Both points are in reference units and are scaled where they are used, whereas the small
    // bulge added to the midpoint is already scaled.
    const glm::vec3 top(sx - 0.085f, 1.385f, 0.076f * kz), bottom(sx - 0.1f, 1.23f, 0.075f * kz);
    MeshData m = Tube({top * s, (top + bottom) * 0.5f * s + glm::vec3(0.0f, 0.0f, 0.004f * s), bottom * s},
                      {0.045f * s, 0.03f * s, 0.006f * s}, {0.0045f * s, 0.004f * s, 0.003f * s}, 8,
                      glm::normalize(glm::vec3(1.0f, 0.0f, -0.45f)), 8, 1);
    // Spine of the scapula up to the acromion, and the socket of the shoulder.
    m.Append(Tube({glm::vec3(sx - 0.105f, 1.35f, 0.083f * kz) * s, glm::vec3(sx - 0.04f, 1.395f, 0.07f * kz) * s,
                   b.shoulder + glm::vec3(0.0f, 0.03f, 0.02f) * s},
                  {0.004f * s, 0.006f * s, 0.009f * s}, {0.004f * s, 0.005f * s, 0.004f * s}, 6, glm::vec3(0, 1, 0), 6,
                  1));
    m.Append(EllipsoidAt(b.shoulder + glm::vec3(-0.026f, -0.005f, 0.008f) * s, glm::vec3(0.008f, 0.018f, 0.014f) * s));
    return m;
}

MeshData Humerus(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const glm::vec3 d = glm::normalize(b.elbow - b.shoulder);
    MeshData m = Shapes::LongBone(b.shoulder + d * (0.01f * s), b.elbow, 0.02f * s, 0.0105f * s, 0.02f * s,
                                  glm::vec3(1, 0, 0), 10);
    // The ball is centred on the shoulder and larger than the shaft's offset from it, so it
    // overlaps the shaft's upper end.
    m.Append(Shapes::Ellipsoid(glm::vec3(0.023f * s), 6, 10).Transformed(Shapes::Place(b.shoulder)));
    return m;
}

MeshData Radius(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // Compares the forearm with a reference radius of 0.038. Offsets and thickness share this
    // factor, so a slimmer arm draws the two bones closer together and keeps them under the skin.
    const float k = b.forearmRadius / (0.038f * s);
    const Axis ax = MakeAxis(b.elbow, b.wrist);
    // The radius takes the lateral side of the forearm and Ulna the opposite one, so their offsets
    // have to be adjusted as a pair.
    return Shapes::LongBone(b.elbow + ax.lateral * (0.011f * s * k), b.wrist + ax.lateral * (0.012f * s * k),
                            0.01f * s * k, 0.0065f * s * k, 0.014f * s * k, ax.lateral, 8);
}

MeshData Ulna(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const float k = b.forearmRadius / (0.038f * s);
    const Axis ax = MakeAxis(b.elbow, b.wrist);
    const glm::vec3 d = glm::normalize(b.wrist - b.elbow);
    // Starting 0.02 beyond the elbow and a little behind it forms the bony point of the elbow. The
    // wrist end has no such extension.
    return Shapes::LongBone(b.elbow - ax.lateral * (0.008f * s * k) - d * (0.02f * s) - ax.front * (0.008f * s * k),
                            b.wrist - ax.lateral * (0.011f * s * k), 0.014f * s * k, 0.006f * s * k, 0.008f * s * k,
                            ax.lateral, 8);
}

MeshData CarpalBones(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float k = b.handLength / 0.19f;
    MeshData m;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
            // Two rows at 0.012 and 0.026 from the wrist, with four bones each running from -0.021
            // to 0.021 across it.
            const glm::vec3 p = b.wrist + b.handDir * ((0.012f + 0.014f * static_cast<float>(row)) * k) +
                                b.handSide * ((-0.021f + 0.014f * static_cast<float>(i)) * k);
            m.Append(EllipsoidAt(p, glm::vec3(0.0075f, 0.007f, 0.007f) * k, {}, 4, 6));
        }
    return m;
}

namespace {
// Knuckle positions across the hand (index to little finger), thumb first.
const float kFingerAcross[5] = {0.03f, 0.028f, 0.0095f, -0.0095f, -0.027f};
// Entry 0 belongs to the thumb. MetacarpalBones and FingerBones loop from 1 and place the thumb
// with points of their own. Entries 1 to 4 match the finger values in Hand.
const float kFingerLength[5] = {0.06f, 0.078f, 0.088f, 0.082f, 0.064f};
}  // namespace

MeshData MetacarpalBones(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float k = b.handLength / 0.19f;
    const glm::vec3 hn = glm::normalize(glm::cross(b.handDir, b.handSide));
    MeshData m;
    for (int f = 1; f < 5; ++f) {
        // Wrist ends sit at 70% of the knuckle spacing, so the bones fan out. They stop at 0.095,
        // just short of the finger bones, which begin at 0.099.
        const glm::vec3 a = b.wrist + b.handDir * (0.035f * k) + b.handSide * (kFingerAcross[f] * 0.7f * k);
        const glm::vec3 e = b.wrist + b.handDir * (0.095f * k) + b.handSide * (kFingerAcross[f] * k);
        m.Append(Segment(a, e, 0.0045f * k, 0.0052f * k));
    }
    m.Append(Segment(b.wrist + b.handDir * (0.026f * k) + b.handSide * (0.026f * k) - hn * (0.005f * k),
                     b.wrist + b.handDir * (0.055f * k) + b.handSide * (0.047f * k) - hn * (0.012f * k), 0.005f * k,
                     0.005f * k));
    return m;
}

MeshData FingerBones(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float k = b.handLength / 0.19f;
    const glm::vec3 hn = glm::normalize(glm::cross(b.handDir, b.handSide));
    MeshData m;
    for (int f = 1; f < 5; ++f) {
        const glm::vec3 base = b.wrist + b.handDir * (0.099f * k) + b.handSide * (kFingerAcross[f] * k);
        // The bones follow the finger's line in Hand but are 0.008 shorter, which keeps the last
        // one inside the fingertip.
        const glm::vec3 tip = base + b.handDir * ((kFingerLength[f] - 0.008f) * k) +
                              b.handSide * (kFingerAcross[f] * 0.12f * k) - hn * (0.006f * k);
        const float split[4] = {0.0f, 0.47f, 0.77f, 1.0f};
        for (int p = 0; p < 3; ++p)
            m.Append(Segment(base + (tip - base) * (split[p] + 0.02f), base + (tip - base) * (split[p + 1] - 0.02f),
                             0.0045f * k, 0.0036f * k));
    }
    const glm::vec3 t0 = b.wrist + b.handDir * (0.06f * k) + b.handSide * (0.05f * k) - hn * (0.014f * k);
    const glm::vec3 t1 = b.wrist + b.handDir * (0.09f * k) + b.handSide * (0.057f * k) - hn * (0.019f * k);
    // The thumb has two bones here, with a gap from 0.55 to 0.6 of its length; its third bone is
    // the one MetacarpalBones adds.
    m.Append(Segment(t0, t0 + (t1 - t0) * 0.55f, 0.0048f * k, 0.004f * k));
    m.Append(Segment(t0 + (t1 - t0) * 0.6f, t1, 0.004f * k, 0.0035f * k));
    return m;
}

MeshData HipBone(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const glm::vec3 H = b.hip;
    // Widens only the wing. The remaining parts get their width from the hip's position.
    const float w = b.gender == AvatarGender::Female ? 1.08f : 1.0f;
    // Wing of the ilium, tilted to face forwards and inwards.
    MeshData m = Shapes::Superellipsoid(glm::vec3(0.052f * w, 0.055f, 0.008f) * s, 0.8f, 0.7f, 6, 12)
                     .Transformed(Shapes::Place(glm::vec3(H.x - 0.012f * s, 0.985f * s, 0.025f * s), glm::vec3(0, -40.0f, 0)));
    // Socket of the hip, the pubic and ischial rami joining at the front.
    m.Append(EllipsoidAt(H + glm::vec3(-0.01f, 0.0f, 0.0f) * s, glm::vec3(0.02f, 0.028f, 0.028f) * s, {}, 6, 10));
    // Close to the midline, so this bone and its mirror image nearly meet at the front, 0.022
    // apart at their centres.
    const glm::vec3 pubis(0.011f * s, H.y - 0.04f * s, -0.045f * s);
    const glm::vec3 ischium(H.x - 0.035f * s, H.y - 0.07f * s, 0.028f * s);
    m.Append(Tube({H + glm::vec3(-0.015f, 0.005f, -0.015f) * s, (H + pubis) * 0.5f + glm::vec3(0.0f, 0.01f, -0.01f) * s, pubis},
                  {0.008f * s, 0.007f * s, 0.009f * s}, {0.007f * s}, 6, glm::vec3(0, 1, 0), 6, 1));
    // Together with the tube above, this one runs from the socket down and forward to the pubis,
    // so the pair encloses the opening in the lower hip bone.
    m.Append(Tube({H + glm::vec3(-0.012f, -0.015f, 0.012f) * s, ischium, (ischium + pubis) * 0.5f + glm::vec3(0.0f, -0.012f, 0.0f) * s,
                   pubis + glm::vec3(0.0f, -0.008f, 0.004f) * s},
                  {0.009f * s, 0.011f * s, 0.006f * s, 0.007f * s}, {0.008f * s, 0.009f * s, 0.005f * s, 0.006f * s}, 8,
                  glm::vec3(0, 1, 0), 6, 1));
    // Back of the ilium meeting the sacrum.
    m.Append(Segment(glm::vec3(H.x - 0.03f * s, 0.99f * s, 0.035f * s), glm::vec3(0.04f * s, 0.98f * s, 0.058f * s),
                     0.01f * s, 0.009f * s));
    return m;
}

MeshData Femur(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // The bony bump on the outside of the thigh. The shaft starts next to it instead of at the
    // hip, and the neck added below bridges the sideways offset to the ball.
    const glm::vec3 troch = b.hip + glm::vec3(0.045f, -0.03f, 0.0f) * s;
    MeshData m = Shapes::LongBone(troch + glm::vec3(-0.008f, 0.0f, 0.0f) * s, b.knee + glm::vec3(0, 0.012f, 0) * s,
                                  0.02f * s, 0.0125f * s, 0.025f * s, glm::vec3(1, 0, 0), 10);
    m.Append(Shapes::Ellipsoid(glm::vec3(0.022f * s), 6, 10).Transformed(Shapes::Place(b.hip)));
    m.Append(Segment(b.hip, troch, 0.012f * s, 0.016f * s, 8));
    return m;
}

MeshData Patella(const PieceContext& c) {
    const float s = c.body.scale;
    return EllipsoidAt(c.body.knee + glm::vec3(0.0f, 0.012f, -0.036f) * s, glm::vec3(0.02f, 0.023f, 0.009f) * s, {}, 6, 10);
}

MeshData Tibia(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // Starts below the knee, while the femur ends above it, which leaves the space that KneeJoint
    // occupies.
    return Shapes::LongBone(b.knee - glm::vec3(0.0f, 0.018f, 0.0f) * s, b.ankle + glm::vec3(-0.006f, 0.008f, 0.0f) * s,
                            0.026f * s, 0.011f * s, 0.016f * s, glm::vec3(1, 0, 0), 10);
}

MeshData Fibula(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // Runs outside and slightly behind the tibia and ends below the ankle's centre, while the
    // tibia ends above it, so it forms the outer ankle bump.
    return Shapes::LongBone(b.knee + glm::vec3(0.024f, -0.035f, 0.012f) * s, b.ankle + glm::vec3(0.022f, -0.006f, 0.008f) * s,
                            0.0085f * s, 0.005f * s, 0.008f * s, glm::vec3(1, 0, 0), 6);
}

namespace {
// Toe positions across the foot (big toe first) on the left foot.
const float kToeAcross[5] = {-0.026f, -0.009f, 0.004f, 0.016f, 0.027f};
// The values are negative and get subtracted from a forward z, so they pull the smaller toes back:
// the little toe's tip ends at -0.195 + 0.034 = -0.161.
const float kToeReach[5] = {0.0f, -0.006f, -0.014f, -0.024f, -0.034f};
}  // namespace

MeshData TarsalBones(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    MeshData m = EllipsoidAt(b.heel + glm::vec3(0.0f, 0.006f, -0.005f) * s, glm::vec3(0.017f, 0.02f, 0.034f) * s,
                             glm::vec3(20.0f, 0, 0), 6, 10);
    m.Append(EllipsoidAt(b.ankle + glm::vec3(0.0f, -0.03f, -0.01f) * s, glm::vec3(0.018f, 0.014f, 0.022f) * s, {}, 5, 8));
    for (int i = 0; i < 4; ++i) {
        // Only x follows the ankle. Height is measured from the ground at y = 0 and falls by 0.004
        // per bone towards the outside, which forms the arch.
        const glm::vec3 p(b.ankle.x + (-0.018f + 0.012f * static_cast<float>(i)) * s, 0.035f * s - 0.004f * s * static_cast<float>(i),
                          -0.045f * s - 0.004f * s * static_cast<float>(i % 2));
        m.Append(EllipsoidAt(p, glm::vec3(0.009f, 0.011f, 0.012f) * s, {}, 4, 6));
    }
    return m;
}

MeshData MetatarsalBones(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const float cx = b.toe.x / s - 0.004f;
    MeshData m;
    for (int t = 0; t < 5; ++t) {
        // Points stay in reference units until the Segment call scales them. The rear ends sit at
        // 60% of the toe spacing and step down towards the outside of the foot.
        const glm::vec3 a(cx + kToeAcross[t] * 0.6f, 0.032f - 0.002f * static_cast<float>(t), -0.06f);
        const glm::vec3 e(cx + kToeAcross[t], 0.016f, -0.135f - kToeReach[t] * 0.5f);
        m.Append(Segment(a * s, e * s, (t == 0 ? 0.0065f : 0.0045f) * s, (t == 0 ? 0.0075f : 0.005f) * s));
    }
    return m;
}

MeshData ToeBones(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const float cx = b.toe.x / s - 0.004f;
    MeshData m;
    for (int t = 0; t < 5; ++t) {
        const float r = (t == 0 ? 0.0065f : 0.0042f) * s;
        // Starts 0.01 in front of the matching metatarsal's end and uses the same half share of
        // kToeReach, so the gap is equal for the five toes.
        const glm::vec3 a(cx + kToeAcross[t], 0.015f, -0.145f - kToeReach[t] * 0.5f);
        const glm::vec3 e(cx + kToeAcross[t] * 1.05f, 0.012f, -0.195f - kToeReach[t]);
        // The big toe has two bones and the others three. The 0.03 margins below separate them, so
        // the big toe's bones cover 0.03 to 0.47 and 0.53 to 0.97 of its length.
        const int bones = t == 0 ? 2 : 3;
        for (int p = 0; p < bones; ++p) {
            const float u0 = static_cast<float>(p) / static_cast<float>(bones) + 0.03f;
            const float u1 = static_cast<float>(p + 1) / static_cast<float>(bones) - 0.03f;
            m.Append(Segment((a + (e - a) * u0) * s, (a + (e - a) * u1) * s, r, r * 0.85f));
        }
    }
    return m;
}

MeshData ShoulderJoint(const PieceContext& c) {
    const float s = c.body.scale;
    // Thin across x and placed between the ball on the shoulder and the socket that Scapula adds
    // 0.026 further in.
    return EllipsoidAt(c.body.shoulder + glm::vec3(-0.016f, 0.0f, 0.004f) * s, glm::vec3(0.008f, 0.022f, 0.02f) * s, {}, 6, 10);
}

MeshData ElbowJoint(const PieceContext& c) {
    const float s = c.body.scale;
    return EllipsoidAt(c.body.elbow, glm::vec3(0.024f, 0.008f, 0.016f) * s, {}, 5, 10);
}

MeshData WristJoint(const PieceContext& c) {
    const float s = c.body.scale;
    // The hand's lean from straight down in the x-y plane, with the sign reversed. A handDir of
    // (0, -1, 0) gives 0, and a lean of 10 degrees towards +x gives -10.
    const float angle = -glm::degrees(std::atan2(c.body.handDir.x, -c.body.handDir.y));
    return EllipsoidAt(c.body.wrist + c.body.handDir * (0.003f * s), glm::vec3(0.02f, 0.005f, 0.011f) * s,
                       glm::vec3(0, 0, angle), 4, 10);
}

MeshData HipJoint(const PieceContext& c) {
    const float s = c.body.scale;
    return EllipsoidAt(c.body.hip + glm::vec3(-0.006f, 0.004f, 0.0f) * s, glm::vec3(0.02f, 0.025f, 0.025f) * s, {}, 6, 10);
}

MeshData KneeJoint(const PieceContext& c) {
    const float s = c.body.scale;
    // A flat pad between the femur, which ends 0.012 above the knee, and the tibia, which starts
    // 0.018 below it.
    return EllipsoidAt(c.body.knee - glm::vec3(0.0f, 0.006f, 0.0f) * s, glm::vec3(0.03f, 0.005f, 0.026f) * s, {}, 4, 12);
}

MeshData AnkleJoint(const PieceContext& c) {
    const float s = c.body.scale;
    // Fits between the tibia's end above the ankle and the upper ankle bone from TarsalBones,
    // whose top lies 0.016 below it.
    return EllipsoidAt(c.body.ankle + glm::vec3(0.0f, -0.01f, 0.0f) * s, glm::vec3(0.02f, 0.006f, 0.018f) * s, {}, 4, 10);
}

// --- Organs ---------------------------------------------------------------

MeshData Brain(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // The head's width alone sets the size of the main brain, so it keeps its proportions when the
    // head is wider or narrower than 0.076.
    const glm::vec3 r = glm::vec3(0.064f, 0.058f, 0.08f) * s * (b.headRadii.x / (0.076f * s));
    MeshData m = Shapes::DeformedSphere(
        [&](const glm::vec3& d) {
            // Distance from the centre to an ellipsoid's surface in the direction d, which is r.x
            // straight along x. The factors below then dent or ripple that distance.
            const float base = 1.0f / std::sqrt(d.x * d.x / (r.x * r.x) + d.y * d.y / (r.y * r.y) + d.z * d.z / (r.z * r.z));
            const float folds = 1.0f + 0.03f * std::sin(23.0f * d.x) * std::sin(19.0f * d.y + 1.0f) * std::sin(21.0f * d.z);
            // A groove along the midline between the halves, 12% deep at the top. Because of the
            // max with d.y it fades out towards the sides and is absent from the lower half.
            const float fissure = 1.0f - 0.12f * std::exp(-std::pow(d.x / 0.08f, 2.0f)) * std::max(0.0f, d.y);
            // Starts at no change where d.y is -0.3, so there is no step, and reaches 0.825
            // straight down.
            const float flatBase = d.y < -0.3f ? 1.0f - 0.25f * (-d.y - 0.3f) : 1.0f;
            return base * folds * fissure * flatBase;
        },
        16, 24);
    m.Transform(Shapes::Place(b.headCenter + glm::vec3(0.0f, 0.016f, 0.002f) * s));
    // Cerebellum and brain stem.
    m.Append(EllipsoidAt(b.headCenter + glm::vec3(0.0f, -0.032f, 0.048f) * s, glm::vec3(0.045f, 0.022f, 0.026f) * s, {}, 6, 12));
    m.Append(Segment(b.headCenter + glm::vec3(0.0f, -0.025f, 0.018f) * s, b.headCenter + glm::vec3(0.0f, -0.082f, 0.028f) * s,
                     0.011f * s, 0.009f * s, 8));
    return m;
}

MeshData Thyroid(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    const glm::vec3 center = b.neckBase + glm::vec3(0.0f, 0.045f, 0.0f) * s;
    // Measured inwards from the front of the neck, so the gland stays just under the skin for thin
    // and thick necks alike.
    const float front = b.neckBase.z - b.neckRadius + 0.017f * s;
    MeshData m;
    for (float side : {-1.0f, 1.0f})
        m.Append(EllipsoidAt(glm::vec3(0.015f * side * s, center.y, front + 0.004f * s), glm::vec3(0.0085f, 0.019f, 0.008f) * s,
                             glm::vec3(0, 0, 12.0f * side), 6, 8));
    // Bridges the two lobes. The gland is one midline piece, which is why both lobes are built
    // here.
    m.Append(Segment(glm::vec3(-0.012f * s, center.y - 0.008f * s, front), glm::vec3(0.012f * s, center.y - 0.008f * s, front),
                     0.005f * s, 0.005f * s));
    return m;
}

MeshData Heart(const PieceContext& c) {
    const float s = c.body.scale;
    const glm::vec3 r = glm::vec3(0.047f, 0.06f, 0.041f) * s;
    MeshData m = Shapes::Ellipsoid(r, 12, 16);
    for (auto& p : m.positions) {
        // Below the middle the heart narrows to 45% at the lowest point, and above it widens by up
        // to 12%. Both factors are 1 at y = 0, so the halves join without a step. The shaping
        // needs untilted coordinates and so comes before the transform.
        if (p.y < 0.0f) {
            const float k = 1.0f + 0.55f * p.y / r.y;  // narrows to the apex
            p.x *= k;
            p.z *= k;
        } else {
            p.x *= 1.0f + 0.12f * p.y / r.y;
        }
    }
    m.ComputeNormals();
    m.Transform(Shapes::Place(glm::vec3(0.014f, 1.25f, -0.032f) * s, glm::vec3(22.0f, 0.0f, 38.0f)));
    // The aortic arch leaving the top of the heart and the pulmonary trunk.
    m.Append(Tube({glm::vec3(0.004f, 1.27f, -0.035f) * s, glm::vec3(0.0f, 1.33f, -0.028f) * s, glm::vec3(0.012f, 1.35f, 0.005f) * s,
                   glm::vec3(0.02f, 1.32f, 0.03f) * s, glm::vec3(0.02f, 1.22f, 0.035f) * s},
                  {0.012f * s, 0.012f * s, 0.011f * s, 0.01f * s, 0.01f * s}, {0.012f * s, 0.012f * s, 0.011f * s, 0.01f * s, 0.01f * s},
                  14, glm::vec3(1, 0, 0), 8, 1));
    // The vessels are given in body coordinates and appended after the heart was tilted, so they
    // do not turn with it.
    m.Append(Segment(glm::vec3(0.02f, 1.28f, -0.045f) * s, glm::vec3(0.03f, 1.32f, -0.015f) * s, 0.011f * s, 0.009f * s, 8));
    return m;
}

MeshData Lung(const PieceContext& c) {
    const BodyShape& b = c.body;
    const float s = b.scale;
    // Only the width follows the chest, relative to 0.158. The position below uses the same ratio,
    // which keeps the lung in its place within a wider or narrower chest.
    const glm::vec3 r = glm::vec3(0.058f, 0.128f, 0.078f) * s * glm::vec3(b.chestRadii.x / (0.158f * s), 1.0f, 1.0f);
    MeshData m = Shapes::DeformedSphere(
        [&](const glm::vec3& d) {
            float rad = 1.0f / std::sqrt(d.x * d.x / (r.x * r.x) + d.y * d.y / (r.y * r.y) + d.z * d.z / (r.z * r.z));
            if (d.y > 0.0f) rad *= 1.0f - 0.3f * d.y * d.y * d.y;             // narrow apex
            // Negative x faces the midline because this is the left lung. The adjustments here
            // begin at no change, so their borders leave no ridge; straight inwards the radius
            // falls to 70%, and straight down to 79%.
            if (d.x < 0.0f) rad *= 1.0f - 0.3f * d.x * d.x;                   // flat inner face
            if (d.y < -0.4f) rad *= 1.0f - 0.35f * (-d.y - 0.4f);              // base on the diaphragm
            return rad;
        },
        12, 16);
    m.Transform(Shapes::Place(glm::vec3(0.074f * (b.chestRadii.x / (0.158f * s)), 1.295f, 0.014f) * s));
    return m;
}

MeshData Stomach(const PieceContext& c) {
    const float s = c.body.scale;
    // The path runs from the upper left down and across the midline. Its six points pair with the
    // six radii, widest at the second point and narrowing to the outlet.
    return Tube({glm::vec3(0.05f, 1.175f, -0.005f) * s, glm::vec3(0.068f, 1.14f, -0.025f) * s, glm::vec3(0.06f, 1.095f, -0.045f) * s,
                 glm::vec3(0.028f, 1.07f, -0.055f) * s, glm::vec3(-0.006f, 1.075f, -0.048f) * s,
                 glm::vec3(-0.018f, 1.09f, -0.035f) * s},
                {0.028f * s, 0.036f * s, 0.032f * s, 0.024f * s, 0.016f * s, 0.011f * s},
                {0.026f * s, 0.032f * s, 0.028f * s, 0.021f * s, 0.015f * s, 0.011f * s}, 14, glm::vec3(0, 0, 1), 12, 2);
}

MeshData Liver(const PieceContext& c) {
    const float s = c.body.scale;
    // Ratios to a reference belly of 0.138 by 0.098. They scale both size and position, so the
    // liver fills the same share of a wider or deeper abdomen.
    const float kx = c.body.abdomenRadii.x / (0.138f * s), kz = c.body.abdomenRadii.z / (0.098f * s);
    const glm::vec3 r = glm::vec3(0.1f * kx, 0.06f, 0.07f * kz) * s;
    MeshData m = Shapes::Ellipsoid(r, 10, 18);
    for (auto& p : m.positions) {
        const float fx = p.x / r.x;
        // Full height up to fx = -0.4, then thinning to 40% from fx = 0.9. At fx = 0.25 the blend
        // is 0.5, so the height is 70%.
        p.y *= 1.0f - 0.6f * Smooth(-0.4f, 0.9f, fx);   // thin left lobe
        if (p.y < 0.0f) p.y *= 0.55f;                  // flatter underside
        p.z *= 1.0f - 0.25f * Smooth(0.0f, 1.0f, fx);
    }
    m.ComputeNormals();
    m.Transform(Shapes::Place(glm::vec3(-0.035f * kx, 1.14f, -0.004f * kz) * s, glm::vec3(0, 0, -6.0f)));
    return m;
}

MeshData Bowels(const PieceContext& c) {
    const float s = c.body.scale;
    // Large intestine framing the belly, from the caecum round to the rectum.
    std::vector<glm::vec3> colon = {
        glm::vec3(-0.07f, 0.95f, -0.03f), glm::vec3(-0.082f, 1.0f, -0.025f), glm::vec3(-0.08f, 1.05f, -0.03f),
        glm::vec3(-0.06f, 1.065f, -0.055f), glm::vec3(0.0f, 1.045f, -0.07f), glm::vec3(0.06f, 1.07f, -0.05f),
        glm::vec3(0.08f, 1.05f, -0.025f), glm::vec3(0.085f, 0.99f, -0.02f), glm::vec3(0.07f, 0.94f, -0.03f),
        glm::vec3(0.035f, 0.92f, -0.035f), glm::vec3(0.01f, 0.915f, 0.0f), glm::vec3(0.0f, 0.9f, 0.04f)};
    // Scaled once here, so the section centres need no further scaling. The radii below are scaled
    // separately.
    for (auto& p : colon) p *= s;
    const int n = 60;
    std::vector<LoftSection> sec;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // The bulges of the colon. The sine makes about 11 waves along the tube, and 60 sections
        // give each a little over five samples; far fewer would blur or lose them.
        const float haustra = 1.0f + 0.12f * std::sin(t * 70.0f);
        // The last 15% of the path is narrower, from 0.019 down to 0.014 before the ripple.
        const float r = (t > 0.85f ? 0.014f : 0.019f) * s * haustra;
        sec.push_back({PathPoint(colon, t), r, r, 2.0f});
    }
    MeshData m = Shapes::Loft(sec, glm::vec3(0, 0, 1), 8, 2, 1.0f);
    // Small intestine coiled inside the frame, in two layers.
    std::vector<glm::vec3> coil;
    const int rows = 6;
    for (int row = 0; row < rows; ++row) {
        const float y = 1.02f - 0.018f * static_cast<float>(row);
        const float zBase = row % 2 == 0 ? -0.05f : -0.03f;
        for (int k = 0; k <= 4; ++k) {
            float x = -0.05f + 0.025f * static_cast<float>(k);
            // Reversing odd rows makes the path snake back and forth: row 0 ends at x = 0.05 and
            // row 1 starts there. Without it the tube would cut straight back across the belly
            // between rows.
            if (row % 2 == 1) x = -x;
            coil.push_back(glm::vec3(x, y + 0.006f * std::sin(static_cast<float>(k) * 2.1f), zBase + 0.01f * std::cos(static_cast<float>(k) * 1.7f)) * s);
        }
    }
    std::vector<LoftSection> sm;
    const int ns = 90;
    // The coil has 30 points (6 rows of 5), so 90 sections give about three per span and keep the
    // tight bends round.
    for (int i = 0; i < ns; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(ns - 1);
        sm.push_back({PathPoint(coil, t), 0.0095f * s, 0.0095f * s, 2.0f});
    }
    m.Append(Shapes::Loft(sm, glm::vec3(0, 0, 1), 7, 1, 1.0f));
    return m;
}

MeshData Pancreas(const PieceContext& c) {
    const float s = c.body.scale;
    // Runs from the thick end right of the midline to the thin tail on the left, rising and moving
    // back along the way.
    return Tube({glm::vec3(-0.02f, 1.075f, -0.012f) * s, glm::vec3(0.02f, 1.09f, 0.008f) * s, glm::vec3(0.055f, 1.1f, 0.022f) * s,
                 glm::vec3(0.085f, 1.11f, 0.028f) * s},
                {0.016f * s, 0.012f * s, 0.01f * s, 0.007f * s}, {0.011f * s, 0.009f * s, 0.008f * s, 0.006f * s}, 10,
                glm::vec3(0, 1, 0), 8, 2);
}

MeshData Kidney(const PieceContext& c) {
    const float s = c.body.scale;
    const glm::vec3 r = glm::vec3(0.026f, 0.052f, 0.019f) * s;
    MeshData m = Shapes::Ellipsoid(r, 10, 14);
    for (auto& p : m.positions) {
        // Only the side facing the midline is dented. At mid-height x shrinks to 45%, and the
        // effect fades towards both ends, which gives the bean shape. It works on the centred,
        // unrotated ellipsoid.
        if (p.x < 0.0f) p.x *= 1.0f - 0.55f * std::exp(-std::pow(p.y / (0.45f * r.y), 2.0f));  // the hilum's dent
    }
    m.ComputeNormals();
    m.Transform(Shapes::Place(glm::vec3(0.058f, 1.065f, 0.048f) * s, glm::vec3(0, -20.0f, 10.0f)));
    return m;
}

MeshData Bladder(const PieceContext& c) {
    const float s = c.body.scale;
    MeshData m = Shapes::DeformedSphere(
        [&](const glm::vec3& d) {
            // The radii here are in reference units, so the scale is applied to the returned
            // distance instead of to the radii as in Brain.
            const float base = 1.0f / std::sqrt(d.x * d.x / (0.034f * 0.034f) + d.y * d.y / (0.028f * 0.028f) +
                                                d.z * d.z / (0.029f * 0.029f));
            // The lower half narrows gradually, to 85% straight down, and meets the upper half
            // without a step at d.y = 0.
            return base * s * (d.y < 0.0f ? 1.0f + 0.15f * d.y : 1.0f);
        },
        8, 12);
    m.Transform(Shapes::Place(glm::vec3(0.0f, 0.905f, -0.045f) * s));
    return m;
}

// Does not check the body's gender itself. Which avatars have this piece is a matter for the
// genders field of its table row.
MeshData Prostate(const PieceContext& c) {
    const float s = c.body.scale;
    return EllipsoidAt(glm::vec3(0.0f, 0.868f, -0.03f) * s, glm::vec3(0.018f, 0.014f, 0.015f) * s, {}, 6, 10);
}

}  // namespace Zephron::Pieces
