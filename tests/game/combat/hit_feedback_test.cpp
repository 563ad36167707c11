/*
 * Checks what showHit does to the struck model and to time. A hit reddens the tint of the ModelRig
 * below the animal, and a kill also slows the world's time scale. Both effects must end by
 * themselves as frames pass.
 */
#include "combat_world.h"
#include "engine/render/model_rig.h"
#include "game/combat/hit_feedback.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(HitFeedback, AHitFlashesTheModelRedForAMomentOfRealTime) {
    combat_test::CombatWorld level;
    GameObject& wolf = level.object("Wolf");
    GameObject& model = level.world.createObject("Model", &wolf.transform());
    auto& rig = model.addComponent<ModelRig>();
    rig.setTint({0.5f, 1.0f, 1.0f, 1.0f});
    level.frame();
    game::showHit(wolf, false);
    game::showHit(wolf, false); // a second hit in the flash does not stack
    EXPECT_LT(rig.tint().g, 0.5f);
    EXPECT_NEAR(rig.tint().r, 0.5f, 1e-6f);
    level.world.time().timeScale = 0.3f; // a slow beat does not stretch it
    level.frames(10);
    level.world.time().timeScale = 1.0f;
    // Exact equality matters: had the second hit remembered the reddened tint as the original, the
    // model would stay red.
    EXPECT_EQ(rig.tint(), Vec4(0.5f, 1.0f, 1.0f, 1.0f));
}

TEST(HitFeedback, AKillSlowsGameTimeBrieflyButNeverUndoesAPause) {
    struct Case {
        float scaleBefore;
        float pauseDuring; // < 0: none
        float scaleAfter;
    };
    // In order: an undisturbed slow beat returns to 1, a pause set during the beat stays, and a
    // kill during a pause leaves the pause alone.
    const Case cases[] = {{1.0f, -1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        combat_test::CombatWorld level;
        GameObject& deer = level.object("Deer");
        level.frame();
        level.world.time().timeScale = c.scaleBefore;
        game::showHit(deer, true);
        EXPECT_EQ(level.world.time().timeScale, c.scaleBefore == 1.0f ? 0.3f : c.scaleBefore);
        if (c.pauseDuring >= 0.0f) {
            level.world.time().timeScale = c.pauseDuring;
        }
        level.frames(30);
        EXPECT_EQ(level.world.time().timeScale, c.scaleAfter) << c.scaleBefore;
    }
}

} // namespace
