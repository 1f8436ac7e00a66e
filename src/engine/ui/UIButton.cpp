/*
 * Click tests CanClick at the moment of the call, so a refusal raises nothing.
 */
#include "engine/ui/UIButton.h"

namespace Engine {

bool UIButton::CanClick() const {
    return m_Interactable && IsLive() && !Owner().IsBeingDestroyed();
}

bool UIButton::Click() {
    if (!CanClick()) return false;
    OnClick.Raise();
    return true;
}

}  // namespace Engine
