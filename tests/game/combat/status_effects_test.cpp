/*
 * Covers the timed conditions and buffs that StatusC carries, and the objects that cause them.
 * Most tests apply a status by number or a buff by kind, let simulated time run, and check that
 * flags and bonuses appear and then clear. The rest go through AbnormalStatAttackC and
 * HealingSkillC, which decide whom to affect and then change the target's StatusC. A poison or a
 * barrier already running ignores a new one, so a test that repeats them has to wait for the
 * previous one to end.
 */
#include "combat_world.h"
#include "game/combat/abnormal_stat_attack_c.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/healing_skill_c.h"
#include "game/combat/status_c.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using game::StatusC;

namespace {

struct Effects : testing::Test, CombatWorld {
    GameObject& deer = object("Deer", {0, 0, 0}, "Enemy");
    StatusC& stats = deer.addComponent<StatusC>();
};

TEST_F(Effects, PoisonTicksTwoPercentEveryPointSevenSecondsAndNeverKills) {
    struct Row {
        int maxHealth, health;
        float duration;
        int after;
        bool takes;
    };
    // The duration acts as a count of ticks with its fraction dropped: 5.0 gives five ticks and
    // 0.9 gives none. The ticks are 0.7 seconds apart, so five are over after 3.5 seconds.
    const Row rows[] = {
        {100, 50, 5.0f, 40, true},  // five ticks of 2
        {100, 3, 5.0f, 1, true},    // floors at 1
        {40, 30, 5.0f, 30, true},   // 2 x 40 / 100 truncates to 0
        {100, 50, 0.9f, 50, false}, // no whole tick: nothing happens
    };
    for (const Row& r : rows) {
        stats.maxHealth = r.maxHealth;
        stats.health = r.health;
        stats.ApplyAbnormalStat(0, r.duration);
        EXPECT_EQ(stats.poison, r.takes) << r.health;
        seconds(0.68);
        EXPECT_EQ(stats.health, r.health) << "no tick before 0.7 s";
        seconds(0.04);
        if (r.takes && r.maxHealth == 100 && r.health == 50) {
            EXPECT_EQ(stats.health, 48);
            // A second poison while one runs changes nothing.
            stats.ApplyAbnormalStat(0, 20.0f);
        }
        // With the two waits above this makes 3.72 seconds, just past the fifth tick. Had the
        // second poison of 20 counted, the health would be lower and the flag still set.
        seconds(3.0);
        EXPECT_EQ(stats.health, r.after) << r.health;
        EXPECT_FALSE(stats.poison) << r.health;
    }
}

TEST_F(Effects, ResistanceDecidesWithAHundredSidedRoll) {
    for (int resist : {0, 50, 100, 150}) {
        stats.statusResist.silenceResist = resist;
        world.random().reseed(11);
        // A second generator with the same seed predicts each roll. The two stay in step only
        // while the status makes one draw per attempt and nothing else in the world draws.
        Random replay(11);
        int expected = 0;
        int took = 0;
        for (int i = 0; i < 100; ++i) {
            // The first condition keeps full resistance absolute: at 100 the limit would be 0, and
            // a roll of 0 would otherwise still pass.
            if (100 - resist >= 1 && replay.range(0, 100) <= 100 - resist) {
                ++expected;
            }
            stats.ApplyAbnormalStat(1, 0.0f);
            took += stats.silence;
            // A silence of zero duration ends within this frame, so each of the hundred attempts
            // starts without one.
            frame();
            ASSERT_FALSE(stats.silence);
        }
        EXPECT_EQ(took, expected) << resist;
        if (resist == 0) {
            EXPECT_EQ(took, 100);
        } else if (resist >= 100) {
            EXPECT_EQ(took, 0);
        } else {
            // Loose bounds around a half, independent of the prediction, in case the formula and
            // its copy here are wrong in the same way.
            EXPECT_GT(took, 35);
            EXPECT_LT(took, 70);
        }
    }
}

// Status 3 is the web and 2 the stun. Both set the one freeze flag, which does not count its
// causes, so the stun ending after 1 second clears it with about 2 seconds of web left.
TEST_F(Effects, StunAndWebShareFreezeAndTheFirstToEndClearsIt) {
    stats.ApplyAbnormalStat(3, 3.0f);
    stats.ApplyAbnormalStat(2, 1.0f);
    EXPECT_TRUE(stats.freeze);
    EXPECT_TRUE(stats.stun);
    EXPECT_TRUE(stats.web);
    seconds(1.1);
    EXPECT_FALSE(stats.stun);
    EXPECT_TRUE(stats.web);
    EXPECT_FALSE(stats.freeze) << "the stun ending lets a webbed animal act";
    seconds(2.0);
    EXPECT_FALSE(stats.web);
    // Unknown numbers do nothing.
    stats.ApplyAbnormalStat(7, 3.0f);
    stats.ApplyAbnormalStat(-1, 3.0f);
    EXPECT_FALSE(stats.freeze || stats.poison || stats.silence);
}

TEST_F(Effects, StatusEffectsShowOnTheAnimalAndGoWithTheStatus) {
    stats.stunEffect = tmpl("StunStars", {{"rotation", {0, 90, 0}}});
    stats.ApplyAbnormalStat(2, 1.0f);
    frame();
    // The effect hangs below the animal, keeps the rotation of its template and disappears when
    // the stun ends.
    auto* stars = world.find("StunStars(Clone)");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->transform().parent(), &deer.transform());
    EXPECT_NEAR(stars->transform().eulerAngles().y, 90.0f, 0.5f);
    seconds(1.1);
    EXPECT_EQ(world.find("StunStars(Clone)"), nullptr);
}

TEST_F(Effects, ABarrierIsNeitherRefreshedNorStacked) {
    stats.ApplyBuff(1, 5.5f, 20);
    EXPECT_TRUE(stats.barrier);
    EXPECT_EQ(stats.OnDamage(30, 0), "10");
    // Neither the larger amount nor the longer time is taken: the defence stays 20, and the
    // barrier ends at 5.5 seconds, not 20.
    stats.ApplyBuff(1, 20.0f, 50);
    EXPECT_EQ(stats.buffDef, 20);
    seconds(5.6);
    EXPECT_FALSE(stats.barrier);
    EXPECT_EQ(stats.buffDef, 0);
    EXPECT_EQ(stats.OnDamage(30, 0), "30");
    // Brave and faith act through the effective attack values.
    stats.atk = 10;
    stats.ApplyBuff(3, 1.0f, 7);
    stats.ApplyBuff(4, 1.0f, 4);
    // The base attack of 10 plus the buff of 7 gives 17; the magic attack has no base here, so it
    // shows the buff of 4 alone.
    EXPECT_EQ(stats.addAtk, 17);
    EXPECT_EQ(stats.addMatk, 4);
    seconds(1.1);
    EXPECT_EQ(stats.addAtk, 10);
    EXPECT_EQ(stats.addMatk, 0);
    // Kinds 0 and 5 lie just outside the known range of 1 to 4 and must change no bonus.
    stats.ApplyBuff(0, 1.0f, 9);
    stats.ApplyBuff(5, 1.0f, 9);
    EXPECT_EQ(stats.buffDef + stats.buffMdef + stats.buffAtk + stats.buffMatk, 0);
}

TEST_F(Effects, StatusAttacksAfflictOnlyTheOtherSideAndNeverCompanions) {
    auto& volume = object("Bite");
    auto& bullet = volume.addComponent<game::BulletStatusC>();
    auto& status = volume.addComponent<game::AbnormalStatAttackC>();
    status.inflictStatus = game::AbnormalStatAttackC::AbStat::Stun;
    status.statusDuration = 2.0f;
    // With an enemy as the shooter, another enemy and an ally are both spared, and only the
    // player's side can be stunned.
    bullet.shooterTag = "Enemy";
    frame();
    auto& mate = object("Mate", {}, "Ally");
    auto& mateStats = mate.addComponent<StatusC>();
    auto& cat = object("Cat", {}, "Player");
    auto& catStats = cat.addComponent<StatusC>();
    status.contact(mate);
    status.contact(deer);
    EXPECT_FALSE(mateStats.stun);
    EXPECT_FALSE(stats.stun);
    status.chance = 0;
    status.contact(cat);
    EXPECT_FALSE(catStats.stun);
    status.chance = 100;
    status.contact(cat);
    EXPECT_TRUE(catStats.stun);
    EXPECT_TRUE(catStats.freeze);
}

// Without its popup a heal still heals; the missing popup is said once for the skill, not at
// every cast.
TEST_F(Effects, AHealWithoutItsPopupHealsAndSaysSoOnce) {
    LogCapture log;
    for (int cast = 0; cast < 3; ++cast) {
        stats.maxHealth = 500;
        stats.health = 100;
        // Each cast is a new object, so the memory of having reported the popup must outlive the
        // skill object.
        auto& skill = object("QuietHeal");
        skill.setActive(false);
        auto& bullet = skill.addComponent<game::BulletStatusC>();
        skill.addComponent<game::HealingSkillC>().hpRestore = 40;
        // The caster is set while the skill is still inactive, because the healing goes to that
        // caster as soon as the skill starts.
        bullet.Setting(0, 0, "Player", &deer);
        skill.setActive(true);
        frame();
        EXPECT_GT(stats.health, 100);
    }
    EXPECT_EQ(log.count("QuietHeal: HealingSkillC: Popup is not assigned"), 1u);
    EXPECT_FALSE(log.contains("Cannot create a copy"));
}

TEST_F(Effects, AHealingSkillHealsItsCasterWithinTheSpreadAndGrantsItsBuff) {
    auto popup = tmpl("Popup", {{"components", {{{"type", "DamagePopupC"}}}}});
    struct Row {
        int restore;
        int variance;
        int low, high;
    };
    // The bounds follow the variance in percent: 100 with 10 heals between 90 and 109, and 40 with
    // 0 may lose one point to rounding. With nothing to restore the barrier is still granted.
    for (const Row r : {Row{0, 15, 0, 0}, Row{40, 0, 39, 40}, Row{100, 10, 90, 109}}) {
        stats.maxHealth = 500;
        stats.health = 100;
        auto& skill = object("Heal");
        skill.setActive(false);
        auto& bullet = skill.addComponent<game::BulletStatusC>();
        auto& heal = skill.addComponent<game::HealingSkillC>();
        heal.hpRestore = r.restore;
        heal.variance = r.variance;
        heal.Popup = popup;
        heal.buffs = game::HealingSkillC::buff::Barrier;
        heal.statusAmount = 15;
        heal.statusDuration = 1.0f;
        bullet.Setting(0, 0, "Player", &deer);
        skill.setActive(true);
        frame();
        const int healed = stats.health - 100;
        EXPECT_GE(healed, r.low) << r.restore;
        EXPECT_LE(healed, r.high) << r.restore;
        auto* shown = world.find("Popup(Clone)");
        if (r.restore == 0) {
            EXPECT_EQ(shown, nullptr) << "nothing healed, nothing shown";
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getComponent<game::DamagePopupC>()->damage, std::to_string(healed));
        }
        EXPECT_TRUE(stats.barrier);
        EXPECT_EQ(stats.buffDef, 15);
        EXPECT_EQ(world.find("Heal"), nullptr) << "the skill object removes itself";
        // Outlasts the one second barrier, since the next row's barrier would be ignored while
        // this one is running.
        seconds(1.2);
        EXPECT_FALSE(stats.barrier);
    }
}

} // namespace
