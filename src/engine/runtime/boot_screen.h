#pragma once

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class UiPainter;
class Window;

// What the window shows from the moment it opens until the first scene has drawn: the game's
// paw and name over a night sky above the peaks, and a bar that fills as the scene loads. It
// needs nothing but the renderer and the UI's painter, so its first frame goes up before any
// content is read and the player sees the game answer at once.
class BootScreen {
public:
    static constexpr Vec4 kSkyTop{0.06f, 0.09f, 0.14f, 1.0f};
    static constexpr Vec4 kSkyBottom{0.17f, 0.24f, 0.33f, 1.0f};
    static constexpr Vec4 kPeaks{0.10f, 0.14f, 0.20f, 1.0f};
    static constexpr Vec4 kEmblem{0.92f, 0.94f, 0.97f, 1.0f};
    static constexpr Vec4 kBarTrack{1.0f, 1.0f, 1.0f, 0.16f};
    static constexpr Vec4 kBarFill{0.95f, 0.78f, 0.36f, 1.0f};
    static constexpr const char* kTitle = "PROWL";

    BootScreen(Renderer& renderer, Window& window, UiPainter& painter);

    // Draws and shows one frame with the bar at `progress` (clamped to 0..1); false when
    // nothing could show (a minimised window).
    bool show(float progress);

    // Where things sit on a screen of `size` pixels, for drawing and for tests that look.
    struct Layout {
        Rect emblem;
        Rect title;
        Rect bar;
    };
    static Layout layout(const Vec2& size);

private:
    void paintBackdrop(Overlay& overlay, const Vec2& size) const;

    Renderer& renderer_;
    Window& window_;
    UiPainter& painter_;
    Frame frame_;
};

} // namespace engine
