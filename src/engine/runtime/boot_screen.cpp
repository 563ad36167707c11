/*
 * Builds and presents a complete loading picture each time show is called. show takes the
 * framebuffer size, has paintBackdrop lay down sky and ridges, places the emblem, title and bar
 * from layout, then renders and presents. All coordinates are framebuffer pixels with y growing
 * downwards. Nothing carries over between calls except frame_, which is cleared and refilled.
 */
#include "engine/runtime/boot_screen.h"

#include "engine/render/window.h"
#include "engine/ui/ui_painter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {

// Ridge lines as heights (fractions of the screen height above the bottom) at evenly spaced
// points across the screen: a far range and a nearer, darker one.
constexpr std::array kFarRidge{0.30f, 0.36f, 0.47f, 0.39f, 0.44f, 0.55f, 0.42f,
                               0.35f, 0.41f, 0.50f, 0.38f, 0.33f, 0.37f};
constexpr std::array kNearRidge{0.18f, 0.24f, 0.20f, 0.29f, 0.23f, 0.17f, 0.22f,
                                0.31f, 0.26f, 0.19f, 0.25f, 0.21f, 0.16f};
// Each colour channel lies between kPeaks and kSkyBottom, so this range looks more distant than
// the near one.
constexpr Vec4 kFarPeaks{0.13f, 0.18f, 0.26f, 1.0f};

// Fills the area below a ridge line down to the bottom edge, with two triangles per gap between
// points. Thirteen heights give 12 gaps and 72 vertices; N must be at least 2 because the width is
// divided by N - 1.
template <std::size_t N>
void paintRidge(std::vector<OverlayVertex>& out, const std::array<float, N>& heights,
                const Vec2& size, const Vec4& colour) {
    const float step = size.x / static_cast<float>(N - 1);
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const float x0 = step * static_cast<float>(i), x1 = x0 + step;
        // Heights count up from the bottom while y counts down from the top: 0.30 on a 720-pixel
        // screen gives y = 504.
        const float y0 = size.y * (1.0f - heights[i]), y1 = size.y * (1.0f - heights[i + 1]);
        const Vec2 uv{0.0f};
        out.push_back({{x0, y0}, uv, colour});
        out.push_back({{x1, y1}, uv, colour});
        out.push_back({{x0, size.y}, uv, colour});
        out.push_back({{x1, y1}, uv, colour});
        out.push_back({{x1, size.y}, uv, colour});
        out.push_back({{x0, size.y}, uv, colour});
    }
}

} // namespace

// Only references are kept, so the renderer, window and painter must outlive this object.
BootScreen::BootScreen(Renderer& renderer, Window& window, UiPainter& painter)
    : renderer_(renderer), window_(window), painter_(painter) {}

BootScreen::Layout BootScreen::layout(const Vec2& size) {
    // Sizes follow the shorter side, so the emblem and bar keep their proportions on wide and tall
    // screens. At 1280 by 720, unit is 720: the emblem is 158.4 wide at y 187.2, the title starts
    // at 367.2 and the 360-wide bar at 482.4.
    const float unit = std::min(size.x, size.y);
    const float emblem = unit * 0.22f;
    const float centreX = size.x * 0.5f;
    const float emblemTop = size.y * 0.26f;
    Layout l;
    l.emblem = {centreX - emblem * 0.5f, emblemTop, emblem, emblem};
    l.title = {0.0f, emblemTop + emblem + unit * 0.03f, size.x, unit * 0.11f};
    const float barWidth = unit * 0.5f;
    l.bar = {centreX - barWidth * 0.5f, l.title.y + l.title.height + unit * 0.05f, barWidth,
             std::max(3.0f, unit * 0.008f)};
    return l;
}

// Added from back to front: sky, far ridge, near ridge. The sky's gradient comes from blending the
// vertex colours between the top and bottom edges.
void BootScreen::paintBackdrop(Overlay& overlay, const Vec2& size) const {
    std::vector<OverlayVertex> v;
    const Vec2 uv{0.0f};
    v.push_back({{0.0f, 0.0f}, uv, kSkyTop});
    v.push_back({{size.x, 0.0f}, uv, kSkyTop});
    v.push_back({{0.0f, size.y}, uv, kSkyBottom});
    v.push_back({{size.x, 0.0f}, uv, kSkyTop});
    v.push_back({{size.x, size.y}, uv, kSkyBottom});
    v.push_back({{0.0f, size.y}, uv, kSkyBottom});
    paintRidge(v, kFarRidge, size, kFarPeaks);
    paintRidge(v, kNearRidge, size, kPeaks);
    overlay.triangles(v);
}

bool BootScreen::show(float progress) {
    if (window_.minimised()) {
        return false;
    }
    const glm::ivec2 pixels = window_.drawableSize();
    const Vec2 size{static_cast<float>(pixels.x), static_cast<float>(pixels.y)};
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return false;
    }
    frame_.clear();
    Overlay& overlay = frame_.overlay;
    overlay.setSize(size);
    paintBackdrop(overlay, size);

    const Layout l = layout(size);
    painter_.picture(overlay, l.emblem, kEmblem, "icon:paw");
    painter_.text(overlay, l.title, kTitle, l.title.height, kEmblem, TextAnchor::MiddleCenter, true,
                  false);
    overlay.quad(l.bar, kBarTrack);
    Rect filled = l.bar;
    // Only the width shrinks, so the bar fills from the left: 0.25 of a 360-pixel track is 90. At
    // zero no fill is drawn.
    filled.width *= std::clamp(progress, 0.0f, 1.0f);
    if (filled.width > 0.0f) {
        overlay.quad(filled, kBarFill);
    }
    renderer_.render(frame_);
    renderer_.present();
    // These two calls come after present, so the picture is handed over before their work starts.
    painter_.prepareFaces();
    renderer_.warmShaders();
    return true;
}

} // namespace engine
