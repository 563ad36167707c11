/*
 * Draws pictures, text and borders for the UI as quads and triangles on an Overlay. Sprites are
 * looked up by name in the TextureLibrary given to setTextures(), and the regular and bold font
 * atlases are defined there when text first needs them. Nothing is emitted for input that would
 * not show, such as empty text or a fully transparent colour.
 */
#include "engine/ui/ui_painter.h"

#include "engine/render/texture_library.h"
#include "engine/ui/image_fill.h"

namespace engine {

namespace {
constexpr const char* kFontTextures[2] = {"ui:font", "ui:font-bold"};
}

void UiPainter::setTextures(TextureLibrary* textures) {
    if (textures != textures_) {
        textures_ = textures;
        // The atlases were defined in the previous library, so the new one needs them defined
        // again.
        fontDefined_[0] = fontDefined_[1] = false;
    }
}

TextureId UiPainter::texture(std::string_view name) {
    return textures_ && !name.empty() ? textures_->get(name) : 0;
}

void UiPainter::picture(Overlay& overlay, const Rect& rect, const Vec4& colour,
                        std::string_view sprite, FillMethod fill, float amount, int origin,
                        bool clockwise) {
    if (rect.empty() || colour.a <= 0.0f) {
        return;
    }
    const TextureId tex = texture(sprite);
    // A full picture needs no cut shape, so one quad does; triangles are built just for a partial
    // fill.
    if (fill == FillMethod::None || amount >= 1.0f) {
        overlay.quad(rect, colour, tex);
        return;
    }
    const auto vertices = filledImage(rect, colour, fill, amount, origin, clockwise);
    overlay.triangles(vertices, tex);
}

TextureId UiPainter::fontTexture(bool bold) {
    if (!textures_) {
        return 0;
    }
    const int i = bold ? 1 : 0;
    if (!fontDefined_[i]) {
        // Set before the font is checked, so the definition is attempted once per library, not at
        // every text.
        fontDefined_[i] = true;
        const Font& font = fonts_.get(bold);
        if (!font.valid()) {
            return 0;
        }
        textures_->define(kFontTextures[i], font.atlas(), TextureOptions{true, false, true});
    }
    return textures_->get(kFontTextures[i]);
}

void UiPainter::text(Overlay& overlay, const Rect& rect, std::string_view text, float pixelSize,
                     const Vec4& colour, TextAnchor alignment, bool bold, bool wrap,
                     float lineSpacing) {
    if (text.empty() || colour.a <= 0.0f || pixelSize <= 0.0f) {
        return;
    }
    const Font& font = fonts_.get(bold);
    if (!font.valid()) {
        return;
    }
    const TextureId atlas = fontTexture(bold);
    const TextLayout layout = layoutText(font, text, pixelSize, rect, alignment, wrap, lineSpacing);
    for (const GlyphQuad& g : layout.quads) {
        overlay.quad(g.rect, colour, atlas, g.uv);
    }
}

void UiPainter::frame(Overlay& overlay, const Rect& r, const Vec2& t, const Vec4& colour) {
    if (t.x <= 0.0f && t.y <= 0.0f) {
        return;
    }
    // The border lies outside r. Top and bottom include the corners and the sides do not, so a
    // translucent colour is not blended twice there: r at (10, 10), 100 wide, with t 2 has its top
    // strip at (8, 8), 104 wide.
    overlay.quad({r.x - t.x, r.y - t.y, r.width + 2.0f * t.x, t.y}, colour);      // top
    overlay.quad({r.x - t.x, r.y + r.height, r.width + 2.0f * t.x, t.y}, colour); // bottom
    overlay.quad({r.x - t.x, r.y, t.x, r.height}, colour);                        // left
    overlay.quad({r.x + r.width, r.y, t.x, r.height}, colour);                    // right
}

} // namespace engine
