/*
 * Drives the avatar's reveal and its layer transitions by writing shader floats, opaque or
 * transparent switches and active flags over successive frames. The intro is one routine that
 * starts a sweep per layer, staggers them and then fades muscles, skeleton and organs, moving
 * m_IntroStage forward as it goes. The organ, muscle and skeleton toggles reuse the same fade
 * routine; they first settle an unfinished intro and stop the running routines, since two routines
 * writing one parameter would fight over it. Sweeps and fades start from the value the first
 * material holds, so an interrupted transition continues from where it stood.
 */
#include "anatomy/BeamInAnimation.h"

#include <algorithm>

#include "anatomy/MaterialSwitches.h"
#include "anatomy/OrganZoomDetail.h"
#include "bridge/ARAPI.h"
#include "bridge/ReducedMotion.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "input/GestureManager.h"
#include "input/TouchRotationBehaviour.h"

namespace KeltavoAR {

using Engine::MaterialPtr;
using Materials = std::vector<MaterialPtr>;

namespace {

bool Contains(const Materials& list, const MaterialPtr& material) {
    return std::find(list.begin(), list.end(), material) != list.end();
}

}  // namespace

void BeamInAnimation::ParentObject::SetActive(bool active) const {
    if (Engine::SceneObject* m = male.Get()) m->SetActive(active);
    if (Engine::SceneObject* f = female.Get()) f->SetActive(active);
}

void BeamInAnimation::OnStart() {
    m_OrganScaleValues.clear();
    // Recorded before any blend runs, because OrganScaleBlend takes the scales down to zero and
    // needs these values to bring them back. A null material still gets an entry, which keeps the
    // indexes equal to those of m_OrganLayerMaterials.
    for (const MaterialPtr& material : m_OrganLayerMaterials)
        m_OrganScaleValues.push_back(material ? material->GetFloat(m_ScaleParam) : 1.0f);
    m_Subscriptions += ARAPI::OnSetReducedMotionEvent.SubscribeScoped(this, &BeamInAnimation::OnSetReducedMotionEvent);
    if (!m_ARMode) {
        m_IntroStage = STAGE_REVEAL;
        StartAnimation();
        // StartAnimation still has to run first: its ResetParams restores the organ scales and
        // switches the skin to transparent, neither of which ShowIntroEnd does.
        if (ReducedMotion::On()) ShowIntroEnd();
    }
}

void BeamInAnimation::OnDestroyed() {
    m_Subscriptions.Clear();
    // The materials are shared, so values left in the middle of a fade would outlast this
    // component.
    ResetParams();
}

void BeamInAnimation::OnSetReducedMotionEvent(bool on) {
    if (on && !m_ARMode && !m_IntroFinished) ShowIntroEnd();
}

float BeamInAnimation::FadeLength() const { return ReducedMotion::FadeSeconds(m_FadeLength); }
float BeamInAnimation::AnimLength() const { return ReducedMotion::FadeSeconds(m_AnimLength); }

void BeamInAnimation::SwitchForFade(const Materials& materials, bool show, int transparentLayer) const {
    for (const MaterialPtr& material : materials) {
        if (!material) continue;
        // An always opaque material keeps the opaque switch even when its layer fades out, though
        // the fade still writes its texture state.
        if (show || Contains(m_AlwaysOpaqueMaterials, material))
            MaterialSwitches::ApplyOpaque(*material);
        else
            MaterialSwitches::ApplyTransparent(*material, transparentLayer);
    }
}

void BeamInAnimation::ShowIntroEnd() {
    // Must come first, or a sweep or fade still in progress would write over the end values set
    // below.
    StopAllRoutines();
    m_IntroStage = STAGE_DONE;
    m_OrganShow = true;
    m_SkeletalShow = m_MuscularShow = false;
    RevealAt(TopHeight());
    // Where the intro's fades end: the muscles hidden, the skeleton a ghost, the organs at half.
    const auto fadedTo = [this](const Materials& materials, int queue, float value) {
        SwitchForFade(materials, false, queue);
        for (const MaterialPtr& material : materials)
            if (material) material->SetFloat(m_TextureStateParam, value);
    };
    // These values mirror the fades at the end of ShowAllLayersCR; a change to the amounts there
    // has to be made here too.
    fadedTo(m_MuscularLayerMaterials, m_MuscularLayer, 0.1f);
    m_MuscularParent.SetActive(false);
    fadedTo(m_SkeletalLayerMaterials, m_SkeletalLayer, 0.1f);
    fadedTo(m_OrganLayerMaterials, m_OrganLayer, 0.5f);
    if (TouchRotationBehaviour* rotation = m_RotationBehaviour.Get()) {
        rotation->StopMotion();
        rotation->ResetRotation(0.0f);
    }
    StartOrganZoomFade();
    ReleaseCamera();
    m_IntroFinished = true;
}

float BeamInAnimation::TopHeight() const {
    // A scene without its marker reveals up to the avatar's origin height.
    const Engine::SceneObject* top = m_TopMarker.Get();
    return top ? top->GetTransform().Position().y : 0.0f;
}

void BeamInAnimation::StartOrganZoomFade() {
    if (OrganZoomDetail* detail = OrganZoomDetail::Instance()) detail->StartZoomFade();
}

void BeamInAnimation::StopOrganZoomFade() {
    if (OrganZoomDetail* detail = OrganZoomDetail::Instance()) detail->StopZoomFade();
}

void BeamInAnimation::ReleaseCamera() {
    if (GestureManager* gestures = GestureManager::Instance()) gestures->SetLockCamera(false);
}

void BeamInAnimation::StartAnimation() {
    StopAllRoutines();
    ResetParams();
    if (TouchRotationBehaviour* rotation = m_RotationBehaviour.Get()) rotation->SetIntroRotate(true);
    StartRoutine(ShowAllLayersCR());
}

void BeamInAnimation::ResetParams() {
    m_OrganShow = m_SkeletalShow = m_MuscularShow = false;
    // Before OnStart the list of scales is empty; the shorter length keeps the index valid in both
    // lists, and such a reset leaves the scales alone.
    const std::size_t recorded = std::min(m_OrganScaleValues.size(), m_OrganLayerMaterials.size());
    for (std::size_t i = 0; i < recorded; ++i)
        if (m_OrganLayerMaterials[i]) m_OrganLayerMaterials[i]->SetFloat(m_ScaleParam, m_OrganScaleValues[i]);
    const auto start = [this](const Materials& list, int queue) {
        for (const MaterialPtr& material : list) {
            if (!material) continue;
            material->SetFloat(m_ZoomHeightParam, START_HEIGHT);
            material->SetFloat(m_TextureStateParam, 1.0f);
            MaterialSwitches::ApplyTransparent(*material, queue);
        }
    };
    start(m_OrganLayerMaterials, m_OrganLayer);
    start(m_MuscularLayerMaterials, m_MuscularLayer);
    start(m_SkeletalLayerMaterials, m_SkeletalLayer);
    // The skin takes part in reveals but in none of the fades, so its texture state needs no
    // reset.
    for (const MaterialPtr& material : m_SkinLayerMaterials) {
        if (!material) continue;
        material->SetFloat(m_ZoomHeightParam, START_HEIGHT);
        MaterialSwitches::ApplyTransparent(*material, material->RenderQueue());  // its queue stays
    }
}

void BeamInAnimation::RevealAt(float height) {
    for (const Materials* list :
         {&m_OrganLayerMaterials, &m_MuscularLayerMaterials, &m_SkeletalLayerMaterials, &m_SkinLayerMaterials})
        for (const MaterialPtr& material : *list) {
            if (!material) continue;
            // Front and limit at the same height is the state in which a finished ZoomAnimationCR
            // leaves a layer.
            material->SetFloat(m_ZoomMaxHeightParam, height);
            material->SetFloat(m_ZoomHeightParam, height);
        }
}

void BeamInAnimation::UpdateTopMarkerPosition() { RevealAt(TopHeight()); }

void BeamInAnimation::EndIntroAndFades() {
    if (!m_IntroFinished) HandleIntroSkip();
    // A stopped fade does not reach its last line, so a parent it was going to deactivate stays
    // active.
    StopAllRoutines();
}

void BeamInAnimation::ToggleSkinLayer() { StartRoutine(ZoomAnimationCR(&m_SkinLayerMaterials)); }

void BeamInAnimation::ShowAllLayers() {
    StopAllRoutines();
    StartRoutine(ShowAllLayersCR());
}

void BeamInAnimation::ToggleOrganLayer() {
    // The intro sets this flag as it begins, so choosing the organs during it changes nothing:
    // outside AR mode the intro ends on that layer anyway.
    if (m_OrganShow) return;
    if (!m_IntroFinished) HandleIntroSkip();
    StopAllRoutines();
    StartRoutine(OrganCR());
}

void BeamInAnimation::ToggleMuscularLayer() {
    if (m_MuscularShow) return;
    // Stopping the sweeps alone would leave layers revealed halfway, and the fades that follow
    // change only the texture state; the skip therefore raises the heights first.
    if (!m_IntroFinished) HandleIntroSkip();
    StopAllRoutines();
    StartRoutine(MuscularCR());
}

void BeamInAnimation::ToggleSkeletalLayer() {
    if (m_SkeletalShow) return;
    if (!m_IntroFinished) HandleIntroSkip();
    StopAllRoutines();
    StartRoutine(SkeletalCR());
}

void BeamInAnimation::HandleIntroSkip() {
    // What is left to do depends on the stage: during the reveal (0) the heights are completed,
    // after it (1) only the AR flags are added, and during the fades (2) just the zoom effect, the
    // camera and the finished flag remain. The stage itself is not advanced, which is why callers
    // test m_IntroFinished instead.
    if (m_IntroStage < STAGE_DONE) {
        StartOrganZoomFade();
        ReleaseCamera();
        m_IntroFinished = true;
        if (m_IntroStage <= STAGE_REVEAL_DONE) {
            if (m_ARMode) m_OrganShow = m_SkeletalShow = m_MuscularShow = true;
            if (m_IntroStage <= STAGE_REVEAL) {
                // Every layer fully revealed at once: organs, skeleton, muscles, skin.
                const float top = TopHeight();
                for (const Materials* list : {&m_OrganLayerMaterials, &m_SkeletalLayerMaterials,
                                              &m_MuscularLayerMaterials, &m_SkinLayerMaterials})
                    for (const MaterialPtr& material : *list) {
                        if (!material) continue;
                        material->SetFloat(m_ZoomHeightParam, top);
                        material->SetFloat(m_ZoomMaxHeightParam, top);
                    }
            }
        }
    }
    m_IntroFinished = true;
}

// The list is read through the pointer on every frame, so it must outlive the routine; callers
// pass member vectors, never temporaries.
Engine::Routine BeamInAnimation::ZoomAnimationCR(const Materials* materials) {
    co_await m_FrameDelay;
    if (materials->empty()) co_return;
    // The first material speaks for the whole list: the others are set to its height, so the layer
    // moves as one front.
    const float start = materials->front() ? materials->front()->GetFloat(m_ZoomHeightParam) : START_HEIGHT;
    const float end = TopHeight();
    for (const MaterialPtr& material : *materials) {
        if (!material) continue;
        material->SetFloat(m_ZoomHeightParam, start);
        material->SetFloat(m_ZoomMaxHeightParam, end);
    }
    float t = 0.0f;
    do {
        // At the default 4 s a frame of 0.02 s adds 0.005, about 200 frames in all. The length is
        // read on each frame, so a change of reduced motion takes effect during a sweep. Saturate
        // makes the last frame land on the end height when t overshoots 1.
        t += Engine::Time::FrameStep() / AnimLength();
        const float height = Engine::Math::Mix(start, end, Engine::Math::Saturate(t));
        for (const MaterialPtr& material : *materials)
            if (material) material->SetFloat(m_ZoomHeightParam, height);
        co_await m_FrameDelay;
    } while (t < 1.0f);
}

Engine::Routine BeamInAnimation::FadeAnimationCR(const Materials* materials, bool show, int transparentLayer,
                                                 float fadeAmount, const ParentObject* parentObject) {
    SwitchForFade(*materials, show, transparentLayer);
    // The parent is activated before fading in but deactivated only after fading out, since
    // otherwise the fade would not be seen.
    if (show && parentObject) parentObject->SetActive(true);
    co_await m_FrameDelay;
    if (materials->empty()) co_return;
    const float start = materials->front() ? materials->front()->GetFloat(m_TextureStateParam) : 1.0f;
    // fadeAmount counts only when hiding. From 1.0 towards 0.1 the value halfway is 0.55.
    const float end = show ? 1.0f : fadeAmount;
    float t = 0.0f;
    do {
        t += Engine::Time::FrameStep() / FadeLength();
        const float value = Engine::Math::Mix(start, end, Engine::Math::Saturate(t));
        for (const MaterialPtr& material : *materials)
            if (material) material->SetFloat(m_TextureStateParam, value);
        co_await m_FrameDelay;
    } while (t < 1.0f);
    if (!show && parentObject) parentObject->SetActive(false);
}

Engine::Routine BeamInAnimation::OrganScaleBlend(bool show) {
    std::vector<float> current;
    current.reserve(m_OrganLayerMaterials.size());
    // Unlike the fades, each material starts from its own scale. The material list must not grow
    // while this runs, because current is indexed by it.
    for (const MaterialPtr& material : m_OrganLayerMaterials)
        current.push_back(material ? material->GetFloat(m_ScaleParam) : 0.0f);
    float t = 0.0f;
    do {
        t += Engine::Time::FrameStep() / (FadeLength() * 0.5f);
        for (std::size_t i = 0; i < m_OrganLayerMaterials.size(); ++i) {
            const MaterialPtr& material = m_OrganLayerMaterials[i];
            if (!material) continue;
            // A recorded scale of 0.8 goes to 0 when hiding and back from 0 to 0.8 when showing,
            // passing 0.4 halfway.
            const float target = show ? (i < m_OrganScaleValues.size() ? m_OrganScaleValues[i] : 1.0f) : 0.0f;
            material->SetFloat(m_ScaleParam, Engine::Math::Mix(current[i], target, Engine::Math::Saturate(t)));
        }
        co_await m_FrameDelay;
    } while (t < 1.0f);
}

Engine::Routine BeamInAnimation::ShowAllLayersCR() {
    // With the default 4 s this is 1.6 s, so the sweeps overlap: organs start at 0, skeleton at
    // 1.6, muscles at 3.2 and skin at 4.8 s, ending near 8.8 s.
    const float stagger = 0.4f * AnimLength();
    StopOrganZoomFade();
    m_OrganShow = true;
    m_SkeletalShow = false;
    m_MuscularShow = false;
    StartRoutine(ZoomAnimationCR(&m_OrganLayerMaterials));
    co_await Engine::Seconds{stagger};
    StartRoutine(ZoomAnimationCR(&m_SkeletalLayerMaterials));
    co_await Engine::Seconds{stagger};
    StartRoutine(ZoomAnimationCR(&m_MuscularLayerMaterials));
    co_await Engine::Seconds{stagger};
    // The skin starts last and its sweep is as long as the others, so waiting for it alone means
    // that the whole reveal is done.
    co_await ZoomAnimationCR(&m_SkinLayerMaterials);

    m_IntroStage = STAGE_REVEAL_DONE;
    if (m_ARMode) {
        // In AR every layer stays on show; the intro is not marked finished.
        m_OrganShow = m_SkeletalShow = m_MuscularShow = true;
        co_return;
    }
    co_await Engine::Seconds{stagger};

    m_IntroStage = STAGE_FADE;
    // The muscles fade beside the skeleton, and the organs follow only once the skeleton's fade is
    // over.
    StartRoutine(FadeAnimationCR(&m_MuscularLayerMaterials, false, m_MuscularLayer, 0.1f, &m_MuscularParent));
    co_await FadeAnimationCR(&m_SkeletalLayerMaterials, false, m_SkeletalLayer, 0.1f, nullptr);
    co_await FadeAnimationCR(&m_OrganLayerMaterials, false, m_OrganLayer, 0.5f, nullptr);

    m_IntroStage = STAGE_DONE;
    StartOrganZoomFade();
    ReleaseCamera();
    m_IntroFinished = true;
}

Engine::Routine BeamInAnimation::OrganCR() {
    // The flags change before the fades begin, so choosing the same layer again returns at the
    // toggle's guard instead of restarting them.
    m_OrganShow = true;
    m_SkeletalShow = false;
    m_MuscularShow = false;
    m_OrganParent.SetActive(true);
    StartRoutine(OrganScaleBlend(true));
    // No parent is passed for the skeleton, which stays active as a ghost at 0.1, while the
    // muscles go to 0 and are then deactivated.
    StartRoutine(FadeAnimationCR(&m_SkeletalLayerMaterials, false, m_SkeletalLayer, 0.1f, nullptr));
    StartRoutine(FadeAnimationCR(&m_MuscularLayerMaterials, false, m_MuscularLayer, 0.0f, &m_MuscularParent));
    co_await m_FrameDelay;
}

Engine::Routine BeamInAnimation::MuscularCR() {
    m_OrganShow = false;
    m_SkeletalShow = false;
    m_MuscularShow = true;
    StartRoutine(FadeAnimationCR(&m_OrganLayerMaterials, false, m_OrganLayer, 0.5f, &m_OrganParent));
    // Hiding with an amount of 1.0 keeps the skeleton at full strength but gives it the
    // transparent switch, apart from its always opaque materials.
    StartRoutine(FadeAnimationCR(&m_SkeletalLayerMaterials, false, m_SkeletalLayer, 1.0f, nullptr));
    co_await FadeAnimationCR(&m_MuscularLayerMaterials, true, m_MuscularLayer, 1.0f, &m_MuscularParent);
}

Engine::Routine BeamInAnimation::SkeletalCR() {
    m_OrganShow = false;
    m_SkeletalShow = true;
    m_MuscularShow = false;
    StartRoutine(FadeAnimationCR(&m_OrganLayerMaterials, false, m_OrganLayer, 0.0f, &m_OrganParent));
    // The organs shrink to nothing in half the fade's time; OrganCR blends them back to the
    // recorded scales.
    StartRoutine(OrganScaleBlend(false));
    StartRoutine(FadeAnimationCR(&m_MuscularLayerMaterials, false, m_MuscularLayer, 0.0f, &m_MuscularParent));
    co_await FadeAnimationCR(&m_SkeletalLayerMaterials, true, m_SkeletalLayer, 1.0f, nullptr);
}

}  // namespace KeltavoAR
