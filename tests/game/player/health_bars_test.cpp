// The player's HUD bars and the heal of potions and meals.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/player/health_bar_c.h"
#include "game/player/new_health_bar_c.h"

#include <gtest/gtest.h>

namespace {

TEST(HealthBar, AFullBarIsTwoHundredAndASliverShowsEmpty) {
    const struct {
        int health;
        // The fill is health over a fixed 200, so 16 gives 0.08. At 15 it would be 0.075, but from
        // there down the bar shows empty.
        double fill;
    } cases[] = {{200, 1.0}, {100, 0.5}, {16, 0.08}, {15, 0.0}, {1, 0.0}, {0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(game::healthBarFill(c.health), c.fill) << c.health;
    }
}

// The world comes first because the other members are created in it. The bar sits on the cat
// itself, and its image is assigned before the first step, which finds the player and fills the
// bar.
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
    // The animal's own maximum plays no part in the fill: 100 / 200 is 0.5 although the cat is at
    // full health.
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
        // Calls the contact handler directly, so no physics overlap has to be set up.
        hud.bars.onTriggerEnter(potion);
        EXPECT_EQ(hud.stats.health, c.healed) << c.name;
        EXPECT_NE(hud.world.find(c.name), nullptr) << "the potion itself stays";
    }
}

TEST(HealthBar, WithoutAPlayerItSaysSoOnce) {
    engine::World world;
    engine::LogCapture log;
    world.createObject("Hud").addComponent<game::NewHealthBarC>();
    // The player is still missing in each of the five steps, yet the message may appear just once.
    for (int i = 0; i < 5; ++i) {
        world.step(0.1f);
    }
    EXPECT_EQ(log.count("NewHealthBarC: no player"), 1u);
}

TEST(ImmediateHealthBar, BarsAreAPercentTimesTheMultiplierAndFiguresReadValueOverMaximum) {
    engine::World world;
    engine::GameObject& cat = world.createObject("Cat");
    cat.setTag("Player");
    auto& stats = cat.addComponent<game::StatusC>();
    auto& hud = world.createObject("Hud").addComponent<game::HealthBarC>();
    world.step(0.1f);
    EXPECT_EQ(hud.player.get(), &cat);
    // The width of a full bar, which is 1.6 for each percent.
    EXPECT_FLOAT_EQ(hud.hptext, 160.0f);
    const struct {
        int health, maxHealth, mana, maxMana, exp, maxExp;
        float hpWidth, mpWidth, expWidth;
        const char *hpText, *mpText;
    } cases[] = {
        {100, 100, 100, 100, 100, 100, 160, 160, 160, "100/100", "100/100"},
        {80, 100, 30, 120, 0, 100, 128, 40, 0, "80/100", "30/120"},
        {1, 3, 0, 0, 50, 200, 160.0f / 3, 0, 40, "1/3", "0/0"},
    };
    for (const auto& c : cases) {
        stats.health = c.health;
        stats.maxHealth = c.maxHealth;
        stats.mana = c.mana;
        stats.maxMana = c.maxMana;
        stats.exp = c.exp;
        stats.maxExp = c.maxExp;
        // The layout is worked out from the stats passed in, so no world step is needed between
        // the cases.
        const auto l = hud.layout(stats);
        EXPECT_FLOAT_EQ(l.hp.width, c.hpWidth) << c.hpText;
        EXPECT_FLOAT_EQ(l.mp.width, c.mpWidth) << c.mpText;
        EXPECT_FLOAT_EQ(l.exp.width, c.expWidth);
        EXPECT_EQ(l.hpText, c.hpText);
        EXPECT_EQ(l.mpText, c.mpText);
        EXPECT_EQ(l.hp.height, 19.0f);
        EXPECT_EQ(l.exp.height, 8.0f);
        EXPECT_EQ(l.frame, (engine::Rect{20, 20, 310, 115}));
    }
}

} // namespace
