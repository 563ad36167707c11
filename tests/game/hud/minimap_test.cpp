#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/hud/minimap_mark.h"

#include <gtest/gtest.h>

namespace {

TEST(MinimapMark, FollowsItsAnimalAcrossTheGroundAtItsOwnHeight) {
    engine::World world;
    engine::GameObject& deer = world.createObject("Deer");
    engine::GameObject& icon = world.createObject("DeerMark");
    icon.transform().setPosition({0, 40, 0});
    icon.addComponent<game::MinimapMark>().target = deer.handle();
    deer.transform().setPosition({3, 1, -7});
    world.step(0.1f);
    EXPECT_EQ(icon.transform().position(), engine::Vec3(3, 40, -7));

    world.destroy(deer);
    world.step(0.1f);
    world.step(0.1f);
    EXPECT_EQ(icon.transform().position(), engine::Vec3(3, 40, -7)) << "stays where it was last";
}

TEST(MinimapMark, WithoutAnAnimalItSaysSoAndStaysPut) {
    engine::World world;
    engine::LogCapture log;
    engine::GameObject& icon = world.createObject("Mark");
    icon.transform().setPosition({1, 40, 2});
    icon.addComponent<game::MinimapMark>();
    world.step(0.1f);
    EXPECT_TRUE(log.contains("Please give a target to minimap mark script"));
    EXPECT_EQ(icon.transform().position(), engine::Vec3(1, 40, 2));
}

TEST(MinimapItem, RemovingTheItemTakesItsIconWithIt) {
    engine::World world;
    engine::GameObject& deer = world.createObject("Deer");
    engine::GameObject& icon = world.createObject("icon");
    auto& item = deer.addComponent<game::MinimapItem>();
    item.icon = icon.handle();
    item.remove();
    world.step(0.1f);
    EXPECT_EQ(deer.getComponent<game::MinimapItem>(), nullptr);
    EXPECT_EQ(world.findIncludingHidden("icon"), nullptr);
    EXPECT_NE(world.findIncludingHidden("Deer"), nullptr) << "the animal itself stays";
}

} // namespace
