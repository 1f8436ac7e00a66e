#include <gtest/gtest.h>

#include <memory>

#include "bridge/ARAPI.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "selection/Annotation.h"
#include "selection/ModelSelectionManager.h"
#include "support/EngineFixture.h"

namespace {

using KeltavoAR::Annotation;

// A camera, an object with a drawn box (bounds centre at its position) and a
// collider, and the label with its background and text found among its children.
class AnnotationLabel : public TestSupport::EngineFixture {
protected:
    Engine::SceneObject* camera = nullptr;
    Engine::SceneObject* object = nullptr;
    Engine::SceneObject* background = nullptr;
    Engine::BoxCollider* collider = nullptr;
    Annotation* label = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        Load([&](Engine::Scene& scene) {
            camera = scene.CreateObject("Main Camera");
            camera->Attach<Engine::Camera>()->SetMain(true);
            object = scene.CreateObject("Bone");
            object->GetTransform().SetPosition({0.4f, 1.0f, 2.8f});
            auto mesh = std::make_shared<Engine::Mesh>("Box");
            mesh->Set({{-0.1f, -0.2f, -0.1f}, {0.1f, 0.2f, 0.1f}, {0.1f, -0.2f, 0.1f}}, {}, {0, 1, 2});
            object->Attach<Engine::MeshRenderer>(mesh, std::make_shared<Engine::Material>("m"));
            collider = object->Attach<Engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(0.2f, 0.4f, 0.2f));
            Engine::SceneObject* labelObject = scene.CreateObject("Label");
            labelObject->Attach<Engine::UICanvas>()->SetRenderSpace(Engine::UICanvas::Space::World);
            background = scene.CreateObject("Background", labelObject);
            background->Attach<Engine::UIImage>();
            scene.CreateObject("Text", background)->Attach<Engine::UIText>();
            label = labelObject->Attach<Annotation>();
        });
        Frames(1);
    }
    glm::vec3 LabelPos() const { return label->GetTransform().Position(); }
    glm::vec3 Centre() const { return object->FindComponent<Engine::MeshRenderer>()->WorldBounds().center; }
};

TEST_F(AnnotationLabel, StartsHiddenAndFindsItsParts) {
    EXPECT_EQ(Annotation::Instance(), label);
    EXPECT_FALSE(label->IsActive());
    EXPECT_FALSE(background->ActiveFlag());
    EXPECT_TRUE(label->m_label);
}

TEST_F(AnnotationLabel, FollowsTheLineFromTheCameraToItsObject) {
    label->EnableAnnotation(collider, "Femur");
    EXPECT_TRUE(label->IsActive());
    EXPECT_TRUE(background->ActiveFlag());
    EXPECT_EQ(label->m_label->Text(), "Femur");
    for (glm::vec3 eye : {glm::vec3(0.0f), glm::vec3(0.4f, 1.0f, -0.2f), glm::vec3(-1.0f, 2.0f, 1.0f)}) {
        camera->GetTransform().SetPosition(eye);
        Frames(1);
        const glm::vec3 toLabel = LabelPos() - eye;
        EXPECT_NEAR(glm::length(toLabel), 0.5f, 1e-5f);
        const glm::vec3 toObject = glm::normalize(Centre() - eye);
        EXPECT_NEAR(glm::dot(glm::normalize(toLabel), toObject), 1.0f, 1e-6f);
    }
}

TEST_F(AnnotationLabel, AnEmptyNameLeavesItHidden) {
    label->EnableAnnotation(collider, "");
    EXPECT_FALSE(label->IsActive());
    EXPECT_FALSE(background->ActiveFlag());
}

TEST_F(AnnotationLabel, DeselectionLayerAndGenderChangesHideIt) {
    auto show = [&] {
        label->EnableAnnotation(collider, "Femur");
        ASSERT_TRUE(label->IsActive());
    };
    show();
    KeltavoAR::ModelSelectionManager::OnOrganSelected.Raise(nullptr);
    EXPECT_FALSE(label->IsActive());
    show();
    KeltavoAR::ModelSelectionManager::OnObjectSelected.Raise(object);  // another selection: kept
    EXPECT_TRUE(label->IsActive());
    KeltavoAR::ModelSelectionManager::OnObjectSelected.Raise(nullptr);
    EXPECT_FALSE(label->IsActive());
    show();
    ARAPI::OnLayerSelectEvent.Raise(ARAPI::LayerType::Skeletal);
    EXPECT_FALSE(label->IsActive());
    EXPECT_FALSE(background->ActiveFlag());
    show();
    ARAPI::OnSetAvatarGenderEvent.Raise(ARAPI::Gender::Female);
    EXPECT_FALSE(label->IsActive());
}

TEST_F(AnnotationLabel, RelocateGoesOneUnitInFrontOfTheCamera) {
    camera->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    label->Relocate();
    EXPECT_NEAR(LabelPos().z, 4.0f, 1e-6f);
    EXPECT_NEAR(LabelPos().x, 1.0f, 1e-6f);
}

}  // namespace
