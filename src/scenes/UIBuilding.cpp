/*
 * Creates scene objects with a UI rectangle and puts configured text components on them, so that a
 * scene builds each element in one call. AddUIObject makes the object and places it; AddText takes
 * such an object by reference and returns the component for later changes.
 */
#include "scenes/UIBuilding.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UIRect.h"

namespace Zephron {

Engine::SceneObject* AddUIObject(Engine::Scene& scene, const char* name, Engine::SceneObject* parent,
                                 glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    Engine::SceneObject* o = scene.CreateObject(name, parent);
    Engine::UIRect& rect = Engine::EnsureRect(*o);
    rect.SetAnchor(anchor);
    rect.SetPivot(pivot);
    rect.SetSize(size);
    rect.SetLocalPosition(position);
    return o;
}

Engine::UIText* AddText(Engine::SceneObject& object, const std::string& text, float fontSize,
                        Engine::TextAlignment alignment, const Engine::Color& colour) {
    auto* t = object.Attach<Engine::UIText>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetAlignment(alignment);
    t->SetColor(colour);
    t->SetHitTestTarget(false);
    return t;
}

}  // namespace Zephron
