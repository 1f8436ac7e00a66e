#include "engine/ui/UIElement.h"

namespace Engine {

bool UIElement::IsShown() const {
    return IsActiveAndEnabled() && !Owner().IsBeingDestroyed() && Rect() != nullptr;
}

}  // namespace Engine
