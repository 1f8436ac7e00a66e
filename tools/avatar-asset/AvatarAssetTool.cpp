// Builds both avatars with the procedural builder and writes them as the avatar asset
// (ASSET), and as a C++ source that carries the same bytes into the program (SOURCE).
// The build runs it whenever the builder changes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>

#include "scenes/avatar/AvatarAsset.h"

namespace {

// Writes next to the file and then moves it in place, so no half file is ever seen.
bool WriteFile(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(contents.data(), static_cast<std::streamsize>(contents.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

std::string EmbeddingSource(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    s.reserve(bytes.size() * 4 + bytes.size() / 16 + 1024);
    // Only what the definition needs, so that it compiles quickly (it is declared in
    // scenes/avatar/AvatarAsset.h).
    s += "// The avatar asset, made by zephron_avatar_asset from the procedural avatar.\n"
         "#include <cstdint>\n#include <span>\n\n"
         "namespace Zephron {\n\nstd::span<const std::uint8_t> EmbeddedAvatarAsset();\n\nnamespace {\n\n"
         "alignas(16) const unsigned char AVATAR_ASSET[] =\n";
    char escape[8];
    for (std::size_t i = 0; i < bytes.size(); i += 64) {
        s += '"';
        for (std::size_t j = i; j < std::min(bytes.size(), i + 64); ++j) {
            std::snprintf(escape, sizeof escape, "\\%03o", bytes[j]);
            s += escape;
        }
        s += "\"\n";
    }
    if (bytes.empty()) s += "\"\"\n";
    s += ";\n\n}  // namespace\n\n";
    s += "std::span<const std::uint8_t> EmbeddedAvatarAsset() { return {AVATAR_ASSET, " +
         std::to_string(bytes.size()) + "u}; }\n\n}  // namespace Zephron\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zephron_avatar_asset ASSET SOURCE\n";
        return 2;
    }
    using Zephron::AvatarGender;
    auto female = std::async(std::launch::async, [] { return Zephron::BuildAvatarGeometry(AvatarGender::Female); });
    const Zephron::AvatarGeometry male = Zephron::BuildAvatarGeometry(AvatarGender::Male);
    const Zephron::AvatarGeometry femaleGeometry = female.get();
    const std::vector<std::uint8_t> asset = Zephron::WriteAvatarAsset({&male, &femaleGeometry});
    if (!WriteFile(argv[1], std::string(asset.begin(), asset.end()))) {
        std::cerr << "zephron_avatar_asset: cannot write " << argv[1] << "\n";
        return 1;
    }
    if (!WriteFile(argv[2], EmbeddingSource(asset))) {
        std::cerr << "zephron_avatar_asset: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "avatar asset: " << asset.size() << " bytes, " << male.TriangleCount() + femaleGeometry.TriangleCount()
              << " triangles\n";
    return 0;
}
