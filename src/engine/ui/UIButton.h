#pragma once
#include "engine/app/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Engine {

class UIElement;

// A button: a tap or click on its object's UI elements (or its children's) raises
// OnClick while it is interactive. A press counts when a finger goes down and comes
// up over the same button (the topmost element under the finger belongs to it both
// times); a cancelled touch never clicks.
class UIButton : public Component {
public:
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    // Interactive, enabled and on an active object.
    bool CanClick() const;

    // Raises OnClick when the button can be clicked; returns whether it did.
    bool Click();

    Event<> OnClick;

private:
    bool m_Interactable = true;
};

}  // namespace Engine
