#pragma once
#include <string>
#include <vector>

#include "engine/app/Event.h"
#include "engine/graphics/Material.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace KeltavoAR {

class TouchRotationBehaviour;

// The beam-in of the avatar and the transitions between its organ, skeleton and
// muscle layers. At start a height front sweeps up each layer in turn (organs,
// skeleton, muscles, skin) to the top marker; then the muscles fade out and are
// hidden, the skeleton fades to a ghost and the organs to half strength, leaving
// the organ layer on show. Works on the layers' shared materials through four shader
// parameters, on their render queues and on the layers' scene objects.
class BeamInAnimation : public Engine::Component {
public:
    // The scene objects of one layer, one per avatar.
    struct ParentObject {
        Engine::Ref<Engine::SceneObject> male;
        Engine::Ref<Engine::SceneObject> female;
        // Male first, then female.
        void SetActive(bool active) const;
    };

    // Stages of the intro (m_IntroStage).
    static constexpr int STAGE_REVEAL = 0;
    static constexpr int STAGE_REVEAL_DONE = 1;
    static constexpr int STAGE_FADE = 2;
    static constexpr int STAGE_DONE = 3;
    // Where every reveal sweep starts (world height).
    static constexpr float START_HEIGHT = -2.0f;

    // Scene-configured.
    bool m_ARMode = false;
    std::string m_ZoomHeightParam = "_FadeInHeight";
    std::string m_ZoomMaxHeightParam = "_MaxHeight";
    std::string m_TextureStateParam = "_TextureState";
    std::string m_ScaleParam = "_Scale";
    float m_AnimLength = 4.0f;  // one reveal sweep; the intro's stagger is 0.4 of it
    float m_FadeLength = 1.0f;  // one layer fade; the organ scale blend takes half
    Engine::Ref<Engine::SceneObject> m_TopMarker;
    Engine::Ref<TouchRotationBehaviour> m_RotationBehaviour;
    int m_OrganLayer = 3000;
    int m_SkeletalLayer = 3001;
    int m_MuscularLayer = 3002;
    std::vector<Engine::MaterialPtr> m_OrganLayerMaterials;
    std::vector<Engine::MaterialPtr> m_MuscularLayerMaterials;
    std::vector<Engine::MaterialPtr> m_SkeletalLayerMaterials;
    std::vector<Engine::MaterialPtr> m_SkinLayerMaterials;
    std::vector<Engine::MaterialPtr> m_AlwaysOpaqueMaterials;
    ParentObject m_OrganParent;
    ParentObject m_MuscularParent;

    // Stops everything, puts the materials into their start state, starts the avatar's
    // intro rotation and the intro.
    void StartAnimation();
    void ResetParams();
    void ToggleOrganLayer();
    void ToggleMuscularLayer();
    void ToggleSkeletalLayer();
    // A reveal sweep of the skin, beside whatever runs.
    void ToggleSkinLayer();
    // The intro again, without the start state and the rotation.
    void ShowAllLayers();
    // Every layer fully revealed at the top marker's present height.
    void UpdateTopMarkerPosition();
    // Ends the intro, as a layer choice during it does, and every layer fade in
    // progress: the materials stay where they are (a restored view sets them).
    void EndIntroAndFades();
    // Ends the intro at once in the state it ends in: every layer revealed, the muscles
    // faded out and hidden, the skeleton at 0.1, the organs at 0.5, the avatar facing
    // the camera and still, the organ zoom effect on and the camera released. What a
    // viewer under reduced motion starts with.
    void ShowIntroEnd();

    bool OrganShow() const { return m_OrganShow; }
    bool SkeletalShow() const { return m_SkeletalShow; }
    bool MuscularShow() const { return m_MuscularShow; }
    bool IntroFinished() const { return m_IntroFinished; }
    int IntroStage() const { return m_IntroStage; }
    const std::vector<float>& OrganScaleValues() const { return m_OrganScaleValues; }

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    void HandleIntroSkip();
    void OnSetReducedMotionEvent(bool on);
    // The lengths of a fade and of a reveal sweep, a tenth under reduced motion.
    float FadeLength() const;
    float AnimLength() const;
    // The opaque switch (fading in, or always opaque) or the transparent one.
    void SwitchForFade(const std::vector<Engine::MaterialPtr>& materials, bool show, int transparentLayer) const;
    float TopHeight() const;
    void StartOrganZoomFade();
    void StopOrganZoomFade();
    void ReleaseCamera();
    void RevealAt(float height);

    Engine::Routine ShowAllLayersCR();
    Engine::Routine OrganCR();
    Engine::Routine MuscularCR();
    Engine::Routine SkeletalCR();
    Engine::Routine ZoomAnimationCR(const std::vector<Engine::MaterialPtr>* materials);
    Engine::Routine FadeAnimationCR(const std::vector<Engine::MaterialPtr>* materials, bool show,
                                    int transparentLayer, float fadeAmount, const ParentObject* parentObject);
    Engine::Routine OrganScaleBlend(bool show);

    std::vector<float> m_OrganScaleValues;
    Engine::EndOfFrame m_FrameDelay;
    bool m_OrganShow = false;
    bool m_SkeletalShow = false;
    bool m_MuscularShow = false;
    bool m_IntroFinished = false;
    int m_IntroStage = STAGE_REVEAL;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
