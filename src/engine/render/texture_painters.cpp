#include "engine/render/texture_painters.h"

#include "engine/render/generate/icons.h"

namespace engine {

namespace {

RecipeBook<TexturePainter> withShapes() {
    const auto icon = [](IconShape shape) {
        return [shape] { return makeIcon(shape, 128, Vec4{1.0f}); };
    };
    RecipeBook<TexturePainter> book;
    book.add({
        {"icon:circle", icon(IconShape::Circle)},
        {"icon:rounded", icon(IconShape::RoundedRect)},
        {"icon:star", icon(IconShape::Star)},
    });
    return book;
}

} // namespace

RecipeBook<TexturePainter>& texturePainters() {
    // Seeded here rather than by a registrar, so the shapes are in before anyone asks.
    static RecipeBook<TexturePainter> book = withShapes();
    return book;
}

} // namespace engine
