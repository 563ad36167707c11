#pragma once

#include "engine/render/overlay.h"
#include "engine/ui/font.h"
#include "engine/ui/widgets.h"

#include <string_view>

namespace engine {

class TextureLibrary;

// Turns UI shapes (pictures, fills, text, frames) into overlay triangles; shared by the canvas
// pass and immediate-mode drawing. Textures come from the render system's library by name, the
// font atlases are added to it on first use. Without a library everything draws untextured.
class UiPainter {
public:
    void setTextures(TextureLibrary* textures);
    FontSet& fonts() { return fonts_; }

    TextureId texture(std::string_view name);
    void picture(Overlay& overlay, const Rect& rect, const Vec4& colour, std::string_view sprite,
                 FillMethod fill = FillMethod::None, float amount = 1.0f, int origin = 0,
                 bool clockwise = true);
    void text(Overlay& overlay, const Rect& rect, std::string_view text, float pixelSize,
              const Vec4& colour, TextAnchor alignment, bool bold, bool wrap,
              float lineSpacing = 1.0f);
    // Adds both faces' atlases to the library now rather than on first use: the loading screen
    // does it while its frame is rasterised, so the first screen of text does not wait for it.
    void prepareFaces() {
        fontTexture(false);
        fontTexture(true);
    }
    // A frame of the given thickness just outside `rect`.
    void frame(Overlay& overlay, const Rect& rect, const Vec2& thickness, const Vec4& colour);

private:
    TextureId fontTexture(bool bold);

    TextureLibrary* textures_ = nullptr;
    FontSet fonts_;
    bool fontDefined_[2] = {false, false};
};

} // namespace engine
