/*
 * Checks where a name label stands and when it shows, in a small scene with one camera, one object
 * and the label. A test turns the label on with a collider and a name, moves the camera or the
 * object, and steps a frame before it reads the position, because the label follows as frames run.
 * Hiding is driven by raising the static selection, layer and gender events by hand and is checked
 * at once, with no frame between. The camera is never turned, so it looks along +z, and the
 * expected positions rely on that.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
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

    // The background and text are created before Annotation is attached, so they are there to be
    // found among its children. The closing frame lets the new components run once before a test
    // reads them.
    void SetUp() override {
        EngineFixture::SetUp();
        Load([&](Engine::Scene& scene) {
            camera = scene.CreateObject("Main Camera");
            camera->Attach<Engine::Camera>()->SetMain(true);
            object = scene.CreateObject("Bone");
            object->GetTransform().SetPosition({0.4f, 1.0f, 2.8f});
            auto mesh = std::make_shared<Engine::Mesh>("Box");
            // One triangle is enough, as just its bounds matter: the three corners span -0.1 to
            // 0.1, -0.2 to 0.2 and -0.1 to 0.1, so the bounds centre is the object's own position,
            // (0.4, 1.0, 2.8).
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
    // A label small enough to stay whole on screen where the line puts it.
    label->Owner().FindComponent<Engine::UICanvas>()->SetSize({20.0f, 10.0f});
    label->EnableAnnotation(collider, "Femur");
    EXPECT_TRUE(label->IsActive());
    EXPECT_TRUE(background->ActiveFlag());
    EXPECT_EQ(label->m_label->Text(), "Femur");
    // From the origin the object is 3 units away (0.16 + 1 + 7.84 = 9), so the label belongs a
    // sixth of the way along, near (0.067, 0.167, 0.467). The second eye looks at it straight
    // along z, and the third is closer and off to one side.
    for (glm::vec3 eye : {glm::vec3(0.0f), glm::vec3(0.4f, 1.0f, -0.2f), glm::vec3(0.1f, 1.3f, 1.0f)}) {
        camera->GetTransform().SetPosition(eye);
        Frames(1);
        const glm::vec3 toLabel = LabelPos() - eye;
        EXPECT_NEAR(glm::length(toLabel), 0.5f, 1e-5f);
        const glm::vec3 toObject = glm::normalize(Centre() - eye);
        // A dot product of 1 between unit vectors means the same direction; with the fixed length
        // of 0.5 this pins the label to a single point.
        EXPECT_NEAR(glm::dot(glm::normalize(toLabel), toObject), 1.0f, 1e-6f);
    }
}

// The label as the viewer's scene makes it (480 x 96 canvas pixels, a label 0.09 units
// wide at 0.5 units from the camera) over objects near the edges of a tall screen: it
// stays whole on screen, beside the line to its object where that line is too close
// to an edge, and on the line elsewhere.
TEST_F(AnnotationLabel, StaysWholeOnTheScreen) {
    auto* canvas = label->Owner().FindComponent<Engine::UICanvas>();
    canvas->SetSize({480.0f, 96.0f});
    canvas->SetWorldUnitsPerPixel(0.00019f);
    Engine::Screen::SetSize(360, 640);
    const Engine::Camera* view = camera->FindComponent<Engine::Camera>();
    label->EnableAnnotation(collider, "Right Pectoralis Major");
    struct Place {
        glm::vec3 object;
        bool onTheLine;
    };
    // For (0.8, 0, 3) the line would put the label's centre at x 0.129 and z 0.483. Half its width
    // is 0.0456, so its right end would reach x 0.174, which is too far out at that depth.
    for (const Place& place : {Place{{0.0f, 0.0f, 3.0f}, true}, Place{{0.8f, 0.0f, 3.0f}, false},
                               Place{{-0.8f, 0.1f, 3.0f}, false}, Place{{0.0f, 1.7f, 3.0f}, false},
                               Place{{0.85f, -1.7f, 3.0f}, false}, Place{{3.0f, 0.0f, 3.0f}, false}}) {
        object->GetTransform().SetPosition(place.object);
        Frames(1);
        const Engine::Rect rect = canvas->ScreenRect();
        const glm::vec3 at = LabelPos();
        // Corners are in canvas pixels around the label's position, so they are scaled to world
        // units first. Adding them unrotated works because the label faces straight along z.
        for (glm::vec2 corner : {rect.Min(), rect.Max(), glm::vec2(rect.XMin(), rect.YMax()), glm::vec2(rect.XMax(), rect.YMin())}) {
            const glm::vec3 v = view->ProjectToViewport(at + glm::vec3(corner * canvas->WorldUnitsPerPixel(), 0.0f));
            EXPECT_GE(v.x, -1e-4f) << place.object.x << "," << place.object.y;
            EXPECT_LE(v.x, 1.0f + 1e-4f) << place.object.x << "," << place.object.y;
            EXPECT_GE(v.y, -1e-4f) << place.object.x << "," << place.object.y;
            EXPECT_LE(v.y, 1.0f + 1e-4f) << place.object.x << "," << place.object.y;
        }
        // Moved only across the view: as far in front of the camera as on the line.
        const glm::vec3 onLine = glm::normalize(Centre()) * 0.5f;
        // The camera stays at the origin here, so the object's centre is itself the direction of
        // the line.
        EXPECT_NEAR(at.z, onLine.z, 1e-4f);
        // Comparing with the flag tests both ways: a label moved without need fails just as one
        // left on the line too near an edge does.
        EXPECT_EQ(glm::distance(at, onLine) < 1e-5f, place.onTheLine) << place.object.x << "," << place.object.y;
    }
}

TEST_F(AnnotationLabel, AnEmptyNameLeavesItHidden) {
    label->EnableAnnotation(collider, "");
    EXPECT_FALSE(label->IsActive());
    EXPECT_FALSE(background->ActiveFlag());
}

TEST_F(AnnotationLabel, DeselectionLayerAndGenderChangesHideIt) {
    // Shows the label again after it was hidden, so that the next event has something to hide.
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
    // Nothing has enabled the label, so this places it while hidden. The distance is a full unit,
    // from z 3 to z 4, not the 0.5 used when following an object.
    label->Relocate();
    EXPECT_NEAR(LabelPos().z, 4.0f, 1e-6f);
    EXPECT_NEAR(LabelPos().x, 1.0f, 1e-6f);
}

}  // namespace
