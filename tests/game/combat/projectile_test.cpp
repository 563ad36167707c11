/*
 * Flies real shots through the physics world and also calls damage volumes directly. A shot
 * carries BulletStatusC for its damage and BulletShotC for its flight; damage is rolled by Setting
 * and taken from the StatusC of whatever is struck. Since shots remove themselves, the tests hold
 * handles, which turn false once the object is gone.
 */
#include "combat_world.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_child_get_damage_c.h"
#include "game/combat/bullet_shot_c.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/damage_area_c.h"
#include "game/combat/status_c.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using game::StatusC;

namespace {

struct Projectiles : testing::Test, CombatWorld {
    Projectiles() : CombatWorld(true) {}

    // Built inactive and switched on last, so that the components start only when the collider,
    // the body and the bullet's fields are all in place.
    GameObject& shot(bool pierce = false) {
        auto& s = object("Shot", {0, 1, 0});
        s.setActive(false);
        s.addComponent<SphereCollider>().setTrigger(true);
        s.addComponent<Rigidbody>();
        auto& bullet = s.addComponent<game::BulletStatusC>();
        bullet.penetrate = pierce;
        bullet.hitEffect = tmpl("Burst", nlohmann::json::object());
        s.addComponent<game::BulletShotC>();
        s.setActive(true);
        return s;
    }
};

TEST_F(Projectiles, AShotFliesTwentyUnitsInItsSecondAndIsGone) {
    auto& s = shot();
    auto handle = s.handle();
    seconds(0.5);
    EXPECT_NEAR(s.transform().position().z, 10.0f, 0.45f);
    // The position is noted before each frame, as it cannot be read after the frame that removes
    // the shot. The time limit ends the loop if the shot never goes.
    float last = 0.0f;
    while (handle) {
        last = handle->transform().position().z;
        frame();
        ASSERT_LT(world.time().time, 1.2);
    }
    EXPECT_NEAR(last, 20.0f, 0.45f);
}

TEST_F(Projectiles, AWallBurstsEvenAPiercingShot) {
    for (bool pierce : {false, true}) {
        auto& wall = object("Wall", {0, 1, 6}, "Wall");
        wall.addComponent<BoxCollider>().setSize({10, 4, 1});
        auto handle = shot(pierce).handle();
        // In 0.4 seconds a free shot would be 8 units out, beyond the wall at 6, and still have
        // most of its second left. Its absence is therefore the wall's doing.
        seconds(0.4);
        EXPECT_FALSE(handle) << pierce;
        EXPECT_NE(world.find("Burst(Clone)"), nullptr) << pierce;
        // Wall and burst are both removed, or the second pass would find the burst of the first.
        world.destroy(wall);
        if (auto* burst = world.find("Burst(Clone)")) {
            world.destroy(*burst);
        }
        frame();
    }
}

TEST_F(Projectiles, AVolumeHitsAnAnimalThatEntersItAndTheAnimalFlinchesNoMore) {
    auto& deer = animal("Deer", {0, 0, 5}, "Enemy");
    auto& deerStats = deer.addComponent<StatusC>();
    deerStats.def = 0;
    auto& s = shot();
    s.getComponent<game::BulletStatusC>()->Setting(0, 0, "Player", nullptr);
    // Read before the flight, because the bullet is destroyed with its hit.
    const int rolled = s.getComponent<game::BulletStatusC>()->totalDamage;
    auto handle = s.handle();
    seconds(0.5);
    EXPECT_FALSE(handle) << "a non-piercing volume goes with its hit";
    EXPECT_EQ(deerStats.health, 100 - rolled);
}

TEST_F(Projectiles, AChildVolumeHitsWithItsMastersRoll) {
    auto& master = object("Claw");
    auto& masterBullet = master.addComponent<game::BulletStatusC>();
    auto& part = world.createObject("ClawTip", &master.transform());
    part.setActive(false);
    auto& own = part.addComponent<game::BulletStatusC>();
    own.AttackType = game::BulletStatusC::AtkType::Magic;
    part.addComponent<game::BulletChildGetDamageC>().master = master.handle();
    part.setActive(true);
    // The attacker hands the master its powers right after creating the whole attack.
    masterBullet.Setting(30, 0, "Enemy", nullptr);
    // The child is switched on before the master has its roll, so it can only take the values over
    // during this frame. It keeps its own attack type.
    frame();
    EXPECT_EQ(own.totalDamage, masterBullet.totalDamage);
    // The lowest possible roll is 85 percent of 40, which is 34.
    EXPECT_GE(own.totalDamage, (30 + 10) * 85 / 100);
    EXPECT_EQ(own.shooterTag, "Enemy");
    EXPECT_EQ(own.AttackType, game::BulletStatusC::AtkType::Magic);
}

TEST_F(Projectiles, ADamageAreaHurtsThePlayerOnEveryEntry) {
    auto& area = object("Thorns");
    auto& hazard = area.addComponent<game::DamageAreaC>();
    auto& cat = object("Cat", {}, "Player");
    auto& catStats = cat.addComponent<StatusC>();
    catStats.def = 10;
    // Each entry costs 40 health after defence, so two unblocked entries go from 100 to 60 to 20.
    // The dodge and the deer in between cost nothing.
    hazard.contact(cat);
    EXPECT_EQ(catStats.health, 60);
    catStats.dodge = true;
    hazard.contact(cat);
    EXPECT_EQ(catStats.health, 60);
    catStats.dodge = false;
    auto& deer = object("Deer", {}, "Enemy");
    auto& deerStats = deer.addComponent<StatusC>();
    hazard.contact(deer);
    EXPECT_EQ(deerStats.health, 100);
    hazard.contact(cat);
    EXPECT_EQ(catStats.health, 20);
}

} // namespace
