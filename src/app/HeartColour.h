#pragma once
#include <string>

#include "engine/app/Event.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Color.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

// Recolours the object it sits on when the host sends a colour word as free text
// ("RED", "GREEN", "BLUE"; anything else gives grey), for checking the bridge on a device.
class HeartColour : public Engine::Component {
public:
    void NativeTestMessage(const std::string& message);
    // Sets the main colour of every material of the renderer (its own copies, so
    // only this object changes).
    void SwitchColour(const Engine::Color& colour);

    Engine::Renderer* HeartRenderer() const { return m_HeartRenderer.Get(); }

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Ref<Engine::Renderer> m_HeartRenderer;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
