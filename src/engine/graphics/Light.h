#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Engine {

// A light of the scene. Directional lights shine along their object's forward axis.
// The renderer takes the first active directional light as the key light and the
// second as the fill; without lights it uses a built-in key and fill.
class Light : public Component {
public:
    enum class Kind { Directional };

    Light() = default;
    Light(const Color& color, float intensity) : m_Color(color), m_Intensity(intensity) {}

    Kind GetKind() const { return m_Kind; }
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }

private:
    Kind m_Kind = Kind::Directional;
    Color m_Color = Color::White();
    float m_Intensity = 1.0f;
};

}  // namespace Engine
