/*
 * Answers the camera and material forms of inspect by reading live engine values and handing the
 * transcript each result twice, as JSON and as a readable line. Something that does not exist is
 * reported with found set to false and does not throw, so the script carries on.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/math/Rotation.h"
#include "engine/view/Camera.h"
#include "engine/scene/SceneManager.h"
#include "platform/headless/ScriptRunner.h"

namespace Zephron {

using nlohmann::json;

void ScriptRunner::InspectCamera() {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        m_Transcript.Inspect("camera", json({{"found", false}}).dump(), "no main camera");
        return;
    }
    auto& t = camera->GetTransform();
    glm::vec3 p = t.Position();
    // Both outputs give the rotation as Euler angles; the JSON keeps the unrounded values, while
    // the text rounds them to two decimals.
    glm::vec3 e = Engine::Rotation::ToEuler(t.Rotation());
    json j = {{"found", true},
              {"position", {p.x, p.y, p.z}},
              {"rotation", {e.x, e.y, e.z}},
              {"fieldOfView", camera->FieldOfView()}};
    m_Transcript.Inspect("camera", j.dump(),
                         fmt::format("position ({:.4f}, {:.4f}, {:.4f}) rotation ({:.2f}, {:.2f}, {:.2f}) fov {:.2f}", p.x,
                                     p.y, p.z, e.x, e.y, e.z, camera->FieldOfView()));
}

void ScriptRunner::InspectMaterial(const std::string& name, const std::string& param) {
    // The names go in before the lookup, so that a failed lookup also says what was asked for.
    json j = {{"material", name}, {"param", param}};
    std::optional<Engine::MaterialValue> value = Engine::ReadMaterialValue(name, param);
    if (!value) {
        j["found"] = false;
        m_Transcript.Inspect("material", j.dump(), fmt::format("{} {}: not found", name, param));
        return;
    }
    j["found"] = true;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // A colour is written out as an r, g, b, a array; the other value types are left to
            // the JSON library's own conversion, so a new type in the variant must be one it can
            // convert.
            if constexpr (std::is_same_v<T, Engine::Color>)
                j["value"] = json::array({v.r, v.g, v.b, v.a});
            else
                j["value"] = v;
        },
        *value);
    const std::string text = Engine::FormatMaterialValue(*value);
    j["text"] = text;
    m_Transcript.Inspect("material", j.dump(), fmt::format("{} {} = {}", name, param, text));
}

}  // namespace Zephron
