/*
 * Builds a two-sided test scene and gives tests handles into it. A test calls Build, runs frames,
 * picks a layer through SelectLayer as the host would, and then reads the materials or the
 * objects' active flags. Both sides draw with the same materials, and the components are
 * configured with those same pointers, so a value a component sets can be read back through the
 * fixture. Object and component pointers are set while the scene loads and belong to the scene;
 * the materials are held by the fixture as well.
 */
#pragma once
// A small avatar for the anatomy tests: organ, muscle, bone and skin materials, the
// layers' scene objects on a "male" and a "female" side, a top marker, and the
// anatomy components as the built-in scenes configure them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "anatomy/BeamInAnimation.h"
#include "anatomy/LayerManagement.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "anatomy/OrganZoomDetail.h"
#include "bridge/ARAPI.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "scenes/AddBridge.h"
#include "selection/Annotation.h"

namespace AnatomyTest {

using Engine::MaterialPtr;
using Engine::SceneObject;
using Layer = ARAPI::LayerType;

constexpr float kTop = 1.25f;  // world height of the top marker

// Starts at full _TextureState, so a test can tell a fade from an untouched material. The scale is
// a parameter so that a material can begin at something other than 1.
inline MaterialPtr NewMaterial(const char* name, float scale = 1.0f) {
    auto m = std::make_shared<Engine::Material>(name);
    m->SetFloat("_Scale", scale);
    m->SetFloat("_TextureState", 1.0f);
    return m;
}

// One avatar side's layer objects.
struct Side {
    // The scene owns these objects; the struct only points at them. The superficial, intermediate
    // and deep groups are children of muscles, while organs, skeleton and muscles hang directly
    // under root.
    SceneObject* root = nullptr;
    SceneObject* organs = nullptr;
    SceneObject* skeleton = nullptr;
    SceneObject* muscles = nullptr;
    SceneObject* superficial = nullptr;
    SceneObject* intermediate = nullptr;
    SceneObject* deep = nullptr;
};

class AnatomyFixture : public TestSupport::EngineFixture {
protected:
    // A piece with a mesh, a renderer drawing with material and a mesh collider.
    SceneObject* AddPiece(Engine::Scene& s, const std::string& name, SceneObject* parent, const MaterialPtr& material,
                          Layer layer, bool bodyPart = true) {
        SceneObject* o = s.CreateObject(name, parent);
        auto mesh = Engine::MeshShapes::Box({0.1f, 0.1f, 0.1f});
        o->Attach<Engine::MeshRenderer>(mesh, material);
        o->Attach<Engine::MeshCollider>(mesh);
        // With bodyPart false the piece gets no ObjectPropertyHandler and layer is ignored; the
        // organs are made this way.
        if (bodyPart) o->Attach<KeltavoAR::ObjectPropertyHandler>()->m_LayerType = layer;
        return o;
    }

    Side AddSide(Engine::Scene& s, const char* name) {
        Side side;
        side.root = s.CreateObject(name);
        side.organs = s.CreateObject("Organs", side.root);
        side.skeleton = s.CreateObject("Skeleton", side.root);
        side.muscles = s.CreateObject("Muscles", side.root);
        side.superficial = s.CreateObject("Superficial", side.muscles);
        side.intermediate = s.CreateObject("Intermediate", side.muscles);
        side.deep = s.CreateObject("Deep", side.muscles);
        // The organs have one material each, while the muscles of all depths share m_Muscle, so a
        // fade on that material shows on every depth of both sides at once.
        AddPiece(s, "Heart", side.organs, m_OrganA, Layer::Organ, false);
        AddPiece(s, "Liver", side.organs, m_OrganB, Layer::Organ, false);
        AddPiece(s, std::string("Skeletal_Femur_") + name, side.skeleton, m_Bone, Layer::Skeletal);
        AddPiece(s, "Biceps_Brachii_L", side.superficial, m_Muscle, Layer::Muscular_Superficial);
        AddPiece(s, "Soleus_Muscular_R", side.intermediate, m_Muscle, Layer::Muscular_Intermediate);
        AddPiece(s, "Psoas_Major_L", side.deep, m_Muscle, Layer::Muscular_Deep);
        return side;
    }

    // The scene: both sides, the top marker, BeamInAnimation, OrganZoomDetail and
    // LayerManagement. Call before the first frame; `configure` may change fields.
    void Build(bool arMode = false, std::function<void(KeltavoAR::BeamInAnimation&)> configure = {}) {
        Load([=, this](Engine::Scene& s) {
            Zephron::AddBridge(s);
            m_Male = AddSide(s, "Male");
            m_Female = AddSide(s, "Female");
            // The marker sits at kTop so that tests can compare the materials' final sweep height
            // with a known value.
            m_TopMarker = s.CreateObject("Top");
            m_TopMarker->GetTransform().SetPosition({0.0f, kTop, 0.0f});
            // The name label, with its text and its background.
            SceneObject* label = s.CreateObject("Label");
            Engine::EnsureRect(*s.CreateObject("Background", label)).Stretch();
            label->FindChild("Background")->Attach<Engine::UIImage>();
            Engine::EnsureRect(*s.CreateObject("Text", label)).Stretch();
            label->FindChild("Text")->Attach<Engine::UIText>();
            m_Label = label->Attach<KeltavoAR::Annotation>();
            SceneObject* anatomy = s.CreateObject("Anatomy");
            m_Detail = anatomy->Attach<KeltavoAR::OrganZoomDetail>();
            for (auto [part, material] : {std::pair{ARAPI::BodyParts::heart, m_OrganA},
                                          std::pair{ARAPI::BodyParts::liver, m_OrganB}}) {
                KeltavoAR::OrganZoomDetail::BodyPartMaterial entry;
                entry.bodyPart = part;
                entry.materials = {material};
                entry.minValue = 0.2f;
                entry.maxValue = 1.0f;
                m_Detail->m_BodyPartMaterials.push_back(entry);
            }
            m_BeamIn = anatomy->Attach<KeltavoAR::BeamInAnimation>();
            m_BeamIn->m_ARMode = arMode;
            m_BeamIn->m_TopMarker = m_TopMarker;
            m_BeamIn->m_OrganLayerMaterials = {m_OrganA, m_OrganB};
            m_BeamIn->m_MuscularLayerMaterials = {m_Muscle};
            m_BeamIn->m_SkeletalLayerMaterials = {m_Bone};
            // No piece is drawn with m_Skin: the skin layer is present only as a material whose
            // values tests read.
            m_BeamIn->m_SkinLayerMaterials = {m_Skin};
            m_BeamIn->m_OrganParent = {m_Male.organs, m_Female.organs};
            m_BeamIn->m_MuscularParent = {m_Male.muscles, m_Female.muscles};
            // Runs after the defaults above, so a test's changes win, and before LayerManagement
            // is attached, so m_Layers is not yet set for this scene.
            if (configure) configure(*m_BeamIn);
            m_Layers = anatomy->Attach<KeltavoAR::LayerManagement>();
            m_Layers->m_LayerAnimations = m_BeamIn;
            for (auto [depth, male, female] :
                 {std::tuple{Layer::Muscular_Superficial, m_Male.superficial, m_Female.superficial},
                  std::tuple{Layer::Muscular_Intermediate, m_Male.intermediate, m_Female.intermediate},
                  std::tuple{Layer::Muscular_Deep, m_Male.deep, m_Female.deep}})
                m_Layers->m_MuscleGroups.push_back({depth, male, female});
            m_Layers->m_MuscleParents = {m_Male.muscles, m_Female.muscles};
            m_Layers->m_SkeletalParents = {m_Male.skeleton, m_Female.skeleton};
        });
    }

    // Runs frames until the frame time reaches `seconds` since the first frame.
    void RunUntil(float seconds) {
        while (Engine::Time::SinceStart() + kStep * 0.5f < seconds) Frames(1);
    }
    static float Height(const MaterialPtr& m) { return m->GetFloat("_FadeInHeight"); }
    static float State(const MaterialPtr& m) { return m->GetFloat("_TextureState"); }
    // Goes in by the bridge's text call, so the layer number travels as a string; the intro tests
    // use 0 for the organs, 1 for the skeleton and 2 for the muscles.
    void SelectLayer(int layer) { ARAPI::HandleNativeCall(ARAPI::NATIVE_ON_LAYER_SELECT, std::to_string(layer)); }

    // GoogleTest makes a new fixture object for each test, so no material state passes between
    // tests. A second Build within one test reuses the same materials. OrganB starts at 0.8 so
    // that restoring its scale cannot be mistaken for a reset to 1.
    MaterialPtr m_OrganA = NewMaterial("OrganA", 1.0f);
    MaterialPtr m_OrganB = NewMaterial("OrganB", 0.8f);
    MaterialPtr m_Muscle = NewMaterial("Muscle");
    MaterialPtr m_Bone = NewMaterial("Bone");
    MaterialPtr m_Skin = NewMaterial("Skin");
    Side m_Male, m_Female;
    SceneObject* m_TopMarker = nullptr;
    KeltavoAR::BeamInAnimation* m_BeamIn = nullptr;
    KeltavoAR::OrganZoomDetail* m_Detail = nullptr;
    KeltavoAR::LayerManagement* m_Layers = nullptr;
    KeltavoAR::Annotation* m_Label = nullptr;
};

}  // namespace AnatomyTest
