/*
 * Paints the materials of the renderer found on its object when a free-text message arrives from
 * the host. OnStart looks the renderer up before it subscribes, and OnDestroyed ends the
 * subscription.
 */
#include "app/HeartColour.h"

#include "bridge/ARAPI.h"

namespace KeltavoAR {

void HeartColour::OnStart() {
    m_HeartRenderer = Engine::Ref<Engine::Renderer>(FindComponent<Engine::Renderer>());
    m_Subscriptions += ARAPI::OnNativeMessageEvent.SubscribeScoped(this, &HeartColour::NativeTestMessage);
}

void HeartColour::OnDestroyed() { m_Subscriptions.Clear(); }

void HeartColour::NativeTestMessage(const std::string& message) {
    Engine::Color colour(0.5f, 0.5f, 0.5f, 1.0f);
    if (message == "RED") colour = Engine::Color(1, 0, 0, 1);
    else if (message == "GREEN") colour = Engine::Color(0, 1, 0, 1);
    else if (message == "BLUE") colour = Engine::Color(0, 0, 1, 1);
    SwitchColour(colour);
}

void HeartColour::SwitchColour(const Engine::Color& colour) {
    Engine::Renderer* renderer = m_HeartRenderer.Get();
    // Without a renderer the message has no effect; empty material slots are skipped below.
    if (!renderer) return;
    for (const Engine::MaterialPtr& material : renderer->GetMaterials())
        if (material) material->SetMainColor(colour);
}

}  // namespace KeltavoAR
