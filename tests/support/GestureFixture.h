#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/math/Math.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "input/GestureActions.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/ViewerLayers.h"
#include "selection/OrganPropertyHandler.h"

namespace InputTests {

constexpr float SCREEN_W = 1080.0f;
constexpr float SCREEN_H = 1920.0f;
constexpr float DEFAULT_Z = -3.4f;
// The stand-in avatar's skin: a box about the pivot, its front face at z = -0.15.
constexpr glm::vec3 SKIN_SIZE{0.6f, 1.8f, 0.3f};

// A phone-sized screen, a main camera at (0, 0, -3.4) looking along +z, the avatar
// pivot at the origin with a box for its skin on "MainAvatar", and the gesture manager.
class GestureFixture : public TestSupport::EngineFixture {
protected:
    Engine::SceneObject* camera = nullptr;
    Engine::SceneObject* pivot = nullptr;
    KeltavoAR::TouchRotationBehaviour* rotation = nullptr;
    KeltavoAR::GestureManager* gestures = nullptr;
    KeltavoAR::GestureActions* actions = nullptr;  // only when withActions is set before Build
    bool withActions = false;

    void SetUp() override {
        EngineFixture::SetUp();
        Zephron::RegisterViewerLayers();
        Engine::Screen::SetSize(static_cast<int>(SCREEN_W), static_cast<int>(SCREEN_H));
        KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
    }
    void TearDown() override {
        KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::none;
        EngineFixture::TearDown();
    }

    // Builds the base scene, lets extra add to it, and runs the first frame.
    void Build(const std::function<void(Engine::Scene&)>& extra = {}) {
        // The scene is built again on every reload: keep a copy of extra.
        Load([this, extra](Engine::Scene& scene) { BuildBase(scene, extra); });
        Frames(1);
    }
    void BuildBase(Engine::Scene& scene, const std::function<void(Engine::Scene&)>& extra) {
        camera = scene.CreateObject("Main Camera");
        camera->GetTransform().SetPosition({0.0f, 0.0f, DEFAULT_Z});
        auto* cam = camera->Attach<Engine::Camera>();
        cam->SetMain(true);
        cam->SetFieldOfView(40.0f);
        pivot = scene.CreateObject("Avatar");
        rotation = pivot->Attach<KeltavoAR::TouchRotationBehaviour>();
        Engine::SceneObject* skin = scene.CreateObject("Skin", pivot);
        skin->SetLayer(std::string_view("MainAvatar"));
        skin->Attach<Engine::BoxCollider>(glm::vec3(0.0f), SKIN_SIZE);
        gestures = scene.CreateObject("Gestures")->Attach<KeltavoAR::GestureManager>();
        gestures->m_TouchRotationBehaviour = rotation;
        if (withActions) {
            actions = scene.CreateObject("Gesture Actions")->Attach<KeltavoAR::GestureActions>();
            actions->m_TouchRotationBehaviour = rotation;
        }
        if (extra) extra(scene);
    }

    // Input, shown from the next frame on.
    static void Down(int finger, glm::vec2 p) { Engine::Input::QueueFinger(finger, Engine::FingerAction::Down, p); }
    static void Move(int finger, glm::vec2 p) { Engine::Input::QueueFinger(finger, Engine::FingerAction::Move, p); }
    static void Up(int finger, glm::vec2 p) { Engine::Input::QueueFinger(finger, Engine::FingerAction::Up, p); }

    // One finger down at from, `steps` moves of equal size to `to` (one per frame), up.
    void Drag(glm::vec2 from, glm::vec2 to, int steps, float dt = kStep, bool lift = true) {
        Down(0, from);
        Frames(1, dt);
        for (int i = 1; i <= steps; ++i) {
            Move(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1, dt);
        }
        if (lift) {
            Up(0, to);
            Frames(1, dt);
        }
    }
    void TapAt(glm::vec2 p, float dt = kStep) {
        Down(0, p);
        Frames(1, dt);
        Up(0, p);
        Frames(1, dt);
    }

    glm::vec3 CameraPos() const { return camera->GetTransform().Position(); }
    void SetCameraPos(const glm::vec3& p) { camera->GetTransform().SetPosition(p); }
    // Puts the camera at a zoom fraction on the line to the pivot.
    void SetZoom(float fraction) { SetCameraPos({0.0f, 0.0f, DEFAULT_Z * (1.0f - fraction)}); }
    glm::quat PivotRotation() const { return pivot->GetTransform().Rotation(); }
    // The angle in degrees from the pivot's rotation to q.
    float DegreesFrom(const glm::quat& q) const { return Engine::Rotation::Angle(PivotRotation(), q); }
};

inline glm::quat Yaw(float degrees) { return Engine::Rotation::AboutAxis(degrees, {0, 1, 0}); }

}  // namespace InputTests

namespace InputTests {
// The heading of a rotation: the signed angle of its forward direction about the
// vertical axis, degrees (positive clockwise seen from above).
inline float Heading(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * Engine::Math::DegreesPerRadian;
}
// The tilt of a rotation's forward direction about the right axis (positive: forward dips down).
inline float Tilt(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(-f.y, f.z) * Engine::Math::DegreesPerRadian;
}
}  // namespace InputTests
