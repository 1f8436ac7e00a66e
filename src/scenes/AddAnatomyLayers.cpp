/*
 * Wires the layer behaviour onto two avatars that must already be built. Pieces are tagged with
 * their layer first; then one scene object receives the reveal, the zoom effects and the layer
 * management. The reveal is handed to LayerManagement, and the viewer's buttons in turn call
 * LayerManagement, so the components have to be attached in that order.
 */
#include "scenes/AddAnatomyLayers.h"

#include "anatomy/BeamInAnimation.h"
#include "anatomy/LayerManagement.h"
#include "anatomy/LayersButton.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "anatomy/OrganZoomDetail.h"
#include "anatomy/ZoomEffectParam.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "input/TouchRotationBehaviour.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/LayerControls.h"
#include "scenes/UIBuilding.h"

namespace Zephron {

using Engine::SceneObject;
using KeltavoAR::BeamInAnimation;
using KeltavoAR::LayerManagement;
using Layer = ARAPI::LayerType;

namespace {

// Where the organs' strength moves with the zoom: solid enough to read zoomed out,
// fully solid close up.
constexpr float ORGAN_MIN_STRENGTH = 0.8f;
constexpr float ORGAN_MAX_STRENGTH = 1.0f;
// The surface detail at full zoom.
constexpr float TISSUE_MAX_DETAIL = 1.0f;
constexpr float ORGAN_MAX_DETAIL = 0.3f;
// The layer controls' canvas, above the 3D view and below the app shell's.
constexpr int LAYER_CANVAS_ORDER = 50;

// Works by exclusion: every layer value except organ and skin passes, so all three muscle depths
// and the skeleton do.
bool IsBodyPartLayer(Layer layer) { return layer != Layer::Organ && layer != Layer::Skin; }

// A body-part object handler on every muscle and bone of the avatar.
void AddBodyPartObjects(const AvatarObjects& avatar, AvatarGender gender) {
    // The object's name and the avatar's gender are the only link from a piece to its part. A
    // piece whose name has no match is skipped without a message, so renaming pieces can cost them
    // their handler.
    for (SceneObject* piece : avatar.pieces) {
        const AvatarPart* part = FindAvatarPart(piece->Name(), gender);
        if (!part || !IsBodyPartLayer(part->info->layer)) continue;
        piece->Attach<KeltavoAR::ObjectPropertyHandler>()->m_LayerType = part->info->layer;
    }
}

Engine::MaterialPtr Material(AvatarMaterial m) { return GetAvatarMaterial(m); }

// Attaches the reveal and returns it, because AddLayerManagement needs the same component.
BeamInAnimation* AddBeamIn(SceneObject& anatomy, int buildIndex, const AvatarObjects& male,
                           const AvatarObjects& female) {
    auto* beamIn = anatomy.Attach<BeamInAnimation>();
    beamIn->m_ARMode = buildIndex == AR_SCENE;
    // The reveal ends just above the taller avatar's head.
    SceneObject* top = male.top;
    // Either marker may be null. The female one is taken when the male one is missing or strictly
    // lower, so equal heights keep the male marker: 1.8 against 1.7 stays male, 1.7 against 1.8
    // switches. With neither present the marker stays null.
    if (female.top && (!top || female.top->GetTransform().Position().y > top->GetTransform().Position().y))
        top = female.top;
    beamIn->m_TopMarker = top;
    // The pivot is looked up through the male avatar alone. Without a male root or a parent above
    // it, m_RotationBehaviour is left as the component set it.
    if (SceneObject* pivot = male.root ? male.root->Parent() : nullptr)
        beamIn->m_RotationBehaviour = pivot->FindComponent<KeltavoAR::TouchRotationBehaviour>();
    beamIn->m_OrganLayerMaterials = AvatarLayerMaterials(Layer::Organ);
    beamIn->m_MuscularLayerMaterials = AvatarLayerMaterials(Layer::Muscular_Superficial);
    beamIn->m_SkeletalLayerMaterials = AvatarLayerMaterials(Layer::Skeletal);
    beamIn->m_SkinLayerMaterials = AvatarLayerMaterials(Layer::Skin);
    // The brain stays solid inside the skull while the organs fade.
    beamIn->m_AlwaysOpaqueMaterials = {Material(AvatarMaterial::Brain)};
    // Pairs are ordered male, then female, here and in AddLayerManagement.
    beamIn->m_OrganParent = {male.organs, female.organs};
    beamIn->m_MuscularParent = {male.muscles, female.muscles};
    return beamIn;
}

void AddLayerManagement(SceneObject& anatomy, BeamInAnimation* beamIn, const AvatarObjects& male,
                        const AvatarObjects& female) {
    auto* layers = anatomy.Attach<LayerManagement>();
    layers->m_LayerAnimations = beamIn;
    // One row per depth, from the surface inwards, each joining the male and female groups of that
    // depth.
    for (Layer depth : {Layer::Muscular_Superficial, Layer::Muscular_Intermediate, Layer::Muscular_Deep})
        layers->m_MuscleGroups.push_back({depth, male.Group(depth), female.Group(depth)});
    layers->m_MuscleParents = {male.muscles, female.muscles};
    layers->m_SkeletalParents = {male.skeleton, female.skeleton};
}

void AddZoomEffects(SceneObject& anatomy) {
    auto* detail = anatomy.Attach<KeltavoAR::ZoomEffectParam>();
    detail->m_ShaderParam = SURFACE_DETAIL_PARAM;
    KeltavoAR::ZoomEffectParam::MaterialGroup tissue;
    tissue.m_Materials = {Material(AvatarMaterial::Muscle), Material(AvatarMaterial::Bone),
                          Material(AvatarMaterial::Joint)};
    tissue.m_MaxValue = TISSUE_MAX_DETAIL;
    KeltavoAR::ZoomEffectParam::MaterialGroup organs;
    organs.m_Materials = AvatarLayerMaterials(Layer::Organ);
    organs.m_MaxValue = ORGAN_MAX_DETAIL;
    // The flags run parallel to the materials, so they are sized only once the list is filled:
    // three tissue materials give three true flags. Looping over pointers lets each local group be
    // moved into the component instead of copied; neither group may be used after this.
    for (auto* group : {&tissue, &organs}) {
        group->m_ChangeMaterial.assign(group->m_Materials.size(), true);
        detail->m_MaterialGroups.push_back(std::move(*group));
    }

    auto* organDetail = anatomy.Attach<KeltavoAR::OrganZoomDetail>();
    for (std::int32_t i = 0; i < ARAPI::BODY_PARTS_COUNT; ++i) {
        const auto organ = static_cast<ARAPI::BodyParts>(i);
        const AvatarMaterial material = AvatarOrganMaterial(organ);
        // Count is the answer for a body part without an organ material. Skipping it here keeps it
        // from reaching the material lookup.
        if (material == AvatarMaterial::Count) continue;
        KeltavoAR::OrganZoomDetail::BodyPartMaterial entry;
        entry.bodyPart = organ;
        entry.materials = {Material(material)};
        entry.minValue = ORGAN_MIN_STRENGTH;
        entry.maxValue = ORGAN_MAX_STRENGTH;
        organDetail->m_BodyPartMaterials.push_back(std::move(entry));
    }
}

// A rounded button with a centred label, anchored at a corner of the canvas.
SceneObject* AddButton(Engine::Scene& scene, SceneObject* parent, const char* name, const char* label,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    SceneObject* o = AddUIObject(scene, name, parent, anchor, anchor, position, size);
    auto* image = o->Attach<Engine::UIImage>();
    image->SetImageName("RoundedRect");
    image->SetColor(KeltavoAR::LayerControls::IDLE_COLOUR);
    SceneObject* text = scene.CreateObject("Label", o);
    // The label is a child stretched over the button, so its centred text follows the button's
    // rectangle.
    Engine::EnsureRect(*text).Stretch();
    AddText(*text, label, 44.0f, Engine::TextAlignment::Center, Engine::Color::White());
    o->Attach<Engine::UIButton>();
    return o;
}

// The organ, muscle and skeleton controls along the bottom left, and the layers
// button above them (laid out for a phone 1080 pixels wide; LayerControls fits them
// to the screen).
void AddLayerControls(Engine::Scene& scene, LayerManagement* layers) {
    namespace N = LayerObjects;
    SceneObject* canvas = scene.CreateObject(N::LayerControls);
    canvas->Attach<Engine::UICanvas>()->SetSortOrder(LAYER_CANVAS_ORDER);
    auto* fit = canvas->Attach<KeltavoAR::LayerControls>();
    fit->m_LayerManagement = layers;
    const glm::vec2 size{220.0f, 96.0f};
    const float gap = 20.0f, margin = 40.0f;
    struct Choice {
        const char* name;
        const char* label;
        void (LayerManagement::*select)();
        Layer layer;
    };
    // Each row holds both the call a press makes and the layer recorded in m_Controls, so the two
    // have to be changed together.
    const Choice choices[] = {
        {N::OrganButton, "Organs", &LayerManagement::SelectOrgan, Layer::Organ},
        {N::MuscleButton, "Muscles", &LayerManagement::SelectMuscular, Layer::Muscular_Superficial},
        {N::SkeletonButton, "Skeleton", &LayerManagement::SelectSkeletal, Layer::Skeletal},
    };
    // With a 220 wide button and a gap of 20, the buttons start at x 40, 280 and 520, and the last
    // ends at 740, inside the 1080 wide layout.
    float x = margin;
    for (const Choice& c : choices) {
        const glm::vec2 position{x, margin};
        SceneObject* button = AddButton(scene, canvas, c.name, c.label, {0, 0}, position, size);
        x += size.x + gap;
        // The handler outlives this function, so it copies the member pointer instead of referring
        // to the local row. The Ref is checked on each press, which makes a press do nothing once
        // LayerManagement is gone.
        button->FindComponent<Engine::UIButton>()->OnClick.Subscribe(
            button, [ref = Engine::Ref<LayerManagement>(layers), select = c.select] {
                if (LayerManagement* l = ref.Get()) (l->*select)();
            });
        // The layout position is stored beside the rectangle, so it must be the same one the
        // button was created with.
        fit->m_Controls.push_back({button->FindComponent<Engine::UIRect>(), position, true, c.layer});
    }
    // Sits over the first button, one gap above the row: 40 + 96 + 20 puts its bottom edge at y
    // 156, while the row ends at 136.
    const glm::vec2 corner{margin, margin + size.y + gap};
    SceneObject* layersButton = AddButton(scene, canvas, N::LayersButton, "Layers", {0, 0}, corner, size);
    auto* pressed = layersButton->Attach<KeltavoAR::LayersButton>();
    // This press goes to the button's own LayersButton component, not straight to LayerManagement,
    // with the same check on the reference.
    layersButton->FindComponent<Engine::UIButton>()->OnClick.Subscribe(
        layersButton, [ref = Engine::Ref<KeltavoAR::LayersButton>(pressed)] {
            if (KeltavoAR::LayersButton* b = ref.Get()) b->OnSelect();
        });
    fit->m_Controls.push_back({layersButton->FindComponent<Engine::UIRect>(), corner, false, Layer::Organ});
}

}  // namespace

void AddAnatomyLayers(Engine::Scene& scene, int buildIndex, const AvatarObjects& male, const AvatarObjects& female) {
    // Each avatar is searched with its own gender, since the part lookup depends on it.
    AddBodyPartObjects(male, AvatarGender::Male);
    AddBodyPartObjects(female, AvatarGender::Female);
    SceneObject* anatomy = scene.CreateObject(LayerObjects::Anatomy);
    BeamInAnimation* beamIn = AddBeamIn(*anatomy, buildIndex, male, female);
    AddZoomEffects(*anatomy);
    AddLayerManagement(*anatomy, beamIn, male, female);
    // The lookup finds the component attached by the call just above, so the controls have to come
    // after it.
    if (buildIndex == VIEWER_SCENE) AddLayerControls(scene, anatomy->FindComponent<LayerManagement>());
}

}  // namespace Zephron
