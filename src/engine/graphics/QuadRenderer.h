#pragma once
#include <glm/glm.hpp>

#include "engine/graphics/Renderer.h"
#include "engine/math/Color.h"

namespace Engine {

// A flat coloured rectangle in the object's x-y plane, facing -z, drawn see-through
// in the transparent queue (no lighting). Its colour's alpha is its opacity.
class QuadRenderer : public Renderer {
public:
    QuadRenderer() = default;
    explicit QuadRenderer(const Color& color, const glm::vec2& size = glm::vec2(1.0f)) : m_Color(color), m_Size(size) {}

    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    // Full width and height in local units, centred on the pivot.
    const glm::vec2& Size() const { return m_Size; }
    void SetSize(const glm::vec2& size) { m_Size = size; }
    int SortingQueue() const { return m_Queue; }
    void SetSortingQueue(int queue) { m_Queue = queue; }

    Bounds LocalBounds() const override { return Bounds(glm::vec3(0.0f), glm::vec3(m_Size, 0.0f)); }

private:
    Color m_Color = Color::White();
    glm::vec2 m_Size{1.0f};
    int m_Queue = RenderQueues::Transparent;
};

}  // namespace Engine
