/*
 * Writes the built-in avatar to disk, either as the embedded GLB unchanged or taken apart into a
 * JSON document and a buffer file. ExportAvatar picks the form by the name's ending; for the split
 * form GlbToGltf checks the container, gives its only buffer a URI and copies out that buffer's
 * bytes. Each result goes through WriteFile, which fills a temporary file and renames it over the
 * target. Failures travel as false plus a reason in the error string.
 */
#include "scenes/avatar/AvatarExport.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/avatar/AvatarGltf.h"

namespace Zephron {
namespace {

std::uint32_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    // Copied rather than cast, since the offset need not be aligned. The caller has checked that
    // four bytes lie at `at`.
    std::uint32_t w;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The length test comes first so that the subtraction cannot wrap. Case matters: ".GLB" does
    // not match ".glb".
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Writes beside the file and then moves it in place.
bool WriteFile(const std::string& path, const void* data, std::size_t size, std::string& error) {
    // In the target's own folder, so that the rename stays within one file system.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return (error = "cannot write " + path + ": " + std::strerror(errno)), false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closed before the state is tested, because buffered bytes may fail to reach the disk
        // only at this point.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return (error = "cannot write " + path), false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return (error = "cannot write " + path + ": " + ec.message()), false;
    }
    return true;
}

// A file name as a relative URI: every byte but letters, digits and "-._~" percent-encoded.
std::string UriOf(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri;
    // Unsigned, so that bytes from 0x80 up give table indices of 0 to 15: a space becomes "%20"
    // and the byte 0xC3 becomes "%C3".
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

}  // namespace

bool GlbToGltf(std::span<const std::uint8_t> glb, const std::string& binName, std::string& json,
               std::vector<std::uint8_t>& bin, std::string& error) {
    // Twenty bytes are the 12-byte header and the first chunk's 8-byte header. The size is tested
    // first, which keeps both reads inside the span.
    if (glb.size() < 20 || Word(glb, 0) != 0x46546C67 || Word(glb, 16) != 0x4E4F534A)
        return (error = "not a GLB"), false;
    const std::size_t jsonLength = Word(glb, 12);
    if (jsonLength > glb.size() - 20) return (error = "the GLB is cut short"), false;
    const std::size_t binAt = 20 + jsonLength;
    std::span<const std::uint8_t> data;
    // Without a binary chunk the data stays empty, and a buffer that claims any bytes is refused
    // further down.
    if (glb.size() - binAt >= 8 && Word(glb, binAt + 4) == 0x004E4942) {
        const std::size_t binLength = Word(glb, binAt);
        if (binLength > glb.size() - binAt - 8) return (error = "the GLB is cut short"), false;
        data = glb.subspan(binAt + 8, binLength);
    }
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(glb.begin() + 20, glb.begin() + static_cast<std::ptrdiff_t>(binAt), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return (error = "the GLB's JSON is not valid"), false;
    auto& buffers = doc["buffers"];
    if (!buffers.is_array() || buffers.size() != 1 || buffers[0].contains("uri"))
        return (error = "the GLB has not exactly one buffer inside it"), false;
    const std::size_t length = buffers[0].value("byteLength", std::size_t(0));
    if (length > data.size()) return (error = "the GLB's buffer is longer than its binary chunk"), false;
    buffers[0]["uri"] = UriOf(binName);
    json = doc.dump();
    // Cut to the declared length, which drops the chunk's padding: a byteLength of 10 in a 12-byte
    // chunk gives 10 bytes.
    bin.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

bool ExportAvatar(AvatarGender gender, const std::string& path, std::vector<std::string>& written, std::string& error) {
    written.clear();
    const std::span<const std::uint8_t> glb = EmbeddedAvatarGlb(gender);
    if (glb.empty()) return (error = "this program carries no built-in avatar"), false;
    if (EndsWith(path, ".glb")) {
        if (!WriteFile(path, glb.data(), glb.size(), error)) return false;
        written.push_back(path);
        return true;
    }
    if (!EndsWith(path, ".gltf")) return (error = "the file's name must end in .glb or .gltf"), false;
    // "out/male.gltf" loses five characters and becomes "out/male.bin"; the URI then holds only
    // "male.bin", as it is resolved from the .gltf's folder.
    const std::string binPath = path.substr(0, path.size() - 5) + ".bin";
    const std::size_t slash = binPath.rfind('/');
    const std::string binName = slash == std::string::npos ? binPath : binPath.substr(slash + 1);
    std::string json;
    std::vector<std::uint8_t> bin;
    if (!GlbToGltf(glb, binName, json, bin, error)) return false;
    // The buffer goes first, so a new .gltf never appears before the file it names. If the JSON
    // then fails, `written` still lists the buffer.
    if (!WriteFile(binPath, bin.data(), bin.size(), error)) return false;
    written.push_back(binPath);
    if (!WriteFile(path, json.data(), json.size(), error)) return false;
    written.push_back(path);
    return true;
}

}  // namespace Zephron
