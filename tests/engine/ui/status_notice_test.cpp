#include "engine/render/overlay.h"
#include "engine/ui/status_notice.h"
#include "engine/ui/ui_painter.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// The notice keeps to the bottom-left of any screen, clear of the edges, and draws nothing for no
// text; a line too long for the screen keeps its band on screen.
TEST(StatusNotice, StaysSmallInTheBottomLeftCorner) {
    const struct {
        Vec2 screen;
        std::string text;
    } cases[] = {
        {{1280.0f, 720.0f}, "Saving is off: another copy of the game is already running with it"},
        {{640.0f, 360.0f}, "Saving is off: database or disk is full"},
        {{3840.0f, 2160.0f}, "Saving is off: settings.db cannot be used"},
        {{320.0f, 240.0f}, std::string(400, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        engine::Overlay overlay;
        overlay.setSize(c.screen);
        engine::UiPainter painter;
        engine::drawStatusNotice(overlay, painter, c.screen, c.text);
        ASSERT_GE(overlay.vertices().size(), 6u);
        // The band comes first and holds the text.
        Vec2 low = overlay.vertices()[0].position, high = low;
        for (std::size_t i = 0; i < 6; ++i) {
            low = glm::min(low, overlay.vertices()[i].position);
            high = glm::max(high, overlay.vertices()[i].position);
        }
        EXPECT_GT(low.x, 0.0f);
        EXPECT_LT(high.x, c.screen.x);
        EXPECT_LT(high.y, c.screen.y);
        EXPECT_GT(low.y, c.screen.y * 0.85f);
        EXPECT_LT(high.y - low.y, 0.1f * c.screen.y + 10.0f);
    }
    engine::Overlay overlay;
    engine::UiPainter painter;
    engine::drawStatusNotice(overlay, painter, {1280.0f, 720.0f}, "");
    EXPECT_TRUE(overlay.empty());
}

} // namespace
