// The game's scenes in the build order its content folder gives.
#include "engine/content/build_order.h"

#include <gtest/gtest.h>

TEST(GameBuildOrder, ScenesSitAtTheGamesBuildIndices) {
    const engine::BuildOrder order = engine::readBuildOrder(PROWL_CONTENT_DIR);
    ASSERT_TRUE(order.error.empty()) << order.error;
    EXPECT_EQ(order.indexOf("MainMenu"), 0);
    EXPECT_EQ(order.indexOf("Loading"), 2);
    EXPECT_EQ(order.indexOf("MainScene"), 4);
    EXPECT_EQ(order.indexOf("CharacterSelect"), 6);
    EXPECT_EQ(order.scenes.size(), 7u);
}
