#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/GestureFixture.h"
#include "anatomy/MaterialSwitches.h"
#include "bridge/ARAPI.h"
#include "bridge/RecordingHostLink.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/AddBridge.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/SelectionGroup.h"

namespace SelectionTests {

using Call = RecordingHostLink::Call;
using KeltavoAR::ModelSelectionManager;
using KeltavoAR::OrganPropertyHandler;
using KeltavoAR::SelectionGroup;
using BodyParts = ARAPI::BodyParts;

// The gesture scene with the bridge, a tap selection at a required zoom of 50 %, and
// a chest group (threshold 1) holding the heart, two lung objects sharing one organ
// name, and the liver. Each organ is a small box on "3DBodyParts" with one material
// of its own, starting transparent at texture state 0.1.
class SelectionFixture : public InputTests::GestureFixture {
protected:
    static constexpr float REQUIRED_ZOOM = 50.0f;
    static constexpr float THRESHOLD = 1.0f;


    void BuildSelection(const std::function<void(Engine::Scene&)>& extra = {}) {
        Build([&](Engine::Scene& scene) {
            Zephron::AddBridge(scene);
            group = scene.CreateObject("Chest");
            group->SetLayer(std::string_view("3DBodyParts"));
            group->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
            group->Attach<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(0.5f, 0.5f, 0.4f));
            chest = group->Attach<SelectionGroup>();
            chest->m_GroupName = "Chest";
            chest->m_ThresholdDistance = THRESHOLD;
            AddOrgan(scene, "Heart", "Heart", BodyParts::heart, {0.0f, 0.05f, -0.05f});
            AddOrgan(scene, "LungL", "Lungs", BodyParts::lungs, {-0.14f, 0.08f, 0.0f});
            AddOrgan(scene, "LungR", "Lungs", BodyParts::lungs, {0.14f, 0.08f, 0.0f});
            AddOrgan(scene, "Liver", "Liver", BodyParts::liver, {0.05f, -0.12f, -0.05f});
            manager = scene.CreateObject("Selection")->Attach<ModelSelectionManager>();
            manager->m_RequiredZoomFactor = REQUIRED_ZOOM;
            manager->m_MainMaleSelectionGroup = chest;
            if (extra) extra(scene);
        });
    }
    OrganPropertyHandler* AddOrgan(Engine::Scene& scene, const std::string& object, const std::string& name,
                                   BodyParts part, glm::vec3 position) {
        Engine::SceneObject* o = scene.CreateObject(object, group);
        o->SetLayer(std::string_view("3DBodyParts"));
        o->GetTransform().SetPosition(position);
        o->Attach<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(0.09f));
        auto material = std::make_shared<Engine::Material>(object);
        KeltavoAR::MaterialSwitches::ApplyTransparent(*material, 3000);
        material->SetFloat(OrganPropertyHandler::TEXTURE_STATE_PARAM, 0.1f);
        o->Attach<Engine::MeshRenderer>(nullptr, material);
        auto* handler = o->Attach<OrganPropertyHandler>();
        handler->m_OrganName = name;
        handler->m_BodyPart = part;
        if (chest) chest->m_Organs.emplace_back(handler);
        organs[object] = handler;
        materials[object] = material;
        return handler;
    }

    // Every organ marked visible by the host.
    static void ShowAllOrgans() {
        ARAPI::OrganVisibilityMap map;
        for (int i = 0; i <= static_cast<int>(BodyParts::prostate); ++i) map.Add(static_cast<BodyParts>(i), true);
        ARAPI::OnSetOrganVisibilityEvent.Raise(map);
    }
    // Camera on the line to the pivot at a zoom fraction, then one frame for the groups.
    void ZoomTo(float fraction) {
        SetZoom(fraction);
        Frames(1);
    }
    glm::vec2 PixelOf(const std::string& object) const {
        const glm::vec3 p = Engine::Camera::Main()->ProjectToPixels(organs.at(object)->GetTransform().Position());
        return {p.x, p.y};
    }
    // A tap and the frames that carry its selection (the 0.3 s wait), then enough
    // time that the next tap is not a double tap.
    void TapOrgan(const std::string& object) {
        TapAt(PixelOf(object));
        Frames(40);
    }
    float TextureState(const std::string& object) const {
        return materials.at(object)->GetFloat(OrganPropertyHandler::TEXTURE_STATE_PARAM);
    }
    int Queue(const std::string& object) const { return materials.at(object)->RenderQueue(); }
    std::vector<Call> Sent(int id) const { return host.CallsOf(id); }

    RecordingHostLink host;
    Engine::SceneObject* group = nullptr;
    SelectionGroup* chest = nullptr;
    ModelSelectionManager* manager = nullptr;
    std::map<std::string, OrganPropertyHandler*> organs;
    std::map<std::string, Engine::MaterialPtr> materials;
};

}  // namespace SelectionTests
