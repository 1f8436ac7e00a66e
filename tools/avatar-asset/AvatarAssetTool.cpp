// Builds both avatars with the procedural builder and writes them as glTF 2.0, the
// avatar's own format: ASSET_DIR/avatar-male.glb and avatar-female.glb (the built-in
// avatar, which the web page fetches beside its module), a C++ source that carries the
// same bytes into the program (SOURCE), the outline of each avatar as the viewer reads it
// (OUTLINE_SOURCE: the boxes and triangles of its pieces, the file's size and digest), and
// ASSET_DIR/avatar-structures.json, the
// structures as the viewer reads them back from the files (their names, triangle counts
// and bounds in glTF's axes), which independent readers are checked against. The build
// runs it whenever the builder changes; it fails when a file does not read back whole.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "AvatarGltfWriter.h"
#include "scenes/avatar/AvatarGltf.h"

namespace {

using Zephron::AvatarGender;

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

void AppendArray(std::string& s, const char* name, const std::vector<std::uint8_t>& bytes) {
    s += "alignas(16) const unsigned char ";
    s += name;
    s += "[] =\n";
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
    s += ";\n\n";
}

// The outline of an avatar as the viewer reads it back (exact floats, as hexadecimal).
std::string OutlinePieces(const char* name, const Zephron::AvatarModel& model) {
    std::string s = std::string("const EmbeddedAvatarPiece ") + name + "_PIECES[] = {\n";
    char line[256];
    for (const Zephron::AvatarModel::Piece& piece : model.pieces) {
        const std::vector<glm::vec3>& p = piece.mesh.positions;
        glm::vec3 lo(0.0f), hi(0.0f);
        if (!p.empty()) lo = hi = p.front();
        for (const glm::vec3& v : p) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        std::snprintf(line, sizeof line, "    {{%af, %af, %af}, {%af, %af, %af}, %zuu, %zuu},\n", lo.x, lo.y, lo.z, hi.x, hi.y,
                      hi.z, p.size(), piece.mesh.TriangleCount());
        s += line;
    }
    s += "};\n\n";
    return s;
}

std::string OutlineOf(const Zephron::AvatarModel& model, const std::vector<std::uint8_t>& glb, const char* pieces) {
    char line[256];
    std::snprintf(line, sizeof line, "{%af, %af, %s, %zuu, 0x%016llxull}", model.headTop, model.lowestY, pieces, glb.size(),
                  static_cast<unsigned long long>(Zephron::AvatarFileDigest(glb)));
    return line;
}

// Every program's source of the outlines (the web page's too, which checks the files it
// fetches against them).
std::string OutlineSource(const std::vector<std::uint8_t>& male, const std::vector<std::uint8_t>& female,
                          const Zephron::AvatarModel& maleModel, const Zephron::AvatarModel& femaleModel) {
    std::string s = "// The outline of the built-in avatar, made by zephron_avatar_asset from its GLB files.\n"
                    "#include \"scenes/avatar/AvatarGltf.h\"\n\nnamespace Zephron {\n\nnamespace {\n\n";
    s += OutlinePieces("MALE", maleModel);
    s += OutlinePieces("FEMALE", femaleModel);
    s += "}  // namespace\n\nEmbeddedAvatarOutline EmbeddedAvatarOutlineOf(AvatarGender gender) {\n"
         "    if (gender == AvatarGender::Female) return " + OutlineOf(femaleModel, female, "FEMALE_PIECES") +
         ";\n    return " + OutlineOf(maleModel, male, "MALE_PIECES") + ";\n}\n\n}  // namespace Zephron\n";
    return s;
}

std::string EmbeddingSource(const std::vector<std::uint8_t>& male, const std::vector<std::uint8_t>& female) {
    std::string s;
    s.reserve((male.size() + female.size()) * 4 + 2048);
    s += "// The built-in avatar as GLB, made by zephron_avatar_asset from the procedural avatar.\n"
         "#include \"scenes/avatar/AvatarGltf.h\"\n\nnamespace Zephron {\n\nnamespace {\n\n";
    AppendArray(s, "MALE_GLB", male);
    AppendArray(s, "FEMALE_GLB", female);
    s += "}  // namespace\n\n";
    s += "std::span<const std::uint8_t> EmbeddedAvatarGlb(AvatarGender gender) {\n"
         "    if (gender == AvatarGender::Female) return {FEMALE_GLB, " +
         std::to_string(female.size()) + "u};\n    return {MALE_GLB, " + std::to_string(male.size()) +
         "u};\n}\n\n}  // namespace Zephron\n";
    return s;
}

// The structures of a file as the viewer reads them; false when it does not read back
// whole (every structure, nothing unknown, the same triangles).
bool Structures(const std::vector<std::uint8_t>& glb, const Zephron::AvatarGeometry& built, nlohmann::json& out,
                Zephron::AvatarModel& model) {
    std::string error;
    if (!Zephron::ReadAvatarGltf(glb, {}, built.gender, model, error)) {
        std::cerr << "zephron_avatar_asset: the file does not read back: " << error << "\n";
        return false;
    }
    if (!model.missing.empty() || !model.unknown.empty() || model.pieces.size() != built.pieces.size()) {
        std::cerr << "zephron_avatar_asset: the file does not read back whole\n";
        return false;
    }
    out = nlohmann::json::array();
    for (std::size_t i = 0; i < model.pieces.size(); ++i) {
        const Zephron::MeshData& mesh = model.pieces[i].mesh;
        if (mesh.TriangleCount() != built.pieces[i].mesh.TriangleCount()) {
            std::cerr << "zephron_avatar_asset: " << built.pieces[i].part.name << " reads back with other triangles\n";
            return false;
        }
        const Zephron::Box3 box = mesh.Bounds();
        nlohmann::json s = {{"name", Zephron::AvatarStructureName(*built.pieces[i].part.info, built.pieces[i].part.right)},
                            {"triangles", mesh.TriangleCount()}};
        // In glTF's axes, where z runs the other way round.
        if (!box.Empty()) {
            s["min"] = {box.min.x, box.min.y, -box.max.z};
            s["max"] = {box.max.x, box.max.y, -box.min.z};
        }
        out.push_back(std::move(s));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: zephron_avatar_asset ASSET_DIR SOURCE OUTLINE_SOURCE\n";
        return 2;
    }
    const std::string dir = argv[1];
    auto female = std::async(std::launch::async, [] { return Zephron::BuildAvatarGeometry(AvatarGender::Female); });
    const Zephron::AvatarGeometry male = Zephron::BuildAvatarGeometry(AvatarGender::Male);
    const Zephron::AvatarGeometry femaleGeometry = female.get();
    Zephron::AvatarGlbStats maleStats, femaleStats;
    const std::vector<std::uint8_t> maleGlb = Zephron::WriteAvatarGlb(male, &maleStats);
    const std::vector<std::uint8_t> femaleGlb = Zephron::WriteAvatarGlb(femaleGeometry, &femaleStats);

    nlohmann::json structures;
    Zephron::AvatarModel maleModel, femaleModel;
    if (!Structures(maleGlb, male, structures["male"], maleModel) ||
        !Structures(femaleGlb, femaleGeometry, structures["female"], femaleModel))
        return 1;
    const std::pair<std::string, std::string> files[] = {
        {dir + "/avatar-male.glb", std::string(maleGlb.begin(), maleGlb.end())},
        {dir + "/avatar-female.glb", std::string(femaleGlb.begin(), femaleGlb.end())},
        {dir + "/avatar-structures.json", structures.dump(1)},
        {argv[2], EmbeddingSource(maleGlb, femaleGlb)},
        {argv[3], OutlineSource(maleGlb, femaleGlb, maleModel, femaleModel)},
    };
    for (const auto& [path, contents] : files)
        if (!WriteFile(path, contents)) {
            std::cerr << "zephron_avatar_asset: cannot write " << path << "\n";
            return 1;
        }
    std::cout << "avatar: male " << maleGlb.size() << " bytes, female " << femaleGlb.size() << " bytes, "
              << male.TriangleCount() + femaleGeometry.TriangleCount() << " triangles; vertex-cache misses a triangle "
              << maleStats.acmrBefore << " before, " << maleStats.acmrAfter << " after (male), " << femaleStats.acmrBefore
              << " before, " << femaleStats.acmrAfter << " after (female)\n";
    return 0;
}
