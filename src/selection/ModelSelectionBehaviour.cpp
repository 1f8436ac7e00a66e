/*
 * Polls the touch list on every update and follows one press at a time until it is lifted or
 * vanishes. A press that ends close to where it began becomes a tap, which casts a ray into the
 * "3DBodyParts" colliders and raises OnModelSelected with an object's name.
 */
#include "selection/ModelSelectionBehaviour.h"

#include <glm/geometric.hpp>

#include "engine/app/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "state/ViewMeasures.h"

namespace KeltavoAR {

namespace {
constexpr float MAX_DISTANCE = 1000.0f;
}

void ModelSelectionBehaviour::OnStart() { m_LayerMask = Engine::Layers::Mask({"3DBodyParts"}); }

void ModelSelectionBehaviour::OnUpdate() { TouchInput(); }

void ModelSelectionBehaviour::TouchInput() {
    const std::vector<Engine::Touch>& touches = Engine::Input::Touches();
    if (!m_Pressed && !touches.empty()) {
        m_PressPosition = glm::vec3(touches.front().position, 0.0f);
        m_Pressed = true;
    }
    if (!m_Pressed) return;
    // The touch vanished without a Lifted stage, so the press is dropped and no tap follows.
    if (touches.empty()) {
        m_Pressed = false;
        return;
    }
    const Engine::Touch& first = touches.front();
    if (first.stage == Engine::TouchStage::Lifted) {
        m_Pressed = false;
        // A press at (100, 200) lifted at (103, 204) moved 5 pixels and is a tap; lifted at (106,
        // 208) it moved 10 and is not.
        if (glm::distance(glm::vec3(first.position, 0.0f), m_PressPosition) < TAP_DISTANCE_THRESHOLD) OnTap();
    }
}

void ModelSelectionBehaviour::OnTap() {
    const ViewMeasures* gestures = ViewMeasures::Current();
    if (!gestures || !(gestures->ZoomPercentage() > 20.0f)) return;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    const Engine::Ray ray = camera->RayThroughPixel(Engine::Input::PointerPosition());
    const std::vector<Engine::RayHit> hits = Engine::Physics::AllHits(ray, MAX_DISTANCE, m_LayerMask);
    // Outside AR the name comes from the second hit, and a lone hit reports nothing; in AR the
    // first hit is enough.
    if (!isAR) {
        if (hits.size() < 2) return;
        const Engine::RayHit& second = hits[1];
        const std::string name = second.object ? second.object->Name() : std::string();
        Engine::Log::Info(name);
        if (!OnModelSelected.Empty()) {
            OnModelSelected.Raise(name);
            Engine::Log::Info("Inside modelSelect" + name);
        }
        return;
    }
    if (!hits.empty() && !OnModelSelected.Empty())
        OnModelSelected.Raise(hits.front().object ? hits.front().object->Name() : std::string());
}

}  // namespace KeltavoAR
