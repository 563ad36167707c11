// The player's HUD bars and the heal of potions and meals.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/player/new_health_bar_c.h"

#include <gtest/gtest.h>

namespace {

TEST(HealthBar, AFullBarIsTwoHundredAndASliverShowsEmpty) {
    const struct {
        int health;
        double fill;
    } cases[] = {{200, 1.0}, {100, 0.5}, {16, 0.08}, {15, 0.0}, {1, 0.0}, {0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(game::healthBarFill(c.health), c.fill) << c.health;
    }
}

struct Hud {
    engine::World world;
    engine::GameObject& cat = world.createObject("SnowLeopard");
    game::StatusC& stats = cat.addComponent<game::StatusC>();
    engine::Image& health = world.createObject("Health").addComponent<engine::Image>();
    game::NewHealthBarC& bars = cat.addComponent<game::NewHealthBarC>();

    Hud() {
        cat.setTag("Player");
        stats.maxHealth = 100;
        stats.health = 100;
        bars.health = health.handle<engine::Image>();
        world.step(0.1f);
    }
};

TEST(HealthBar, TheBarFollowsThePlayerTaggedAnimal) {
    Hud hud;
    EXPECT_EQ(hud.bars.player.get(), &hud.cat) << "found by its tag";
    EXPECT_FLOAT_EQ(hud.health.fillAmount, 0.5f) << "100 of 100 is half the bar";
    hud.stats.health = 15;
    hud.world.step(0.1f);
    EXPECT_FLOAT_EQ(hud.health.fillAmount, 0.0f);
    EXPECT_DOUBLE_EQ(hud.bars.healthChange, 0.0);
}

TEST(HealthBar, HealingStopsAtTheMaximum) {
    const struct {
        int health, amount, healed;
    } cases[] = {{90, 40, 100}, {50, 40, 90}, {59, 40, 99}, {60, 40, 100}, {100, 40, 100}};
    for (const auto& c : cases) {
        Hud hud;
        hud.stats.health = c.health;
        hud.bars.increaseHealth(c.amount);
        EXPECT_EQ(hud.stats.health, c.healed) << c.health << " + " << c.amount;
    }
}

TEST(HealthBar, OnlyPotionsHealOnContact) {
    const struct {
        const char* name;
        int healed;
    } cases[] = {{"PotionC", 90}, {"PotionC(Clone)", 90}, {"Potion", 50}, {"potionc", 50}};
    for (const auto& c : cases) {
        Hud hud;
        hud.stats.health = 50;
        auto& potion = hud.world.createObject(c.name).addComponent<engine::BoxCollider>();
        hud.bars.onTriggerEnter(potion);
        EXPECT_EQ(hud.stats.health, c.healed) << c.name;
        EXPECT_NE(hud.world.find(c.name), nullptr) << "the potion itself stays";
    }
}

TEST(HealthBar, WithoutAPlayerItSaysSoOnce) {
    engine::World world;
    engine::LogCapture log;
    world.createObject("Hud").addComponent<game::NewHealthBarC>();
    for (int i = 0; i < 5; ++i) {
        world.step(0.1f);
    }
    EXPECT_EQ(log.count("NewHealthBarC: no player"), 1u);
}

} // namespace
