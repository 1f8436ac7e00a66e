#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/math/Rotation.h"
#include "engine/touch/Input.h"
#include "engine/scene/SceneManager.h"
#include "platform/headless/ScriptRunner.h"

namespace Zephron {

using nlohmann::json;

void ScriptRunner::QueueTouch(const ScriptLine& line) {
    using Engine::FingerAction;
    const std::string& a = line.words.at(0);
    FingerAction action = a == "down" ? FingerAction::Down
                          : a == "move" ? FingerAction::Move
                          : a == "up"   ? FingerAction::Up
                                        : FingerAction::Cancel;
    Engine::Input::QueueFinger(line.id, action, {line.x, line.y});
}

// A finger down and up at one point: the input shows the down in one frame and the up in the next.
void ScriptRunner::QueueTap(const ScriptLine& line) {
    Engine::Input::QueueFinger(0, Engine::FingerAction::Down, {line.x, line.y});
    Engine::Input::QueueFinger(0, Engine::FingerAction::Up, {line.x, line.y});
}

void ScriptRunner::InspectCamera() {
    Engine::SceneObject* camera = Engine::SceneManager::FindObject("Main Camera");
    if (!camera) {
        m_Transcript.Inspect("camera", json({{"found", false}}).dump(), "no main camera");
        return;
    }
    auto& t = camera->GetTransform();
    glm::vec3 p = t.Position();
    glm::vec3 e = Engine::Rotation::EulerAngles(t.Rotation());
    json j = {{"found", true}, {"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}};
    m_Transcript.Inspect("camera", j.dump(), fmt::format("position ({}, {}, {}) rotation ({}, {}, {})", p.x, p.y, p.z, e.x, e.y, e.z));
}

void ScriptRunner::InspectMaterial(const std::string& name, const std::string& param) {
    json j = {{"material", name}, {"param", param}, {"found", false}};
    m_Transcript.Inspect("material", j.dump(), fmt::format("{} {}: materials are not available yet", name, param));
}

}  // namespace Zephron
