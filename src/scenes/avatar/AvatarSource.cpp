#include "scenes/avatar/AvatarSource.h"

#include <mutex>

#include <fmt/format.h>

#include "engine/app/Log.h"
#include "scenes/avatar/AvatarFile.h"
#include "scenes/avatar/AvatarGeometry.h"
#include "scenes/avatar/AvatarGltf.h"

namespace Zephron {
namespace {

const char* GenderWord(AvatarGender gender) { return gender == AvatarGender::Female ? "female" : "male"; }

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) {
        if (!text.empty()) text += ", ";
        text += n;
    }
    return text;
}

// The engine meshes of a model, its meshes moved into them.
std::shared_ptr<AvatarMeshSet> MeshSetOf(AvatarModel&& model) {
    auto set = std::make_shared<AvatarMeshSet>();
    set->headTop = model.headTop;
    set->lowestY = model.lowestY;
    const std::vector<AvatarPart> parts = AvatarParts(model.gender);
    set->meshes.resize(parts.size());
    for (std::size_t i = 0; i < parts.size() && i < model.pieces.size(); ++i) {
        if (!model.pieces[i].present) continue;
        MeshData& mesh = model.pieces[i].mesh;
        auto made = std::make_shared<Engine::Mesh>(parts[i].name);
        made->Set(std::move(mesh.positions), std::move(mesh.normals), std::move(mesh.indices));
        set->meshes[i] = std::move(made);
    }
    return set;
}

// The built-in avatar: read from the GLB inside the program; should there be none (a
// build that carries it beside the program) or should it not be readable, it is built
// here instead, which is slower but right.
AvatarMeshSet LoadBuiltin(AvatarGender gender) {
    AvatarModel model;
    std::string error;
    const std::span<const std::uint8_t> embedded = EmbeddedAvatarGlb(gender);
    if (embedded.empty()) error = "this program carries none";
    if (!embedded.empty() && ReadAvatarGltf(embedded, {}, gender, model, error) && model.missing.empty() &&
        model.unknown.empty())
        return std::move(*MeshSetOf(std::move(model)));
    if (error.empty()) error = "it does not fit the part table";
    Engine::Log::Error(fmt::format("The built-in {} avatar cannot be read ({}); the avatar is built instead",
                                   GenderWord(gender), error));
    AvatarGeometry built = BuildAvatarGeometry(gender);
    AvatarMeshSet set;
    set.headTop = built.body.HeadTop();
    set.lowestY = built.Bounds().min.y;
    for (AvatarPieceGeometry& piece : built.pieces) {
        auto mesh = std::make_shared<Engine::Mesh>(piece.part.name);
        mesh->Set(std::move(piece.mesh.positions), std::move(piece.mesh.normals), std::move(piece.mesh.indices));
        set.meshes.push_back(std::move(mesh));
    }
    return set;
}

}  // namespace

const AvatarMeshSet& AvatarSource::BuiltinMeshes(AvatarGender gender) {
    // Shared by every viewer of the process: the meshes are never changed once made.
    static std::once_flag onceMale, onceFemale;
    static AvatarMeshSet male, female;
    if (gender == AvatarGender::Female) {
        std::call_once(onceFemale, [] { female = LoadBuiltin(AvatarGender::Female); });
        return female;
    }
    std::call_once(onceMale, [] { male = LoadBuiltin(AvatarGender::Male); });
    return male;
}

const AvatarMeshSet& AvatarSource::Meshes(AvatarGender gender) {
    const std::shared_ptr<const AvatarMeshSet>& chosen = gender == AvatarGender::Female ? s_Female.Get() : s_Male.Get();
    return chosen ? *chosen : BuiltinMeshes(gender);
}

bool AvatarSource::FromHost(AvatarGender gender) {
    return (gender == AvatarGender::Female ? s_Female.Get() : s_Male.Get()) != nullptr;
}

void AvatarSource::Use(AvatarGender gender, std::shared_ptr<const AvatarMeshSet> meshes) {
    if (gender == AvatarGender::Female) s_Female = std::move(meshes);
    else s_Male = std::move(meshes);
}

void AvatarSource::UseBuiltin(AvatarGender gender) {
    if (gender == AvatarGender::Female) s_Female = std::shared_ptr<const AvatarMeshSet>();
    else s_Male = std::shared_ptr<const AvatarMeshSet>();
}

namespace {

// Reports what does not fit, then makes the model the viewer's avatar of that gender.
void Install(AvatarGender gender, AvatarModel&& model, const std::string& label);

}  // namespace

void AvatarSource::UseModel(AvatarGender gender, const AvatarModel& model, const std::string& label) {
    AvatarModel copy = model;
    Install(gender, std::move(copy), label);
}

namespace {

void Install(AvatarGender gender, AvatarModel&& model, const std::string& label) {
    if (!model.missing.empty())
        Engine::Log::Error(fmt::format("The avatar file {} lacks {} structures of the {} avatar, shown without them: {}",
                                       label, model.missing.size(), GenderWord(gender), JoinNames(model.missing)));
    if (!model.unknown.empty())
        Engine::Log::Info(fmt::format("The avatar file {} has {} meshes that name no structure of the {} avatar, ignored: {}",
                                      label, model.unknown.size(), GenderWord(gender), JoinNames(model.unknown)));
    if (model.otherPrimitives > 0)
        Engine::Log::Info(fmt::format("The avatar file {} has {} primitives of points or lines, ignored", label,
                                      model.otherPrimitives));
    AvatarSource::Use(gender, MeshSetOf(std::move(model)));
}

bool Refuse(AvatarGender gender, const std::string& label, const std::string& reason) {
    AvatarSource::UseBuiltin(gender);
    Engine::Log::Error(fmt::format("The avatar file {} cannot be used ({}); the built-in {} avatar is shown", label, reason,
                                   GenderWord(gender)));
    return false;
}

}  // namespace

bool AvatarSource::UseBytes(AvatarGender gender, std::span<const std::uint8_t> bytes, const std::string& label) {
    AvatarModel model;
    std::string error;
    if (!ReadAvatarGltf(bytes, {}, gender, model, error)) return Refuse(gender, label, error);
    Install(gender, std::move(model), label);
    return true;
}

namespace {

bool UseFileFor(const std::vector<AvatarGender>& genders, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool used = true;
    if (!ReadAvatarFile(path, bytes, error)) {
        for (AvatarGender g : genders) Refuse(g, path, "it cannot be read: " + error);
        return false;
    }
    for (AvatarGender g : genders) {
        AvatarModel model;
        if (!ReadAvatarGltf(bytes, {FolderOfFile(path)}, g, model, error)) {
            used = Refuse(g, path, error);
            continue;
        }
        Install(g, std::move(model), path);
    }
    return used;
}

}  // namespace

bool AvatarSource::UseFile(AvatarGender gender, const std::string& path) { return UseFileFor({gender}, path); }

bool AvatarSource::ParseFiles(const std::string& text, Files& files) {
    const std::size_t comma = text.find(',');
    files.male = text.substr(0, comma);
    files.female = comma == std::string::npos ? files.male : text.substr(comma + 1);
    return !files.male.empty() && !files.female.empty();
}

bool AvatarSource::UseFiles(const Files& files) {
    if (!files.male.empty() && files.male == files.female)
        return UseFileFor({AvatarGender::Male, AvatarGender::Female}, files.male);
    bool used = true;
    if (!files.male.empty()) used = UseFile(AvatarGender::Male, files.male) && used;
    if (!files.female.empty()) used = UseFile(AvatarGender::Female, files.female) && used;
    return used;
}

}  // namespace Zephron
