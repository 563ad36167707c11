#include "engine/ui/widgets.h"

#include "engine/core/registry.h"

namespace engine {

PROWL_COMPONENT(Canvas) {
    t.field("sortOrder", &Canvas::sortOrder);
}

PROWL_COMPONENT(RectTransform) {
    t.field("size", &RectTransform::size);
}

PROWL_COMPONENT(Image) {
    t.field("sprite", &Image::sprite)
        .field("colour", &Image::colour)
        .field("fillAmount", &Image::fillAmount);
}

PROWL_COMPONENT(Text) {
    t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("colour", &Text::colour);
}

} // namespace engine
