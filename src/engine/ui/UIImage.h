#pragma once
#include <string>

#include "engine/ui/UIElement.h"

namespace Engine {

// An image element: a named picture, or a plain filled rectangle when it has no
// picture, tinted by its colour and filling its rectangle.
class UIImage : public UIElement {
public:
    Kind ElementKind() const override { return Kind::Image; }

    const std::string& ImageName() const { return m_ImageName; }
    void SetImageName(std::string name) { m_ImageName = std::move(name); }

private:
    std::string m_ImageName;
};

}  // namespace Engine
