/*
 * Takes the host's layer choice, remembers it for later requests and hands it to the layer
 * animations; for a muscle depth it also switches the muscle groups. At start it gathers the
 * property handlers below the muscle and skeletal roots, and a short tap then calls ToggleCollider
 * on all of them. The Select methods go through ARAPI::HandleNativeCall instead of setting the
 * layer themselves.
 */
#include "anatomy/LayerManagement.h"

#include "anatomy/BeamInAnimation.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "engine/app/Log.h"
#include "engine/touch/GestureRecogniser.h"

namespace KeltavoAR {

using Layer = ARAPI::LayerType;

void LayerManagement::MuscularGroup::SetActive(bool active) const {
    if (Engine::SceneObject* male = m_MaleMuscle.Get()) male->SetActive(active);
    if (Engine::SceneObject* female = m_FemaleMuscle.Get()) female->SetActive(active);
}

void LayerManagement::OnStart() {
    m_Subscriptions += ARAPI::OnLayerSelectEvent.SubscribeScoped(this, &LayerManagement::OnLayerSelectEvent);
    m_Subscriptions +=
        ARAPI::OnRequestSelectedLayerEvent.SubscribeScoped(this, &LayerManagement::OnRequestSelectedLayerEvent);
    // Each depth must be there once; a repeated one keeps its first group.
    for (const MuscularGroup& group : m_MuscleGroups) m_MuscleLayerDictionary.emplace(group.layerType, group);
    const auto collect = [](const std::vector<Engine::Ref<Engine::SceneObject>>& roots,
                            std::vector<ObjectPropertyHandler*>& into) {
        for (const auto& root : roots)
            if (Engine::SceneObject* r = root.Get())
                for (ObjectPropertyHandler* handler : r->FindComponentsBelow<ObjectPropertyHandler>(true))
                    into.push_back(handler);
    };
    // Gathered once as bare pointers: handlers added below the roots later are not included, and
    // those found must live as long as taps are handled.
    collect(m_MuscleParents, m_MuscleObjects);
    collect(m_SkeletalParents, m_SkeletalObjects);
    for (ObjectPropertyHandler* handler : m_MuscleObjects) handler->Init();
    for (ObjectPropertyHandler* handler : m_SkeletalObjects) handler->Init();
    // Subscribed last, so that no tap reaches a handler before its Init.
    m_Subscriptions +=
        Engine::GestureRecogniser::Instance().ShortTapped.SubscribeScoped(this, &LayerManagement::OnTapCallBack);
}

void LayerManagement::OnDestroyed() { m_Subscriptions.Clear(); }

void LayerManagement::OnLayerSelectEvent(Layer layerType) {
    const Layer previous = m_SelectedLayer;
    // Set before the animations are called, so the new layer is already in place while they run;
    // the rejected cases below put the previous one back.
    m_SelectedLayer = layerType;
    BeamInAnimation* animations = m_LayerAnimations.Get();
    switch (layerType) {
        case Layer::Organ:
            if (animations) animations->ToggleOrganLayer();
            return;
        case Layer::Skeletal:
            if (animations) animations->ToggleSkeletalLayer();
            return;
        case Layer::Muscular_Superficial:
        case Layer::Muscular_Intermediate:
        case Layer::Muscular_Deep:
            if (animations) animations->ToggleMuscularLayer();
            // Needed even when the muscles are already on show: ToggleMuscularLayer then returns
            // early, and a change from superficial to deep happens through the groups alone.
            OnSetMuscularLayerEvent(layerType);
            return;
        case Layer::Skin:
            m_SelectedLayer = previous;
            Engine::Log::Error("Skin layer is not selectable");
            return;
    }
    // Reached only by a value outside the cases above, as each of them returns.
    m_SelectedLayer = previous;
    Engine::Log::Error("Unrecognised layer type: " + ARAPI::ToString(layerType));
}

void LayerManagement::OnSetMuscularLayerEvent(Layer layerType) {
    bool superficial = false, intermediate = false, deep = false;
    switch (layerType) {
        // A depth shows its own group and those beneath it: intermediate turns superficial off and
        // leaves intermediate and deep on.
        case Layer::Muscular_Superficial: superficial = intermediate = deep = true; break;
        case Layer::Muscular_Intermediate: intermediate = deep = true; break;
        case Layer::Muscular_Deep: deep = true; break;
        default: return;
    }
    const auto set = [this](Layer layer, bool active) {
        auto it = m_MuscleLayerDictionary.find(layer);
        // A depth without a configured group is passed over.
        if (it != m_MuscleLayerDictionary.end()) it->second.SetActive(active);
    };
    set(Layer::Muscular_Superficial, superficial);
    set(Layer::Muscular_Intermediate, intermediate);
    set(Layer::Muscular_Deep, deep);
}

void LayerManagement::OnRequestSelectedLayerEvent() { ARAPI::SelectedLayerResponse(m_SelectedLayer); }

void LayerManagement::OnTapCallBack(const Engine::TapGesture&) {
    for (ObjectPropertyHandler* handler : m_MuscleObjects) handler->ToggleCollider();
    for (ObjectPropertyHandler* handler : m_SkeletalObjects) handler->ToggleCollider();
}

void LayerManagement::SelectOrgan() { ARAPI::HandleNativeCall(ARAPI::NATIVE_ON_LAYER_SELECT, "0"); }
void LayerManagement::SelectMuscular() { ARAPI::HandleNativeCall(ARAPI::NATIVE_ON_LAYER_SELECT, "2"); }
void LayerManagement::SelectSkeletal() { ARAPI::HandleNativeCall(ARAPI::NATIVE_ON_LAYER_SELECT, "1"); }

}  // namespace KeltavoAR
