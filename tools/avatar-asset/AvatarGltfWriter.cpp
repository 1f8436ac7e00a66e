/*
 * Turns an avatar's piece geometry into the bytes of one GLB file: a JSON chunk with the node
 * tree, meshes and materials, and a binary chunk with the vertices and indices. WriteAvatarGlb
 * lays down the group nodes, then takes the pieces in order; each mesh is reordered and turned
 * into glTF's axes, squeezed into 16-bit values and appended to the shared binary chunk, and its
 * node carries the scale and translation that undo the squeezing. JSON elements refer to each
 * other by position, so the arrays may be appended to but not reordered. A right-hand piece stores
 * no mesh of its own and borrows that of the piece just before it, which makes the order of the
 * pieces part of the contract. The header's lengths are worked out last, once both chunks are
 * padded.
 */
#include "AvatarGltfWriter.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace Zephron {
namespace {

using nlohmann::json;

// These codes are fixed by glTF, which takes them from OpenGL, and go into the file as plain
// numbers.
constexpr int ARRAY_BUFFER = 34962;
constexpr int ELEMENT_ARRAY_BUFFER = 34963;
constexpr int SHORT = 5122;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;
constexpr int TRIANGLES = 4;

// Indexed by the numeric value of a part's bodyPart, so the order must match that enum, and the
// bound of 15 in Extras must match the number of entries.
const char* const BODY_PART_NAMES[] = {"brain",  "thyroid", "heart",    "lungs",  "stomach",
                                       "liver",  "bowels",  "pancreas", "kidneys", "bladder",
                                       "prostate", "joints", "bones",   "skin",   "none"};

// The three muscle depths share one layer name; MuscleDepth supplies the difference as a separate
// entry.
const char* LayerName(AvatarLayerType layer) {
    switch (layer) {
        case AvatarLayerType::Organ: return "Organ";
        case AvatarLayerType::Skeletal: return "Skeletal";
        case AvatarLayerType::Muscular_Superficial:
        case AvatarLayerType::Muscular_Intermediate:
        case AvatarLayerType::Muscular_Deep: return "Muscular";
        case AvatarLayerType::Skin: return "Skin";
    }
    return "Organ";
}

// Null for a layer that is not a muscle, on which Extras leaves the entry out.
const char* MuscleDepth(AvatarLayerType layer) {
    switch (layer) {
        case AvatarLayerType::Muscular_Superficial: return "Superficial";
        case AvatarLayerType::Muscular_Intermediate: return "Intermediate";
        case AvatarLayerType::Muscular_Deep: return "Deep";
        default: return nullptr;
    }
}

const char* GenderName(AvatarGender gender) { return gender == AvatarGender::Female ? "Female" : "Male"; }

// The binary chunk under construction, every view aligned to four bytes.
class Binary {
public:
    std::vector<std::uint8_t> bytes;
    json views = json::array();

    // Appends the data and returns the new view's index. Padding goes in before the offset is
    // taken, and is not counted in the length: after a view of three 16-bit indices (6 bytes), two
    // zeros are added and the next view starts at 8. A stride of zero means tightly packed data,
    // and the property is then left out.
    int View(const void* data, std::size_t size, int target, int stride = 0) {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        json view = {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}, {"target", target}};
        if (stride > 0) view["byteStride"] = stride;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        views.push_back(std::move(view));
        return static_cast<int>(views.size()) - 1;
    }
};

// A piece's mesh as the file holds it, and where its node puts it.
struct QuantizedMesh {
    // -1 stands for no mesh; the piece's node is then written without one.
    int mesh = -1;
    glm::dvec3 translation{0.0};
    double scale = 1.0;
};

// Vertex-cache misses summed over the pieces (triangle-weighted).
struct CacheMisses {
    // Sums of misses and not averages, so that dividing by the triangle count at the end gives
    // large pieces their due weight.
    double before = 0.0, after = 0.0;
    std::size_t triangles = 0;
};

// The analysis, for a cache of 16 vertices, gives misses per triangle; multiplying by the
// triangles turns that back into a count. For example, 0.75 over 200 triangles is 150 misses.
double Misses(const unsigned int* indices, std::size_t count, std::size_t vertices) {
    return meshopt_analyzeVertexCache(indices, count, vertices, 16, 0, 0).acmr * static_cast<double>(count / 3);
}

// The piece in the file's axes, reordered for the vertex cache and for vertex fetch.
MeshData Optimized(const MeshData& piece, CacheMisses& misses) {
    MeshData m;
    const std::size_t vertices = piece.positions.size();
    std::vector<unsigned int> indices(piece.indices.size());
    // The cache order must be settled first, because the fetch remap below numbers the vertices in
    // the order in which these indices first use them.
    meshopt_optimizeVertexCache(indices.data(), piece.indices.data(), piece.indices.size(), vertices);
    misses.before += Misses(piece.indices.data(), piece.indices.size(), vertices);
    misses.after += Misses(indices.data(), indices.size(), vertices);
    misses.triangles += indices.size() / 3;
    std::vector<unsigned int> remap(vertices);
    const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), vertices);
    m.positions.resize(used);
    m.normals.resize(used);
    for (std::size_t v = 0; v < vertices; ++v) {
        // A vertex that no triangle uses has no place in the remap, and the output arrays have
        // room just for the used ones.
        if (remap[v] == ~0u) continue;
        // glTF's z runs the other way round.
        const glm::vec3 p = piece.positions[v], n = piece.normals[v];
        m.positions[remap[v]] = {p.x, p.y, -p.z};
        m.normals[remap[v]] = {n.x, n.y, -n.z};
    }
    m.indices.resize(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Turning z round mirrors the triangles: their winding turns too.
        m.indices[i] = remap[indices[i]];
        // The last two corners trade places: a triangle (a, b, c) is written as (a, c, b).
        m.indices[i + 1] = remap[indices[i + 2]];
        m.indices[i + 2] = remap[indices[i + 1]];
    }
    return m;
}

// Appends one mesh with its three views and three accessors, and returns the mesh's index with the
// translation and scale that bring the stored integers back to the piece's real position and size.
QuantizedMesh WriteMesh(const MeshData& piece, const std::string& name, int material, Binary& bin, json& accessors,
                        json& meshes, CacheMisses& misses) {
    const MeshData m = Optimized(piece, misses);
    QuantizedMesh out;
    const Box3 box = m.Bounds();
    const glm::dvec3 lo(box.min), hi(box.max);
    // One step size serves all three axes, taken from the longest side of the box. An even scale
    // on the node keeps the directions of the normals, which a different scale for each axis would
    // bend.
    const double extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    out.translation = lo;
    // Rounded to float because the node holds it as one, so the positions are divided by the very
    // number a reader multiplies by. A piece 1.8 units long gets steps of about 0.0000275. A box
    // with no extent takes 1, which avoids dividing by zero.
    out.scale = extent > 0.0 ? static_cast<double>(static_cast<float>(extent / 65535.0)) : 1.0;

    // Positions: four 16-bit words a vertex (the fourth pads to four-byte alignment).
    std::vector<std::uint16_t> positions(m.positions.size() * 4, 0);
    // Started the wrong way round so that the first vertex replaces both. The limits are kept in
    // stored integers, as the accessor has to describe the values in the buffer and not the scaled
    // ones.
    std::uint16_t qmin[3] = {65535, 65535, 65535}, qmax[3] = {0, 0, 0};
    for (std::size_t v = 0; v < m.positions.size(); ++v)
        for (int a = 0; a < 3; ++a) {
            const double q = std::round((static_cast<double>(m.positions[v][a]) - lo[a]) / out.scale);
            // Rounding the scale to float can make it a shade too small and push the far end past
            // 65535, which would not fit in 16 bits; the clamp holds it at the limit.
            const auto value = static_cast<std::uint16_t>(std::clamp(q, 0.0, 65535.0));
            positions[v * 4 + a] = value;
            qmin[a] = std::min(qmin[a], value);
            qmax[a] = std::max(qmax[a], value);
        }
    // Normals also take four words a vertex, the fourth staying zero. They are stored as signed
    // fractions of 32767, so 0.5 becomes 16384.
    std::vector<std::int16_t> normals(m.normals.size() * 4, 0);
    for (std::size_t v = 0; v < m.normals.size(); ++v)
        for (int a = 0; a < 3; ++a)
            normals[v * 4 + a] =
                static_cast<std::int16_t>(std::lround(std::clamp(m.normals[v][a], -1.0f, 1.0f) * 32767.0f));

    const int positionView = bin.View(positions.data(), positions.size() * 2, ARRAY_BUFFER, 8);
    const int normalView = bin.View(normals.data(), normals.size() * 2, ARRAY_BUFFER, 8);
    // With 65535 vertices the highest index is 65534, which keeps 65535 out of the 16-bit indices:
    // glTF reserves the highest value of an index type for primitive restart.
    const bool narrow = m.positions.size() <= 65535;
    int indexView;
    if (narrow) {
        std::vector<std::uint16_t> indices(m.indices.begin(), m.indices.end());
        indexView = bin.View(indices.data(), indices.size() * 2, ELEMENT_ARRAY_BUFFER);
    } else {
        indexView = bin.View(m.indices.data(), m.indices.size() * 4, ELEMENT_ARRAY_BUFFER);
    }
    // The accessors are pushed as positions, normals, indices, and the primitive below refers to
    // them as first, first + 1 and first + 2, so the order of the three pushes matters.
    const int first = static_cast<int>(accessors.size());
    accessors.push_back({{"bufferView", positionView}, {"componentType", UNSIGNED_SHORT}, {"count", m.positions.size()},
                         {"type", "VEC3"},
                         {"min", {qmin[0], qmin[1], qmin[2]}},
                         {"max", {qmax[0], qmax[1], qmax[2]}}});
    // Marked as normalized so that readers divide by 32767. The positions carry no such mark,
    // because the node's scale already counts in whole steps.
    accessors.push_back({{"bufferView", normalView}, {"componentType", SHORT}, {"normalized", true},
                         {"count", m.normals.size()}, {"type", "VEC3"}});
    accessors.push_back({{"bufferView", indexView}, {"componentType", narrow ? UNSIGNED_SHORT : UNSIGNED_INT},
                         {"count", m.indices.size()}, {"type", "SCALAR"}});
    meshes.push_back({{"name", name},
                      {"primitives", json::array({{{"attributes", {{"POSITION", first}, {"NORMAL", first + 1}}},
                                                   {"indices", first + 2},
                                                   {"material", material},
                                                   {"mode", TRIANGLES}}})}});
    out.mesh = static_cast<int>(meshes.size()) - 1;
    return out;
}

// The skin alone is blended, with an opacity of its own; for the others the alpha of the colour
// has no effect, since glTF ignores it in opaque mode.
json Material(AvatarMaterial material) {
    const glm::vec4 c = AvatarMaterialColor(material);
    const bool skin = material == AvatarMaterial::Skin;
    // The skin is a see-through shell, at the opacity of its surface facing the viewer.
    json m = {{"name", AvatarMaterialName(material)},
              {"pbrMetallicRoughness",
               {{"baseColorFactor", {c.r, c.g, c.b, skin ? 0.12f : c.a}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.6}}},
              {"alphaMode", skin ? "BLEND" : "OPAQUE"}};
    return m;
}

json Extras(const AvatarPart& part, AvatarGender gender) {
    const AvatarPartInfo& info = *part.info;
    json extras = {{"structure", AvatarStructureName(info, part.right)},
                   {"displayName", AvatarDisplayName(info, part.right)},
                   {"layer", LayerName(info.layer)}};
    if (const char* depth = MuscleDepth(info.layer)) extras["muscleDepth"] = depth;
    const int bodyPart = static_cast<int>(info.bodyPart);
    // A value outside the table is written as "none" instead of being used as an index.
    extras["bodyPart"] = bodyPart >= 0 && bodyPart < 15 ? BODY_PART_NAMES[bodyPart] : "none";
    extras["gender"] = GenderName(gender);
    return extras;
}

void Append(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// Copies the word as the machine holds it in memory. GLB words are little-endian, so this relies
// on a little-endian machine.
void AppendWord(std::vector<std::uint8_t>& out, std::uint32_t word) { Append(out, &word, 4); }

}  // namespace

// The caller may pass null for stats. In avatar.pieces a right-hand piece must come straight after
// its left one.
std::vector<std::uint8_t> WriteAvatarGlb(const AvatarGeometry& avatar, AvatarGlbStats* stats) {
    Binary bin;
    CacheMisses misses;
    json accessors = json::array(), meshes = json::array(), nodes = json::array(), materials = json::array();
    std::map<AvatarMaterial, int> materialIndex;

    // The group nodes, as the viewer's scene holds them.
    const bool female = avatar.gender == AvatarGender::Female;
    // Returns an index and not a reference, since nodes grows with each push and a reference into
    // it could dangle.
    auto group = [&](const char* name) {
        nodes.push_back({{"name", name}, {"children", json::array()}});
        return static_cast<int>(nodes.size()) - 1;
    };
    const int root = group(female ? AvatarGroups::FemaleRoot : AvatarGroups::MaleRoot);
    const int organs = group(AvatarGroups::Organs);
    const int skeleton = group(AvatarGroups::Skeleton);
    const int muscles = group(AvatarGroups::Muscles);
    const int superficial = group(AvatarGroups::Superficial);
    const int intermediate = group(AvatarGroups::Intermediate);
    const int deep = group(AvatarGroups::Deep);
    for (int g : {organs, skeleton, muscles}) nodes[root]["children"].push_back(g);
    for (int g : {superficial, intermediate, deep}) nodes[muscles]["children"].push_back(g);
    auto parentOf = [&](AvatarLayerType layer) {
        switch (layer) {
            case AvatarLayerType::Organ: return organs;
            case AvatarLayerType::Skeletal: return skeleton;
            case AvatarLayerType::Muscular_Superficial: return superficial;
            case AvatarLayerType::Muscular_Intermediate: return intermediate;
            case AvatarLayerType::Muscular_Deep: return deep;
            // Skin has no group of its own and hangs directly from the root.
            case AvatarLayerType::Skin: return root;
        }
        return root;
    };

    // The last left or unpaired piece as written, kept for a right-hand piece that may follow.
    QuantizedMesh previous;
    for (const AvatarPieceGeometry& piece : avatar.pieces) {
        const AvatarPart& part = piece.part;
        const std::string name = AvatarStructureName(*part.info, part.right);
        json node = {{"name", name}, {"extras", Extras(part, avatar.gender)}};
        QuantizedMesh placed;
        if (part.right) {
            // The mirror image of the left piece: its mesh, mirrored in x by the node.
            placed = previous;
            // Together with the negative x scale below this mirrors the mesh about x = 0: a corner
            // that the left node puts at 0.1 + 0.05 lands at -0.1 - 0.05. glTF readers turn the
            // winding themselves when a node's scale mirrors it, so the shared indices can stay as
            // they are.
            placed.translation.x = -placed.translation.x;
        } else if (!piece.mesh.IsEmpty()) {
            const AvatarMaterial material = part.info->material;
            // A material enters the file when a piece with a mesh first needs it, so unused ones
            // are left out and the indices follow the order of first use.
            if (!materialIndex.count(material)) {
                materials.push_back(Material(material));
                materialIndex[material] = static_cast<int>(materials.size()) - 1;
            }
            placed = WriteMesh(piece.mesh, name, materialIndex[material], bin, accessors, meshes, misses);
        }
        // Cleared after a right-hand piece, so a mesh is lent to one mirror image at most.
        previous = part.right ? QuantizedMesh{} : placed;
        // A piece without a mesh still gets its node, with name and extras, so the structure
        // remains listed in the file.
        if (placed.mesh >= 0) {
            const float s = static_cast<float>(placed.scale);
            const glm::vec3 t(placed.translation);
            node["mesh"] = placed.mesh;
            node["translation"] = {t.x, t.y, t.z};
            node["scale"] = {part.right ? -s : s, s, s};
        }
        nodes.push_back(std::move(node));
        nodes[parentOf(part.info->layer)]["children"].push_back(static_cast<int>(nodes.size()) - 1);
    }
    while (bin.bytes.size() % 4 != 0) bin.bytes.push_back(0);
    // With no triangles at all the caller's figures are left untouched, which avoids dividing by
    // zero.
    if (stats && misses.triangles > 0) {
        stats->acmrBefore = misses.before / static_cast<double>(misses.triangles);
        stats->acmrAfter = misses.after / static_cast<double>(misses.triangles);
    }

    // The quantization extension is listed as required because core glTF allows just float
    // positions; a reader without it must refuse the file. The binary chunk has been padded by
    // now, so its size here is the final one.
    json doc = {
        {"asset", {{"version", "2.0"}, {"generator", "zephron_avatar_asset"}}},
        {"extensionsUsed", {"KHR_mesh_quantization"}},
        {"extensionsRequired", {"KHR_mesh_quantization"}},
        {"scene", 0},
        {"scenes",
         json::array({{{"name", female ? "Female avatar" : "Male avatar"},
                       {"nodes", {root}},
                       {"extras", {{"gender", GenderName(avatar.gender)}, {"headTop", avatar.body.HeadTop()}}}}})},
        {"nodes", std::move(nodes)},
        {"meshes", std::move(meshes)},
        {"materials", std::move(materials)},
        {"accessors", std::move(accessors)},
        {"bufferViews", std::move(bin.views)},
        {"buffers", json::array({{{"byteLength", bin.bytes.size()}}})},
    };
    // Chunks must end on a four-byte boundary. Spaces do this for the text because they are
    // harmless in JSON, while the binary chunk is padded with zeros.
    std::string text = doc.dump();
    while (text.size() % 4 != 0) text.push_back(' ');

    std::vector<std::uint8_t> glb;
    glb.reserve(28 + text.size() + bin.bytes.size());
    AppendWord(glb, 0x46546C67);  // "glTF"
    AppendWord(glb, 2);
    // The whole file's length, this header included: 12 bytes of header, then 8 bytes ahead of
    // each chunk. With 1000 bytes of text and 5000 of binary data it is 12 + 8 + 1000 + 8 + 5000 =
    // 6028.
    AppendWord(glb, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.bytes.size()));
    AppendWord(glb, static_cast<std::uint32_t>(text.size()));
    AppendWord(glb, 0x4E4F534A);  // "JSON"
    Append(glb, text.data(), text.size());
    AppendWord(glb, static_cast<std::uint32_t>(bin.bytes.size()));
    AppendWord(glb, 0x004E4942);  // "BIN"
    Append(glb, bin.bytes.data(), bin.bytes.size());
    return glb;
}

}  // namespace Zephron
