#include "engine/ui/widgets.h"
#include "game/quest/level_fixture.h"

#include <gtest/gtest.h>

namespace {

using quest_test::Level;

// The interface is hidden again by each later cutscene wait while the statement box is still
// open; the box must come back with its background, not as bare text over the valley.
TEST(StatementBox, ReopenedWhileOpenKeepsItsBackground) {
    for (int quest : {12, 14}) {
        Level level({{"Tutorial", 1}, {"Quest", quest}});
        level.frame();
        level.seconds(7.0);
        ASSERT_TRUE(level.shown("canvas/infoBox")) << quest;
        auto* image = level.at("canvas/infoBox").getComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->enabled()) << quest;
    }
}

} // namespace
