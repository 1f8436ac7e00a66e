/*
 * Reads a glTF 2.0 avatar, binary or JSON, into one mesh per structure of the gender's part table.
 * ReadAvatarGltf checks the container and the JSON's nesting before tinygltf parses anything, and
 * external buffers pass through callbacks confined to the file's folder. Reader then walks the
 * node tree, matches names to structures, and converts, transforms and merges their primitives.
 * File-supplied indices and lengths are checked before use, and the memory made is counted against
 * an allowance that grows with the bytes read. A refusal travels up as false with a reason worded
 * for the user.
 */
#include "scenes/avatar/AvatarGltf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "scenes/avatar/AvatarFile.h"

namespace Zephron {
namespace {

constexpr std::uint32_t GLB_MAGIC = 0x46546C67;  // "glTF"
constexpr std::uint32_t GLB_JSON = 0x4E4F534A;
constexpr std::uint32_t GLB_BIN = 0x004E4942;
// Deeper JSON than this is refused before it is parsed (the parser's values nest by recursion).
constexpr int MAX_JSON_DEPTH = 64;
// The meshes made may be at most this many times the bytes read (a file may use one
// accessor many times; this bounds what a small file can make the viewer hold).
constexpr std::size_t MAX_GROWTH = 64;
// The allowance's floor, 64 MiB. It decides for inputs below 1 MiB, where 64 times the size would
// come to less.
constexpr std::size_t MIN_ALLOWANCE = std::size_t(64) << 20;

// Text of the file in a reason: printable ASCII (other bytes as '?'), at most `limit`
// characters, with "..." where it is cut.
std::string Quoted(const std::string& text, std::size_t limit = 80) {
    std::string out;
    for (unsigned char c : text) {
        // Tested before a character is added, so text of exactly `limit` characters stays whole
        // and the next one brings the dots.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return out;
}

// The callbacks through which tinygltf reads a .gltf's external buffers: only files
// inside the file's own folder.
struct Folder {
    // Empty when the bytes were handed over without a folder; external buffers are then refused
    // altogether.
    std::string folder;
    std::string refusal;  // why an external buffer was not read
    // Added to the file's own size when the allowance is worked out, so a small .gltf with a large
    // buffer gets room in proportion to both.
    std::size_t bytesRead = 0;

    // The reference relative to the folder in a path tinygltf made by joining them; false
    // for a path made otherwise (its second try, from the working folder).
    bool Relative(const std::string& path, std::string& relative) const {
        std::string prefix = folder;
        // The closing slash keeps a folder "/a" from matching "/ab/x.bin"; "/a/x.bin" gives
        // "x.bin".
        if (prefix.empty() || prefix.back() != '/') prefix += '/';
        if (path.compare(0, prefix.size(), prefix) != 0) return false;
        relative = path.substr(prefix.size());
        return true;
    }
    // The gate both file callbacks pass. Only the first refusal is kept, because tinygltf may go
    // on to try another path and a later failure would hide the real reason.
    bool Allowed(const std::string& path) {
        if (folder.empty()) {
            if (refusal.empty())
                refusal = "it names a buffer in another file, and bytes handed over directly can name none";
            return false;
        }
        std::string relative, why;
        // No reason is recorded here: this path is not the one the file's reference means, so it
        // says nothing useful to the user.
        if (!Relative(path, relative)) return false;
        if (!IsInsideFolder(relative, why)) {
            if (refusal.empty()) refusal = fmt::format("its buffer '{}' is refused: {}", Quoted(relative), why);
            return false;
        }
        return true;
    }
};

bool FileExists(const std::string& path, void* user) {
    auto* f = static_cast<Folder*>(user);
    if (!f->Allowed(path)) return false;
    struct stat info {};
    // A folder, pipe or device at that path counts as not there.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::string relative;
        f->Relative(path, relative);
        if (f->refusal.empty()) f->refusal = fmt::format("its buffer '{}' is not there", Quoted(relative));
        return false;
    }
    return true;
}

// Returned unchanged, so '~' and variables in a path keep their literal meaning.
std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* f = static_cast<Folder*>(user);
    // Asked again here, so that the read does not depend on FileExists having been called before
    // it.
    if (!f->Allowed(path)) return false;
    std::string why;
    if (!ReadAvatarFile(path, *out, why)) {
        if (err) *err += why;
        std::string relative;
        f->Relative(path, relative);
        if (f->refusal.empty()) f->refusal = fmt::format("its buffer '{}' cannot be read: {}", Quoted(relative), why);
        return false;
    }
    f->bytesRead += out->size();
    return true;
}

// Loading has nothing to write, so any attempt fails.
bool WriteWholeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Images are not read (the viewer draws its own materials).
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True, because false would make tinygltf give up the whole file over a picture nobody uses.
    return true;
}

std::uint32_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    // Copied, as the offset need not be aligned for a 32-bit read. Callers check first that four
    // bytes lie at `at`.
    std::uint32_t w;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}

// The JSON and the binary chunk of a GLB, checked to lie inside the file.
bool SplitGlb(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t>& whole, std::string& error) {
    // The caller has already matched the magic. Each test below makes the next read or subtraction
    // valid, so their order matters: 12 bytes for the header, 20 for the JSON chunk's header, then
    // the chunk lengths.
    if (bytes.size() < 12) return (error = "the file is cut short (no whole GLB header)"), false;
    const std::uint32_t version = Word(bytes, 4), length = Word(bytes, 8);
    if (version != 2) return (error = fmt::format("it is a GLB of version {}, not 2", version)), false;
    if (length > bytes.size())
        return (error = fmt::format("the file is cut short: its header gives {} bytes, it has {}", length, bytes.size())),
               false;
    if (length < 20) return (error = "the GLB has no JSON chunk"), false;
    const std::uint32_t jsonLength = Word(bytes, 12), jsonType = Word(bytes, 16);
    if (jsonType != GLB_JSON) return (error = "the GLB's first chunk is not JSON"), false;
    if (jsonLength > length - 20)
        return (error = "the file is cut short: its JSON chunk reaches past the end of the file"), false;
    // Summed in 64 bits, so that a large chunk length cannot wrap around.
    const std::uint64_t binAt = 20ull + jsonLength;
    // A GLB that ends with its JSON chunk is accepted; its buffers, if it has any, must then come
    // from elsewhere.
    if (binAt < length) {
        if (binAt % 4 != 0) return (error = "the GLB's binary chunk does not start at a multiple of four bytes"), false;
        if (length - binAt < 8) return (error = "the file is cut short: its binary chunk has no whole header"), false;
        const std::uint32_t binLength = Word(bytes, binAt), binType = Word(bytes, binAt + 4);
        if (binType != GLB_BIN) return (error = "the GLB's second chunk is not binary data"), false;
        if (binLength > length - binAt - 8)
            return (error = "the file is cut short: its binary chunk reaches past the end of the file"), false;
        if (binLength < 4 || binLength % 4 != 0)
            return (error = "the GLB's binary chunk is not a whole number of four-byte words"), false;
    }
    // What follows the binary chunk (chunks of other kinds) is not read.
    whole = bytes.first(length);
    return true;
}

// Refuses JSON that nests deeper than the reader's recursion may go.
bool ShallowEnough(const char* text, std::size_t size, std::string& error) {
    // Scans the raw text without parsing it. Whether the brackets pair up is left to the parser;
    // only the count of open ones matters here.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            // The 64th open level still passes and the 65th is refused.
            if (++depth > MAX_JSON_DEPTH)
                return (error = fmt::format("its JSON nests deeper than {} levels", MAX_JSON_DEPTH)), false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The first line of a tinygltf message, without its end, nor the text it quotes from the
// file at length (the JSON parser's "last read").
std::string FirstLine(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \n\r\t");
    // An empty or blank message still has to give the user a reason.
    if (start == std::string::npos) return "it is not valid glTF";
    std::size_t end = text.find_first_of("\n\r", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const std::size_t quote = line.find("; last read:"); quote != std::string::npos) line.resize(quote);
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
    return Quoted(line, 200);
}

// Asked only about extensions the file requires. KHR_mesh_quantization is accepted because Vectors
// takes 8- and 16-bit components. Comparing rfind(prefix, 0) with 0 tests for a prefix without
// searching the rest of the name.
bool AllowedExtension(const std::string& name) {
    // Extensions of the materials and textures change nothing the viewer reads.
    return name == "KHR_mesh_quantization" || name.rfind("KHR_materials_", 0) == 0 ||
           name.rfind("KHR_texture_", 0) == 0 || name == "EXT_texture_webp";
}

// Elements of an accessor, checked to lie inside their view and buffer.
struct Elements {
    // Points into the model's buffer, so it is valid only while the model lives and its buffers
    // stay as they are.
    const std::uint8_t* data = nullptr;
    // Bytes from one element to the next, at least one element's size; it is larger when
    // attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    bool normalized = false;
};

// Zero marks an unknown type, which Access refuses. Vectors also relies on a size of at most 2 to
// mean the 8- and 16-bit types.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// The per-element loops below hold no decisions of the reader's: each converts or checks
// whole arrays, the type chosen once outside them.

template <class T, class Convert>
void ConvertVectorsOf(const Elements& e, glm::vec3* out, Convert convert) {
    for (std::size_t i = 0; i < e.count; ++i) {
        T c[3];
        // Copied out, because the stride and offset may leave a value unaligned for T.
        std::memcpy(c, e.data + i * e.stride, sizeof c);
        out[i] = {convert(c[0]), convert(c[1]), convert(c[2])};
    }
}

// The signed range has one more value below zero than above: 127 gives 1, -127 gives -1, and -128
// would give about -1.008 but for the clamp.
float SignedUnit(std::int8_t v) { return std::max(v / 127.0f, -1.0f); }
float SignedUnit(std::int16_t v) { return std::max(v / 32767.0f, -1.0f); }
// Maps the full range onto 0 to 1: 255 gives 1 and 51 gives 0.2.
float Unit(std::uint8_t v) { return v / 255.0f; }
float Unit(std::uint16_t v) { return v / 65535.0f; }
template <class T>
float Plain(T v) {
    // Integers that are not normalized keep their value, 300 becoming 300.0; a node's scale brings
    // such positions to size.
    return static_cast<float>(v);
}

// Three components an element, of the accessor's type (a checked one).
void ConvertVectors(const Elements& e, glm::vec3* out) {
    // `out` must have room for e.count vectors. The normalized flag matters only for the integer
    // types.
    switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return ConvertVectorsOf<float>(e, out, Plain<float>);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return e.normalized ? ConvertVectorsOf<std::int8_t>(e, out, [](std::int8_t v) { return SignedUnit(v); })
                                : ConvertVectorsOf<std::int8_t>(e, out, Plain<std::int8_t>);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return e.normalized ? ConvertVectorsOf<std::uint8_t>(e, out, [](std::uint8_t v) { return Unit(v); })
                                : ConvertVectorsOf<std::uint8_t>(e, out, Plain<std::uint8_t>);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return e.normalized ? ConvertVectorsOf<std::int16_t>(e, out, [](std::int16_t v) { return SignedUnit(v); })
                                : ConvertVectorsOf<std::int16_t>(e, out, Plain<std::int16_t>);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return e.normalized ? ConvertVectorsOf<std::uint16_t>(e, out, [](std::uint16_t v) { return Unit(v); })
                                : ConvertVectorsOf<std::uint16_t>(e, out, Plain<std::uint16_t>);
        default:
            // Vectors refuses the 32-bit integer types before this point; the zeros keep the
            // output defined should another caller let one through.
            for (std::size_t i = 0; i < e.count; ++i) out[i] = glm::vec3(0.0f);
    }
}

template <class T>
void ConvertIndicesOf(const Elements& e, std::uint32_t* out) {
    for (std::size_t i = 0; i < e.count; ++i) {
        T v;
        std::memcpy(&v, e.data + i * e.stride, sizeof v);
        // Widened without a sign, so 65535 in a two-byte index stays 65535.
        out[i] = v;
    }
}

// Unsigned indices of one, two or four bytes.
void ConvertIndices(const Elements& e, std::uint32_t* out) {
    switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return ConvertIndicesOf<std::uint8_t>(e, out);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return ConvertIndicesOf<std::uint16_t>(e, out);
        // Stands for the four-byte type, since Primitive lets only the three unsigned types
        // through.
        default: return ConvertIndicesOf<std::uint32_t>(e, out);
    }
}

// The first index at or past `limit`, or null.
const std::uint32_t* FirstAtLeast(const std::uint32_t* indices, std::size_t count, std::size_t limit) {
    // Returns a pointer rather than a yes or no so that the message can quote the offending index.
    for (std::size_t i = 0; i < count; ++i)
        if (indices[i] >= limit) return indices + i;
    return nullptr;
}

bool AllFinite(const std::vector<glm::vec3>& points) {
    bool finite = true;
    // Goes through all the points with no early exit, as a good file needs the full pass anyway.
    // An empty list counts as finite.
    for (const glm::vec3& v : points) finite &= std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    return finite;
}

// Normals that a flattening transform (a scale of 0) left without a direction point up.
void RepairNormals(std::vector<glm::vec3>& normals) {
    // One bad component replaces the whole normal, as the other two give no usable direction
    // alone.
    for (glm::vec3& n : normals)
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) n = glm::vec3(0.0f, 1.0f, 0.0f);
}

// Widens [low, high] to the heights of the points; `any` tells whether it holds one yet.
void AllHeights(const std::vector<glm::vec3>& points, bool& any, float& low, float& high) {
    for (const glm::vec3& p : points) {
        // The first point sets both ends, so heights of 0.2 and 1.7 give that range and not one
        // starting at 0. `any` carries over between calls, which lets one range span several
        // meshes.
        high = any ? std::max(high, p.y) : p.y;
        low = any ? std::min(low, p.y) : p.y;
        any = true;
    }
}

// The structure names of an avatar's pieces, in the part table's order, and the piece of
// each name (made once per process: the table never changes).
struct Structures {
    std::vector<std::string> names;
    // From a structure's name to its place in `names`, which is also its place in
    // AvatarModel::pieces.
    std::unordered_map<std::string, std::size_t> index;
};

Structures MakeStructures(AvatarGender gender) {
    Structures s;
    for (const AvatarPart& p : AvatarParts(gender)) {
        // Done before the push_back, while names.size() is still this piece's own index. Were a
        // name to repeat, emplace would keep the first piece.
        s.index.emplace(AvatarStructureName(*p.info, p.right), s.names.size());
        s.names.push_back(AvatarStructureName(*p.info, p.right));
    }
    return s;
}

const Structures& StructuresOf(AvatarGender gender) {
    // Both tables are built on the first call, whichever gender is asked for. As statics they
    // outlive each Reader, which keeps a reference to one.
    static const Structures male = MakeStructures(AvatarGender::Male);
    static const Structures female = MakeStructures(AvatarGender::Female);
    return gender == AvatarGender::Female ? female : male;
}

// Turns one parsed model into an AvatarModel. Read runs Nodes, which calls Mesh for each mesh
// under a known structure; Mesh gets its triangles from Primitive, which pulls arrays through
// Vectors and Access. Finish then derives the summary values. It serves for one Read, since the
// result is moved out, and the model must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& model, AvatarGender gender, std::size_t allowance)
        : m_Model(model), m_Allowance(allowance), m_Structures(StructuresOf(gender)) {
        m_Out.gender = gender;
        // Sized to the whole table up front, so a structure's index addresses its piece directly
        // and an absent one stays as an entry not marked present.
        m_Out.pieces.resize(m_Structures.names.size());
    }

    bool Read(AvatarModel& out, std::string& error) {
        // On failure `out` is left untouched; the partly filled result stays in the reader.
        if (!Nodes(error)) return false;
        Finish();
        out = std::move(m_Out);
        return true;
    }

private:
    // Returns false so that a refusal fits in one return statement.
    bool Fail(std::string& error, std::string text) {
        error = std::move(text);
        return false;
    }

    // Follows an accessor to its view and buffer, checking each index before it is used, and fills
    // `e` only when every element lies inside. The conversion loops do no bounds checks and depend
    // on this.
    bool Access(int index, int wantedType, Elements& e, std::string& error) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_Model.accessors.size())
            return Fail(error, fmt::format("it names the accessor {}, which it does not have", index));
        const tinygltf::Accessor& a = m_Model.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) return Fail(error, fmt::format("its accessor {} is sparse, which the viewer does not read", index));
        if (a.type != wantedType) return Fail(error, fmt::format("its accessor {} has values of the wrong shape", index));
        const int size = ComponentSize(a.componentType);
        if (size == 0) return Fail(error, fmt::format("its accessor {} has an unknown component type", index));
        // The bytes of one element: 12 for three floats, 2 for a single 16-bit index.
        const std::size_t element = static_cast<std::size_t>(size) * (wantedType == TINYGLTF_TYPE_VEC3 ? 3 : 1);
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_Model.bufferViews.size())
            return Fail(error, fmt::format("its accessor {} has no buffer view", index));
        const tinygltf::BufferView& v = m_Model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m_Model.buffers.size())
            return Fail(error, fmt::format("its buffer view {} names a buffer it does not have", a.bufferView));
        const std::size_t bufferSize = m_Model.buffers[static_cast<std::size_t>(v.buffer)].data.size();
        // Compared by subtraction, since offset plus length could overflow with values taken from
        // the file.
        if (v.byteOffset > bufferSize || v.byteLength > bufferSize - v.byteOffset)
            return Fail(error, fmt::format("its buffer view {} reaches past the end of its buffer", a.bufferView));
        // A stride of 0 means the elements are packed one after another.
        const std::size_t stride = v.byteStride > 0 ? v.byteStride : element;
        if (stride < element) return Fail(error, fmt::format("its buffer view {} has a stride shorter than its values", a.bufferView));
        // The last element needs only its own size, not a whole stride. In a 36-byte view with
        // 12-byte elements and stride, (36 - 12) / 12 = 2, so a count of 3 passes and 4 does not.
        // The earlier conditions keep the subtractions from wrapping.
        if (a.count > 0 && (a.byteOffset > v.byteLength || v.byteLength - a.byteOffset < element ||
                            (a.count - 1) > (v.byteLength - a.byteOffset - element) / stride))
            return Fail(error, fmt::format("its accessor {} reaches past the end of its buffer view", index));
        e.data = m_Model.buffers[static_cast<std::size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
        e.stride = stride;
        e.count = a.count;
        e.componentType = a.componentType;
        e.normalized = a.normalized;
        return true;
    }

    bool Vectors(int accessor, bool normal, std::vector<glm::vec3>& out, std::string& error) {
        Elements e;
        if (!Access(accessor, TINYGLTF_TYPE_VEC3, e, error)) return false;
        // Normals must be floats or normalized signed integers of 8 or 16 bits. Positions may be
        // floats or any 8- or 16-bit type, normalized or not.
        const bool allowed =
            e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
            (normal ? (e.normalized && (e.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
                                        e.componentType == TINYGLTF_COMPONENT_TYPE_SHORT))
                    : ComponentSize(e.componentType) <= 2);
        if (!allowed)
            return Fail(error, fmt::format("its accessor {} holds {} in a form glTF does not allow", accessor,
                                           normal ? "normals" : "positions"));
        // Charged before the resize, so an oversized count is refused before memory is taken for
        // it.
        if (!Charge(e.count * sizeof(glm::vec3), error)) return false;
        out.resize(e.count);
        ConvertVectors(e, out.data());
        return true;
    }

    // Counts bytes of meshes made against what the file may make.
    bool Charge(std::size_t bytes, std::string& error) {
        // m_Used never passes m_Allowance, so the subtraction cannot wrap, whereas adding `bytes`
        // first could.
        if (bytes > m_Allowance - m_Used)
            return Fail(error, fmt::format("it uses its geometry more than {} times over", MAX_GROWTH));
        m_Used += bytes;
        return true;
    }

    // One primitive in the file's space; false to refuse the file.
    bool Primitive(const tinygltf::Primitive& p, int meshIndex, MeshData& out, bool& used, std::string& error) {
        // Stays false when the primitive is skipped without being an error; the caller then
        // ignores `out`.
        used = false;
        // tinygltf leaves the mode negative when the file gives none, and glTF's default is
        // triangles.
        const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) {
            if (mode > TINYGLTF_MODE_TRIANGLE_FAN)
                return Fail(error, fmt::format("its mesh {} has a primitive of the unknown mode {}", meshIndex, mode));
            // Points and lines have no surface to show, so they are counted and passed over; only
            // a mode glTF does not define refuses the file.
            ++m_Out.otherPrimitives;
            return true;
        }
        const auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) {
            ++m_Out.otherPrimitives;
            return true;
        }
        if (!Vectors(position->second, false, out.positions, error)) return false;
        const auto normal = p.attributes.find("NORMAL");
        if (normal != p.attributes.end()) {
            if (!Vectors(normal->second, true, out.normals, error)) return false;
            if (out.normals.size() != out.positions.size())
                return Fail(error, fmt::format("its mesh {} has {} normals for {} positions", meshIndex,
                                               out.normals.size(), out.positions.size()));
        }
        std::vector<std::uint32_t> order;
        const std::size_t vertices = out.positions.size();
        // A negative index means the primitive has no index accessor, and its vertices are then
        // taken in order.
        if (p.indices >= 0) {
            Elements e;
            if (!Access(p.indices, TINYGLTF_TYPE_SCALAR, e, error)) return false;
            if (e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                return Fail(error, fmt::format("its accessor {} holds indices that are not unsigned integers", p.indices));
            if (!Charge(e.count * 4, error)) return false;
            order.resize(e.count);
            ConvertIndices(e, order.data());
            // Checked before anything uses the indices to address positions.
            if (const std::uint32_t* past = FirstAtLeast(order.data(), order.size(), vertices))
                return Fail(error, fmt::format("its mesh {} has the index {}, past its {} vertices", meshIndex, *past,
                                               vertices));
        } else {
            if (!Charge(vertices * 4, error)) return false;
            order.resize(vertices);
            for (std::size_t i = 0; i < vertices; ++i) order[i] = static_cast<std::uint32_t>(i);
        }
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            // Drops an unfinished last triangle: 8 indices become 6.
            order.resize(order.size() / 3 * 3);
            out.indices = std::move(order);
        } else {
            // Each index from the third on closes one triangle. The fan 0 1 2 3 gives (0,1,2) and
            // (0,2,3). The strip gives (0,1,2) and (2,1,3): odd steps swap the first two corners
            // so that all triangles face the same way. Fewer than three indices give none.
            for (std::size_t i = 2; i < order.size(); ++i) {
                if (mode == TINYGLTF_MODE_TRIANGLE_FAN) out.indices.insert(out.indices.end(), {order[0], order[i - 1], order[i]});
                else if (i % 2 == 0) out.indices.insert(out.indices.end(), {order[i - 2], order[i - 1], order[i]});
                else out.indices.insert(out.indices.end(), {order[i - 1], order[i - 2], order[i]});
            }
        }
        // Runs only once positions and indices are both in place.
        if (out.normals.empty()) out.ComputeNormals();
        used = true;
        return true;
    }

    static bool Finite(const std::vector<double>& values) {
        // An empty list passes, which is how a field the node does not give gets through.
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    }

    // The node's transform relative to its parent. A matrix takes the place of translation,
    // rotation and scale; with neither, the result is the identity.
    bool Local(const tinygltf::Node& n, std::size_t index, glm::dmat4& local, std::string& error) {
        local = glm::dmat4(1.0);
        if (!Finite(n.matrix) || !Finite(n.translation) || !Finite(n.rotation) || !Finite(n.scale))
            return Fail(error, fmt::format("its node {} has a transform that is not finite", index));
        if (!n.matrix.empty()) {
            if (n.matrix.size() != 16) return Fail(error, fmt::format("its node {} has a matrix of {} numbers", index, n.matrix.size()));
            // Both glTF and glm store columns first, so numbers 12 to 14 land in local[3], the
            // translation.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) local[c][r] = n.matrix[static_cast<std::size_t>(c * 4 + r)];
            return true;
        }
        if ((!n.translation.empty() && n.translation.size() != 3) || (!n.rotation.empty() && n.rotation.size() != 4) ||
            (!n.scale.empty() && n.scale.size() != 3))
            return Fail(error, fmt::format("its node {} has a translation, rotation or scale of the wrong length", index));
        // Multiplied on the right in the order translation, rotation, scale, so a point is scaled
        // first and moved last: with scale 2 and translation 1, x = 3 becomes 7.
        if (!n.translation.empty()) local = glm::translate(local, glm::dvec3(n.translation[0], n.translation[1], n.translation[2]));
        if (!n.rotation.empty()) {
            const glm::dquat q(n.rotation[3], n.rotation[0], n.rotation[1], n.rotation[2]);  // w, x, y, z
            const double length = glm::length(q);
            // Normalized here because a file's quaternion may be slightly off unit length; one of
            // length zero counts as no rotation, which avoids dividing by zero.
            if (length > 0.0) local *= glm::mat4_cast(q / length);
        }
        if (!n.scale.empty()) local = glm::scale(local, glm::dvec3(n.scale[0], n.scale[1], n.scale[2]));
        return true;
    }

    // The structure a node names, or -1.
    int Names(const tinygltf::Node& n) const {
        // The "structure" extra comes before the node's name, and the mesh's name serves only a
        // nameless node. The first source present decides: an extra with an unknown name gives -1
        // even if the node's own name would match.
        std::string name;
        if (n.extras.IsObject() && n.extras.Has("structure") && n.extras.Get("structure").IsString())
            name = n.extras.Get("structure").Get<std::string>();
        else if (!n.name.empty())
            name = n.name;
        else if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < m_Model.meshes.size())
            name = m_Model.meshes[static_cast<std::size_t>(n.mesh)].name;
        const auto it = m_Structures.index.find(name);
        return it == m_Structures.index.end() ? -1 : static_cast<int>(it->second);
    }

    bool Nodes(std::string& error) {
        const std::size_t count = m_Model.nodes.size();
        // How many times each node is listed as a child. More than one refuses the file; zero
        // makes it a root when the file has no scene.
        std::vector<int> parents(count, 0);
        for (std::size_t i = 0; i < count; ++i)
            for (int c : m_Model.nodes[i].children) {
                if (c < 0 || static_cast<std::size_t>(c) >= count)
                    return Fail(error, fmt::format("its node {} names the child {}, which it does not have", i, c));
                if (++parents[static_cast<std::size_t>(c)] > 1)
                    return Fail(error, fmt::format("its node {} is the child of more than one node", c));
            }
        std::vector<int> roots;
        // The default scene, else the first one, else -1, which takes all nodes without a parent
        // as roots.
        const int sceneIndex = m_Model.defaultScene >= 0 ? m_Model.defaultScene : (m_Model.scenes.empty() ? -1 : 0);
        if (sceneIndex >= 0) {
            if (static_cast<std::size_t>(sceneIndex) >= m_Model.scenes.size())
                return Fail(error, fmt::format("its default scene {} is not there", sceneIndex));
            roots = m_Model.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
            for (int r : roots)
                if (r < 0 || static_cast<std::size_t>(r) >= count)
                    return Fail(error, fmt::format("its scene names the node {}, which it does not have", r));
        } else {
            for (std::size_t i = 0; i < count; ++i)
                if (parents[i] == 0) roots.push_back(static_cast<int>(i));
        }

        struct Visit {
            int node;
            glm::dmat4 parent;
            // The nearest named structure above this node, or -1, for nodes that name none
            // themselves.
            int structure;
        };
        // An explicit stack rather than recursion, so a long chain of nodes cannot exhaust the
        // call stack. Roots, and children below, are pushed in reverse so that they come off in
        // the file's order, which fixes the order in which geometry is merged.
        std::vector<Visit> stack;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, glm::dmat4(1.0), -1});
        std::vector<bool> seen(count, false);
        // glTF's z runs the other way round from the viewer's.
        const glm::dmat4 toViewer = glm::scale(glm::dmat4(1.0), glm::dvec3(1.0, 1.0, -1.0));
        while (!stack.empty()) {
            const Visit visit = stack.back();
            stack.pop_back();
            const auto index = static_cast<std::size_t>(visit.node);
            // The parent count alone does not rule this out: a scene may list a node twice, list a
            // node and its descendant, or start inside a loop whose nodes have one parent each.
            if (seen[index]) return Fail(error, fmt::format("its node {} is reached twice (the nodes form a cycle)", index));
            seen[index] = true;
            const tinygltf::Node& n = m_Model.nodes[index];
            glm::dmat4 local;
            if (!Local(n, index, local, error)) return false;
            const glm::dmat4 world = visit.parent * local;
            int structure = Names(n);
            // Naming the structure is enough to count as present, even with no mesh at or below
            // the node. A node's own name also overrides the one inherited.
            if (structure >= 0) m_Out.pieces[static_cast<std::size_t>(structure)].present = true;
            else structure = visit.structure;
            if (n.mesh >= 0) {
                if (static_cast<std::size_t>(n.mesh) >= m_Model.meshes.size())
                    return Fail(error, fmt::format("its node {} names the mesh {}, which it does not have", index, n.mesh));
                // Geometry that belongs to no structure is reported by name and left out, not
                // refused; the node's children are still visited.
                if (structure < 0) {
                    m_Out.unknown.push_back(n.name.empty() ? fmt::format("node {}", index) : n.name);
                } else if (!Mesh(n.mesh, toViewer * world, m_Out.pieces[static_cast<std::size_t>(structure)].mesh, error)) {
                    return false;
                }
            }
            // Children inherit the structure, so unnamed parts below a named node add to its mesh.
            for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, world, structure});
        }
        return true;
    }

    // Adds a mesh's primitives, moved into the viewer's space, to one structure's geometry. A mesh
    // used by several nodes is converted anew for each, with that node's transform.
    bool Mesh(int meshIndex, const glm::dmat4& transform, MeshData& into, std::string& error) {
        const tinygltf::Mesh& mesh = m_Model.meshes[static_cast<std::size_t>(meshIndex)];
        // Rounded to float only here, after the whole chain of parents has been multiplied in
        // double.
        const glm::mat4 m(transform);
        for (const tinygltf::Primitive& p : mesh.primitives) {
            MeshData part;
            bool used = false;
            if (!Primitive(p, meshIndex, part, used, error)) return false;
            if (!used) continue;
            part.Transform(m);
            // Checked after the transform, so it catches values that overflowed on the way as well
            // as those already bad in the file.
            if (!AllFinite(part.positions))
                return Fail(error, fmt::format("its mesh {} has a position that is not a finite number", meshIndex));
            RepairNormals(part.normals);
            // A second charge on top of the one for reading. It covers what only exists by now:
            // normals that were computed and the indices a strip or fan expanded to.
            if (!Charge((part.positions.size() + part.normals.size()) * sizeof(glm::vec3) + part.indices.size() * 4, error))
                return false;
            // The first part is moved in without a copy; later ones are appended.
            if (into.IsEmpty() && into.positions.empty()) into = std::move(part);
            else into.Append(part);
        }
        return true;
    }

    void Finish() {
        bool any = false;
        // Both stay 0 when no piece has a point.
        float top = 0.0f, bottom = 0.0f;
        for (std::size_t i = 0; i < m_Out.pieces.size(); ++i) {
            const AvatarModel::Piece& piece = m_Out.pieces[i];
            if (!piece.present) {
                // Names are gathered in the table's order, whatever order the file uses.
                m_Out.missing.push_back(m_Structures.names[i]);
                continue;
            }
            AllHeights(piece.mesh.positions, any, bottom, top);
        }
        m_Out.headTop = top;
        m_Out.lowestY = bottom;
        // The same choice as in Nodes, which has already checked the index, so Finish may run only
        // after Nodes has succeeded.
        const int sceneIndex = m_Model.defaultScene >= 0 ? m_Model.defaultScene : (m_Model.scenes.empty() ? -1 : 0);
        if (sceneIndex >= 0) {
            const tinygltf::Value& extras = m_Model.scenes[static_cast<std::size_t>(sceneIndex)].extras;
            // A finite height given by the file replaces the measured top. It is taken as it
            // stands, without any node's transform.
            if (extras.IsObject() && extras.Has("headTop") && extras.Get("headTop").IsNumber()) {
                const double h = extras.Get("headTop").GetNumberAsDouble();
                if (std::isfinite(h)) m_Out.headTop = static_cast<float>(h);
            }
        }
    }

    const tinygltf::Model& m_Model;
    std::size_t m_Allowance;
    // Only ever grows: memory released along the way is not given back to the allowance.
    std::size_t m_Used = 0;
    const Structures& m_Structures;
    AvatarModel m_Out;
};

}  // namespace

std::uint64_t AvatarFileDigest(std::span<const std::uint8_t> bytes) {
    // 64-bit FNV-1a: each byte is mixed in before the multiplication, which wraps modulo 2^64.
    // Empty input gives the starting value. It tells files apart but is no cryptographic hash.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

std::size_t AvatarModel::TriangleCount() const {
    std::size_t n = 0;
    for (const Piece& p : pieces) n += p.mesh.TriangleCount();
    return n;
}

bool ReadAvatarGltf(std::span<const std::uint8_t> bytes, const AvatarFileFolder& folder, AvatarGender gender,
                    AvatarModel& out, std::string& error) {
    // tinygltf takes lengths as unsigned int, so the casts below must not lose bits.
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        return (error = "it is larger than 4 GB"), false;
    // Decided by content, not by file name; anything without the magic is treated as JSON text.
    const bool binary = bytes.size() >= 4 && Word(bytes, 0) == GLB_MAGIC;
    std::span<const std::uint8_t> whole = bytes;
    const char* json = nullptr;
    std::size_t jsonSize = 0;
    if (binary) {
        if (!SplitGlb(bytes, whole, error)) return false;
        // The JSON starts after the 12-byte file header and the chunk's 8-byte header; SplitGlb
        // has checked that it fits.
        json = reinterpret_cast<const char*>(whole.data() + 20);
        jsonSize = Word(whole, 12);
    } else {
        // Looks past a UTF-8 byte order mark and white space for the opening brace, which gives
        // other kinds of file a plain reason. The test for a zero byte is needed because strchr
        // also matches its string's terminator.
        std::size_t first = 0;
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) first = 3;
        while (first < bytes.size() && std::strchr(" \t\r\n", static_cast<char>(bytes[first])) && bytes[first] != 0) ++first;
        if (first >= bytes.size() || bytes[first] != '{')
            return (error = "it is not a glTF file (neither a GLB nor glTF's JSON)"), false;
        json = reinterpret_cast<const char*>(bytes.data());
        jsonSize = bytes.size();
    }
    // Must come before the loader is called, as the parser is what the depth limit protects.
    if (!ShallowEnough(json, jsonSize, error)) return false;

    // The callbacks get a pointer to this object, so it has to live as long as the loader uses it.
    Folder files{folder.folder, {}, 0};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &files});
    loader.SetImageLoader(&IgnoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, whole.data(), static_cast<unsigned int>(whole.size()),
                                                  folder.folder)
                    : loader.LoadASCIIFromString(&model, &err, &warn, json, static_cast<unsigned int>(jsonSize),
                                                 folder.folder);
    } catch (const std::exception& e) {
        err = e.what();
        ok = false;
    }
    if (!ok) {
        // A refusal noted by the callbacks names the buffer and the cause, so it goes before
        // tinygltf's more general message.
        if (!files.refusal.empty()) error = files.refusal;
        else if (err.find("unexpected end of input") != std::string::npos) error = "the file is cut short: its JSON ends early";
        else error = "it is not valid glTF: " + FirstLine(err);
        return false;
    }
    // Any minor version passes: "2.0" and "2.1" do, "1.0" and an empty version do not.
    if (model.asset.version.rfind("2.", 0) != 0)
        return (error = fmt::format("it is glTF of version '{}', not 2.0", Quoted(model.asset.version))), false;
    // Extensions merely used, and not required, are ignored, since the file must be readable
    // without them.
    for (const std::string& e : model.extensionsRequired)
        if (!AllowedExtension(e)) return (error = fmt::format("it needs the extension {}, which the viewer does not read", Quoted(e))), false;

    // 2 MiB read allow 128 MiB of meshes, while half a MiB still gets the 64 MiB floor. The
    // product is capped at the largest size_t instead of overflowing.
    std::size_t read = whole.size() + files.bytesRead;
    const std::size_t allowance = std::max(MIN_ALLOWANCE, read > std::numeric_limits<std::size_t>::max() / MAX_GROWTH
                                                              ? std::numeric_limits<std::size_t>::max()
                                                              : read * MAX_GROWTH);
    Reader reader(model, gender, allowance);
    return reader.Read(out, error);
}

}  // namespace Zephron
