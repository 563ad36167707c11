#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace engine {

// A UI layer: everything under it draws only while this is switched on (enabled).
class Canvas : public Component {
public:
    int sortOrder = 0;
};

// Size of a UI element in layout units; its position in the parent is the transform's local
// position.
class RectTransform : public Component {
public:
    Vec2 size{100.0f, 100.0f};
};

// A picture or a plain coloured rectangle. Switching the component off hides the picture but
// not the element's children.
class Image : public Component {
public:
    std::string sprite;
    Vec4 colour{1.0f};
    // Fraction shown of a filled image, 0..1.
    float fillAmount = 1.0f;
};

// A line of UI text.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Vec4 colour{1.0f};
};

} // namespace engine
