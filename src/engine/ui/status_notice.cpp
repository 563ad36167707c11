/*
 * Draws a one-line notice as a translucent band with text on it, both sized from the screen
 * height.
 */
#include "engine/ui/status_notice.h"

#include "engine/render/overlay.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/widgets.h"

#include <algorithm>

namespace engine {

namespace {

const Vec4 kBand{0.05f, 0.06f, 0.08f, 0.7f};
const Vec4 kText{1.0f, 0.86f, 0.55f, 1.0f};
// An average glyph's advance against the text size, to size the band without laying out twice.
constexpr float kAdvance = 0.5f;

} // namespace

void drawStatusNotice(Overlay& overlay, UiPainter& painter, const Vec2& screen,
                      std::string_view text) {
    if (text.empty() || screen.x <= 0.0f || screen.y <= 0.0f) {
        return;
    }
    // A screen 720 high gives 17.28; the limits keep the text readable on small screens and modest
    // on large ones.
    const float size = std::clamp(screen.y * 0.024f, 11.0f, 26.0f);
    const float margin = size * 0.6f;
    const float pad = size * 0.4f;
    // The estimate counts bytes, so multi-byte characters widen the band: 20 bytes at size 20 give
    // 200 plus 16 of padding. The cap leaves a margin at both sides.
    const float width = std::min(screen.x - 2.0f * margin,
                                 static_cast<float>(text.size()) * size * kAdvance + 2.0f * pad);
    const float height = size * 1.5f;
    const Rect band{margin, screen.y - margin - height, width, height};
    overlay.quad(band, kBand);
    const Rect inside{band.x + pad, band.y, band.width - 2.0f * pad, band.height};
    painter.text(overlay, inside, text, size, kText, TextAnchor::MiddleLeft, false, false);
}

} // namespace engine
