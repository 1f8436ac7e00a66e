/*
 * IsShown includes the rectangle test, so callers can then use Rect() unchecked.
 */
#include "engine/ui/UIElement.h"

namespace Engine {

bool UIElement::IsShown() const {
    return IsLive() && !Owner().IsBeingDestroyed() && Rect() != nullptr;
}

}  // namespace Engine
