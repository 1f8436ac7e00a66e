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

AvatarMeshSet::Box BoxOf(const std::vector<glm::vec3>& positions) {
    AvatarMeshSet::Box box;
    if (positions.empty()) return box;
    box.min = box.max = positions.front();
    for (const glm::vec3& p : positions) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    box.any = true;
    return box;
}

// The engine meshes of a model, its meshes moved into them.
std::shared_ptr<AvatarMeshSet> MeshSetOf(AvatarModel&& model) {
    auto set = std::make_shared<AvatarMeshSet>();
    set->headTop = model.headTop;
    set->lowestY = model.lowestY;
    const std::vector<AvatarPart> parts = AvatarParts(model.gender);
    set->meshes.resize(parts.size());
    set->boxes.resize(parts.size());
    for (std::size_t i = 0; i < parts.size() && i < model.pieces.size(); ++i) {
        if (!model.pieces[i].present) continue;
        MeshData& mesh = model.pieces[i].mesh;
        set->boxes[i] = BoxOf(mesh.positions);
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
        set.boxes.push_back(BoxOf(piece.mesh.positions));
        auto mesh = std::make_shared<Engine::Mesh>(piece.part.name);
        mesh->Set(std::move(piece.mesh.positions), std::move(piece.mesh.normals), std::move(piece.mesh.indices));
        set.meshes.push_back(std::move(mesh));
    }
    return set;
}

// The pieces of a built-in avatar, read all at once the first time one of them is
// wanted (on whichever thread or viewer wants it first).
class LaterRead {
public:
    // From the file inside the program, or from a copy of the built-in file's bytes.
    explicit LaterRead(AvatarGender gender, std::vector<std::uint8_t> copy = {})
        : m_Gender(gender), m_Copy(std::move(copy)) {}

    Engine::Mesh::Contents Take(std::size_t index) {
        std::call_once(m_Once, [this] { Read(); });
        return index < m_Pieces.size() ? std::move(m_Pieces[index]) : Engine::Mesh::Contents{};
    }

private:
    void Read() {
        AvatarModel model;
        std::string error;
        const std::size_t count = AvatarParts(m_Gender).size();
        const std::span<const std::uint8_t> bytes = m_Copy.empty() ? EmbeddedAvatarGlb(m_Gender) : m_Copy;
        if (ReadAvatarGltf(bytes, {}, m_Gender, model, error) && model.pieces.size() == count) {
            m_Copy = {};
            for (AvatarModel::Piece& piece : model.pieces)
                m_Pieces.push_back({std::move(piece.mesh.positions), std::move(piece.mesh.normals),
                                    std::move(piece.mesh.indices)});
            return;
        }
        // The build checked that the file reads back whole, so this does not happen.
        if (Engine::World::CurrentOrNone())
            Engine::Log::Error(fmt::format("The built-in {} avatar cannot be read ({}); the avatar is built instead",
                                           GenderWord(m_Gender), error));
        for (AvatarPieceGeometry& piece : BuildAvatarGeometry(m_Gender).pieces)
            m_Pieces.push_back({std::move(piece.mesh.positions), std::move(piece.mesh.normals),
                                std::move(piece.mesh.indices)});
    }

    AvatarGender m_Gender;
    std::vector<std::uint8_t> m_Copy;
    std::once_flag m_Once;
    std::vector<Engine::Mesh::Contents> m_Pieces;
};

// The built-in avatar with its meshes' contents still to come, from the outline of it the
// build knows, to be read from the file inside the program or from `read`; false where
// there is no outline that fits.
bool MakeLater(AvatarGender gender, AvatarMeshSet& set, std::shared_ptr<LaterRead> read = nullptr) {
    const EmbeddedAvatarOutline outline = EmbeddedAvatarOutlineOf(gender);
    const std::vector<AvatarPart> parts = AvatarParts(gender);
    if (outline.pieces.size() != parts.size()) return false;
    if (!read) {
        if (EmbeddedAvatarGlb(gender).empty()) return false;
        read = std::make_shared<LaterRead>(gender);
    }
    set.headTop = outline.headTop;
    set.lowestY = outline.lowestY;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const EmbeddedAvatarPiece& piece = outline.pieces[i];
        AvatarMeshSet::Box box;
        box.any = piece.vertices > 0;
        if (box.any) {
            box.min = {piece.min[0], piece.min[1], piece.min[2]};
            box.max = {piece.max[0], piece.max[1], piece.max[2]};
        }
        auto mesh = std::make_shared<Engine::Mesh>(parts[i].name);
        mesh->SetLater(box.any ? Engine::Bounds::FromMinMax(box.min, box.max) : Engine::Bounds(), piece.triangles,
                       [read, i] { return read->Take(i); });
        set.meshes.push_back(std::move(mesh));
        set.boxes.push_back(box);
    }
    return true;
}

}  // namespace

const AvatarMeshSet& AvatarSource::BuiltinMeshes(AvatarGender gender) {
    // Shared by every viewer of the process: the meshes are never changed once made. The
    // female avatar, which a viewer shows only when asked to, is read when first drawn
    // (or anything else wants its triangles).
    static std::once_flag onceMale, onceFemale;
    static AvatarMeshSet male, female;
    if (gender == AvatarGender::Female) {
        std::call_once(onceFemale, [] {
            if (!MakeLater(AvatarGender::Female, female)) female = LoadBuiltin(AvatarGender::Female);
        });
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
    // The built-in female avatar's own file (as the web page fetches it) is read when first
    // wanted, as the one inside the program is; it fits whole, so there is nothing to report.
    if (gender == AvatarGender::Female) {
        const EmbeddedAvatarOutline outline = EmbeddedAvatarOutlineOf(gender);
        if (outline.fileSize > 0 && bytes.size() == outline.fileSize && AvatarFileDigest(bytes) == outline.fileDigest) {
            auto set = std::make_shared<AvatarMeshSet>();
            if (MakeLater(gender, *set,
                          std::make_shared<LaterRead>(gender, std::vector<std::uint8_t>(bytes.begin(), bytes.end())))) {
                Use(gender, std::move(set));
                return true;
            }
        }
    }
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
