#pragma once
#include <string>

#include "engine/ui/UIElement.h"

namespace Engine {

// Where text sits in its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A text element: a string drawn in its rectangle at a font size (pixels).
class UIText : public UIElement {
public:
    Kind ElementKind() const override { return Kind::Text; }

    const std::string& Text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size > 0.0f ? size : 0.0f; }
    TextAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }

private:
    std::string m_Text;
    float m_FontSize = 32.0f;
    TextAlignment m_Alignment = TextAlignment::Center;
};

}  // namespace Engine
