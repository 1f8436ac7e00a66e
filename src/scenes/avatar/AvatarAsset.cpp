/*
 * Packs the meshes of several avatars into one byte buffer and reads a single avatar back out of
 * it. Writer appends the raw bytes of each value and Reader copies them out in the same order,
 * refusing to run past the end. Nothing in the buffer names its fields, so WritePiece and
 * ReadPiece, like the two functions that call them, have to change together, and
 * AVATAR_ASSET_VERSION with them. Avatars ahead of the wanted one are stepped over piece by piece,
 * because no total size is stored.
 */
#include "scenes/avatar/AvatarAsset.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Zephron {
namespace {

static_assert(std::endian::native == std::endian::little, "the avatar asset is read as it lies in memory");

constexpr char MAGIC[4] = {'Z', 'A', 'V', 'A'};

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    void Raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    template <typename T>
    void Value(T value) {
        Raw(&value, sizeof value);
    }
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    bool Raw(void* out, std::size_t size) {
        // m_At never passes the end, so this subtraction cannot wrap, while m_At + size could with
        // a huge size.
        if (size > m_Bytes.size() - m_At) return false;
        // An empty vector may hand over a null pointer, which memcpy does not allow even for zero
        // bytes.
        if (size > 0) std::memcpy(out, m_Bytes.data() + m_At, size);
        m_At += size;
        return true;
    }
    template <typename T>
    bool Value(T& out) {
        return Raw(&out, sizeof out);
    }
    bool Skip(std::size_t size) {
        if (size > m_Bytes.size() - m_At) return false;
        m_At += size;
        return true;
    }
    std::size_t Left() const { return m_Bytes.size() - m_At; }

private:
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_At = 0;
};

void WritePiece(Writer& w, const AvatarPieceGeometry& piece) {
    // The length takes 16 bits, so a name may have at most 65,535 bytes.
    w.Value(static_cast<std::uint16_t>(piece.part.name.size()));
    w.Raw(piece.part.name.data(), piece.part.name.size());
    w.Value(static_cast<std::uint8_t>(piece.part.right ? 1 : 0));
    if (piece.part.right) return;
    const MeshData& m = piece.mesh;
    w.Value(static_cast<std::uint32_t>(m.positions.size()));
    w.Value(static_cast<std::uint32_t>(m.indices.size()));
    // Indices start at 0, so 65,536 vertices need no index above 65,535 and still fit in 16 bits;
    // one vertex more switches to 32.
    const bool narrow = m.positions.size() <= std::numeric_limits<std::uint16_t>::max() + 1u;
    w.Value(static_cast<std::uint8_t>(narrow ? 2 : 4));
    w.Raw(m.positions.data(), m.positions.size() * sizeof(glm::vec3));
    w.Raw(m.normals.data(), m.normals.size() * sizeof(glm::vec3));
    if (narrow)
        for (std::uint32_t i : m.indices) w.Value(static_cast<std::uint16_t>(i));
    else
        w.Raw(m.indices.data(), m.indices.size() * sizeof(std::uint32_t));
}

// Reads a piece's mesh, or skips it when out is null.
bool ReadPiece(Reader& r, std::string& name, bool& mirrored, MeshData* out, std::string& error) {
    std::uint16_t nameLength = 0;
    std::uint8_t flag = 0;
    name.resize(0);
    if (!r.Value(nameLength) || nameLength > r.Left()) return (error = "a piece name is cut short"), false;
    name.resize(nameLength);
    if (!r.Raw(name.data(), nameLength) || !r.Value(flag) || flag > 1)
        return (error = "the piece " + name + " is cut short"), false;
    mirrored = flag == 1;
    if (mirrored) return true;
    std::uint32_t vertexCount = 0, indexCount = 0;
    std::uint8_t indexWidth = 0;
    if (!r.Value(vertexCount) || !r.Value(indexCount) || !r.Value(indexWidth) || (indexWidth != 2 && indexWidth != 4) ||
        indexCount % 3 != 0)
        return (error = "the piece " + name + " has a broken header"), false;
    const std::size_t vertexBytes = static_cast<std::size_t>(vertexCount) * sizeof(glm::vec3);
    const std::size_t indexBytes = static_cast<std::size_t>(indexCount) * indexWidth;
    // Tested before anything is resized, so a count that the data cannot back ends here and not in
    // a large allocation. With 1,000 vertices and 3,000 two-byte indices, 2 * 12,000 + 6,000 =
    // 30,000 bytes must be left. The division finds a product that wrapped.
    if (vertexBytes / sizeof(glm::vec3) != vertexCount || r.Left() < 2 * vertexBytes ||
        r.Left() - 2 * vertexBytes < indexBytes)
        return (error = "the piece " + name + " is cut short"), false;
    if (!out) return r.Skip(2 * vertexBytes + indexBytes);
    out->positions.resize(vertexCount);
    out->normals.resize(vertexCount);
    out->indices.resize(indexCount);
    r.Raw(out->positions.data(), vertexBytes);
    r.Raw(out->normals.data(), vertexBytes);
    if (indexWidth == 2) {
        std::vector<std::uint16_t> narrow(indexCount);
        r.Raw(narrow.data(), indexBytes);
        for (std::size_t i = 0; i < narrow.size(); ++i) out->indices[i] = narrow[i];
    } else {
        r.Raw(out->indices.data(), indexBytes);
    }
    for (std::uint32_t i : out->indices)
        if (i >= vertexCount) return (error = "the piece " + name + " names a vertex it does not have"), false;
    return true;
}

}  // namespace

std::vector<std::uint8_t> WriteAvatarAsset(const std::vector<const AvatarGeometry*>& avatars) {
    Writer w;
    w.Raw(MAGIC, sizeof MAGIC);
    w.Value(AVATAR_ASSET_VERSION);
    w.Value(static_cast<std::uint32_t>(avatars.size()));
    for (const AvatarGeometry* g : avatars) {
        w.Value(static_cast<std::uint8_t>(g->gender));
        w.Value(g->body.HeadTop());
        w.Value(g->Bounds().min.y);
        w.Value(static_cast<std::uint32_t>(g->pieces.size()));
        for (const AvatarPieceGeometry& piece : g->pieces) WritePiece(w, piece);
    }
    // A member of a local object is not moved out by a plain return, so without std::move the
    // buffer would be copied.
    return std::move(w.bytes);
}

bool ReadAvatarAsset(std::span<const std::uint8_t> asset, AvatarGender gender, AvatarAssetAvatar& out,
                     std::string& error) {
    Reader r(asset);
    char magic[4] = {};
    std::uint32_t version = 0, avatarCount = 0;
    if (!r.Raw(magic, sizeof magic) || std::memcmp(magic, MAGIC, sizeof magic) != 0)
        return (error = "not an avatar asset"), false;
    if (!r.Value(version) || version != AVATAR_ASSET_VERSION)
        return (error = "an avatar asset of another version"), false;
    if (!r.Value(avatarCount)) return (error = "the avatar asset is cut short"), false;
    std::string name;
    for (std::uint32_t a = 0; a < avatarCount; ++a) {
        std::uint8_t avatarGender = 0;
        float headTop = 0.0f, lowestY = 0.0f;
        std::uint32_t pieceCount = 0;
        if (!r.Value(avatarGender) || !r.Value(headTop) || !r.Value(lowestY) || !r.Value(pieceCount))
            return (error = "the avatar asset is cut short"), false;
        const bool wanted = avatarGender == static_cast<std::uint8_t>(gender);
        if (wanted) {
            // The caller's object is first touched here: an error before this point leaves it as
            // it was, one after it may leave some pieces in it.
            out = AvatarAssetAvatar{};
            out.gender = gender;
            out.headTop = headTop;
            out.lowestY = lowestY;
            // The stored count is not taken at its word: each piece takes at least three bytes, so
            // the bytes left are an upper limit.
            out.pieces.reserve(std::min<std::size_t>(pieceCount, r.Left()));
        }
        for (std::uint32_t p = 0; p < pieceCount; ++p) {
            bool mirrored = false;
            MeshData mesh;
            if (!ReadPiece(r, name, mirrored, wanted ? &mesh : nullptr, error)) return false;
            if (!wanted) continue;
            if (mirrored) {
                if (out.pieces.empty()) return (error = "the piece " + name + " mirrors no piece"), false;
                // The last piece read is the left one of the pair, since the part table puts right
                // directly after left.
                mesh = out.pieces.back().mesh.MirroredX();
            }
            out.pieces.push_back({name, std::move(mesh)});
        }
        // Ends at the first avatar of that gender; bytes after it are not looked at.
        if (wanted) return true;
    }
    error = "the avatar asset has no such avatar";
    return false;
}

}  // namespace Zephron
