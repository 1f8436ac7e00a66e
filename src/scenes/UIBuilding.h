#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIText.h"

namespace Zephron {

// A UI object under parent with a rectangle anchored at one point of its parent.
Engine::SceneObject* AddUIObject(Engine::Scene& scene, const char* name, Engine::SceneObject* parent,
                                 glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);

// A text read-out on the object; it does not keep touches from the 3D view.
Engine::UIText* AddText(Engine::SceneObject& object, const std::string& text, float fontSize,
                        Engine::TextAlignment alignment, const Engine::Color& colour);

}  // namespace Zephron
