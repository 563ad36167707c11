// The struck enemy's health panel: shown after each hit for its duration, one frame behind.
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/combat/status_c.h"

#include <gtest/gtest.h>

namespace {

// The world comes first because the other members are created in it. Each test builds its own
// panel, so no wait carries over.
struct EnemyPanel {
    engine::World world;
    engine::GameObject& panel = world.createObject("EnemyHealth");
    engine::Image& fill = world.createObject("Fill").addComponent<engine::Image>();
    engine::GameObject& wolf = world.createObject("Wolf");
    game::StatusC& stats = wolf.addComponent<game::StatusC>();
    game::ShowEnemyHealthC& bar =
        world.createObject("Player").addComponent<game::ShowEnemyHealthC>();

    // 90 of 120 health gives the fill of 0.75 expected later. The single step lets the bar hide
    // its panel before a test begins.
    EnemyPanel() {
        bar.healthCanvas = panel.handle();
        bar.barFiller = fill.handle<engine::Image>();
        stats.maxHealth = 120;
        stats.health = 90;
        world.step(0.25f);
    }
    // Advances in frames of a quarter second, so a wait of 0.25 is exactly one frame. The small
    // margin guards against an additional step from rounding.
    void seconds(float s) {
        for (float t = 0.0f; t < s - 1e-4f; t += 0.25f) {
            world.step(0.25f);
        }
    }
};

TEST(EnemyHealthPanel, ShowsAfterEachHitAndHidesSevenSecondsAfterTheLast) {
    EnemyPanel p;
    EXPECT_FALSE(p.panel.activeSelf()) << "hidden until something is struck";
    p.bar.GetHP(120, p.wolf, "Wolf");
    p.seconds(0.25f);
    EXPECT_TRUE(p.panel.activeSelf());
    EXPECT_FLOAT_EQ(p.fill.fillAmount, 0.75f) << "the health at the hit, never an empty flash";

    // 60 of 120 is a fill of 0.5, seen only on the second frame after the change.
    p.stats.health = 60;
    p.seconds(0.25f);
    EXPECT_FLOAT_EQ(p.fill.fillAmount, 0.75f) << "one frame behind";
    p.seconds(0.25f);
    EXPECT_FLOAT_EQ(p.fill.fillAmount, 0.5f);

    p.seconds(4.25f);
    p.bar.GetHP(120, p.wolf, "Wolf"); // a new hit 5 s after the first restarts the wait
    // This is 11.75 seconds after the first hit but only 6.75 after the second, so the panel is
    // visible only if the second hit restarted the seven seconds.
    p.seconds(6.75f);
    EXPECT_TRUE(p.panel.activeSelf());
    p.seconds(0.5f);
    EXPECT_FALSE(p.panel.activeSelf());
    p.seconds(2.0f);
    EXPECT_FALSE(p.panel.activeSelf()) << "stays hidden";
}

TEST(EnemyHealthPanel, AKilledEnemyShowsAnEmptyBar) {
    EnemyPanel p;
    p.bar.GetHP(120, p.wolf, "Wolf");
    p.seconds(0.25f);
    p.world.destroy(p.wolf); // gone at the end of the next frame, read on the one after
    // Three frames: one that removes the wolf, then two in which the bar can notice. The panel's
    // own seven seconds are far from over.
    p.seconds(0.75f);
    EXPECT_TRUE(p.panel.activeSelf());
    EXPECT_FLOAT_EQ(p.fill.fillAmount, 0.0f);
}

} // namespace
