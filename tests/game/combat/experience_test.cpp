/*
 * Checks how experience points turn into levels in StatusC. The tests feed gainEXP an amount, or
 * let a GainEXPC object grant it, and read back the level, the leftover points and the next
 * threshold. They then follow a level-up outward, to the skills learned in SkillWindowC and to the
 * text and notice of the LevelBadge. Two tests use thresholds so low that levelling could run
 * away.
 */
#include "combat_world.h"
#include "engine/core/field_checks.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "game/combat/gain_exp_c.h"
#include "game/combat/player_records.h"
#include "game/combat/status_c.h"
#include "game/hud/level_badge.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using game::StatusC;

namespace {

// Members are built in this order after the CombatWorld base, so the world exists before the cat
// and the cat before its stats. Every test gets a new fixture, so no level carries over between
// tests.
struct Experience : testing::Test, CombatWorld {
    GameObject& cat = object("SnowLeopard", {0, 0, 0}, "Player");
    StatusC& stats = cat.addComponent<StatusC>();
};

// The threshold grows by a quarter with the fraction dropped: 125 gives 156 from 156.25, and 195
// gives 243 from 243.75. Health rises by 20, mana by 10 and status points by 5 a level.
TEST_F(Experience, EachLevelGrowsByTheFixedSteps) {
    struct Row {
        int level, maxExp, maxHealth, maxMana;
    };
    const Row growth[] = {{1, 100, 100, 100}, {2, 125, 120, 110}, {3, 156, 140, 120},
                          {4, 195, 160, 130}, {5, 243, 180, 140}, {6, 303, 200, 150}};
    for (const Row& r : growth) {
        EXPECT_EQ(stats.level, r.level);
        EXPECT_EQ(stats.maxExp, r.maxExp) << r.level;
        EXPECT_EQ(stats.maxHealth, r.maxHealth) << r.level;
        EXPECT_EQ(stats.maxMana, r.maxMana) << r.level;
        EXPECT_EQ(stats.statusPoint, 5 * (r.level - 1));
        // Paying exactly the current threshold from zero points gives one level and leaves nothing
        // over, so the next row starts clean.
        stats.gainEXP(stats.maxExp);
    }
}

TEST_F(Experience, GainsLevelUpAsOftenAsTheyReachTheThreshold) {
    struct Row {
        int exp, gain;
        int level, expAfter, maxExp;
    };
    const Row rows[] = {
        {90, 10, 2, 0, 125},    // exactly the threshold
        {0, 300, 3, 75, 156},   // 100 then 125 consumed
        {0, 0, 1, 0, 100},      // nothing
        {50, 0, 1, 50, 100},    // nothing
        {100, 0, 2, 0, 125},    // already at the threshold
        {0, 1000, 6, 181, 303}, // 100 + 125 + 156 + 195 + 243 consumed
    };
    for (const Row& r : rows) {
        // The same component serves all rows, so everything a level-up changes and a later check
        // reads is put back first.
        stats.level = 1;
        stats.maxExp = 100;
        stats.maxHealth = 100;
        stats.maxMana = 100;
        // Health and mana start well below their maximum so that a refill, or its absence, can be
        // seen.
        stats.health = 30;
        stats.mana = 5;
        stats.exp = r.exp;
        stats.gainEXP(r.gain);
        EXPECT_EQ(stats.level, r.level) << r.exp << "+" << r.gain;
        EXPECT_EQ(stats.exp, r.expAfter) << r.exp << "+" << r.gain;
        EXPECT_EQ(stats.maxExp, r.maxExp) << r.exp << "+" << r.gain;
        if (r.level > 1) {
            EXPECT_EQ(stats.health, stats.maxHealth) << "a level-up refills health";
            EXPECT_EQ(stats.mana, stats.maxMana) << "and mana";
        } else {
            EXPECT_EQ(stats.health, 30);
        }
    }
}

TEST_F(Experience, ALevelUpTeachesTheSkillsOfTheNewLevelOnceAndSaysSo) {
    auto& skills = cat.addComponent<game::SkillWindowC>();
    skills.skillListSlot = {0, 0, 0};
    // Pairs of level and skill number. The pair for level 2 appears twice, yet skill 5 must fill
    // only one slot; a slot holding 0 is free. Skill 7 lies beyond the end of skillNames, so its
    // message falls back to the number.
    skills.learnSkill = {{2, 5}, {3, 7}, {9, 8}, {2, 5}};
    skills.skillNames = {"", "", "", "", "", "Barrier Roar"};
    auto& panel = object("Notifier");
    panel.setActive(false);
    skills.announcePanel = panel.handle();
    LogCapture log;
    stats.gainEXP(100);
    EXPECT_EQ(skills.skillListSlot, (std::vector<int>{5, 0, 0}));
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(skills.announcement, "New skill learned: Barrier Roar");
    stats.gainEXP(125);
    EXPECT_EQ(skills.skillListSlot, (std::vector<int>{5, 7, 0}));
    EXPECT_TRUE(log.contains("New skill learned: Skill 7"));
    seconds(3.1);
    EXPECT_FALSE(panel.activeSelf());
    // A full list says so instead of overwriting a learned skill.
    skills.skillListSlot = {5, 7};
    skills.learnSkill.push_back({4, 11});
    // Pays the whole level 3 threshold to reach level 4, where skill 11 is due but no slot holds
    // 0.
    stats.gainEXP(stats.maxExp);
    EXPECT_EQ(skills.skillListSlot, (std::vector<int>{5, 7}));
    EXPECT_TRUE(log.contains("no free skill slot for skill 11"));
}

TEST_F(Experience, AnAnimalWithoutASkillWindowStillLevelsAndGrantsReachThePlayer) {
    auto& deer = object("Deer");
    auto& deerStats = deer.addComponent<StatusC>();
    // 130 points pay the first threshold of 100 and leave 30, short of the next 125.
    deerStats.gainEXP(130);
    EXPECT_EQ(deerStats.level, 2);
    auto& grant = object("Grant").addComponent<game::GainEXPC>();
    // The grant is given no player. One frame later it has found the cat and paid the points.
    grant.expGain = 40;
    frame();
    EXPECT_EQ(stats.exp, 40);
    EXPECT_EQ(grant.player.get(), &cat);
}

// A threshold of 0 would level up forever; a scene file asking for it gets 1, and says so.
TEST_F(Experience, AThresholdBelowOneFromAFileIsClampedAndLevellingEnds) {
    const TypeInfo* type = ComponentRegistry::instance().find("StatusC");
    ASSERT_NE(type, nullptr);
    const FieldInfo* maxExp = type->findField("maxExp");
    ASSERT_NE(maxExp, nullptr);
    LoadContext ctx;
    ctx.file = "Den.json";
    ctx.objectPath = "SnowLeopard";
    ctx.component = "StatusC";
    // The scope puts the field's name into the context, which the expected message quotes along
    // with the file, object and component.
    LoadContext::FieldScope scope(ctx, "maxExp");
    LogCapture log;
    const nlohmann::json zero = 0;
    maxExp->read(stats, zero, ctx);
    checkLoadedField(*maxExp, zero, stats, ctx);
    EXPECT_EQ(stats.maxExp, 1);
    EXPECT_TRUE(log.contains("Den.json: object 'SnowLeopard': component 'StatusC': field "
                             "'maxExp': 0 is out of range: at least 1; clamped"));
    // A quarter more than 1 truncates back to 1, so the threshold never grows and each of the ten
    // points buys a level: 1 + 10 = 11.
    stats.gainEXP(10);
    EXPECT_EQ(stats.level, 11);
}

// Level-ups used to call each other once per level: three million points over a threshold of 1
// ran three million calls deep. A threshold forced to 0 at run time ends the chain.
TEST_F(Experience, AHugeGainLevelsInALoopAndAZeroThresholdStops) {
    struct Row {
        int maxExp, gain;
        int level, expAfter;
    };
    // With a threshold of 1 every point is a level. From 100 the growing threshold stops the climb
    // at level 41 with 30270 points unspent. With 0 no level is gained and the points are kept.
    const Row rows[] = {
        {1, 3000000, 3000001, 0}, {100, 3000000, 41, 30270}, {0, 3000000, 1, 3000000}};
    for (const Row& r : rows) {
        stats.level = 1;
        stats.exp = 0;
        stats.maxExp = r.maxExp;
        stats.gainEXP(r.gain);
        EXPECT_EQ(stats.level, r.level) << r.maxExp;
        EXPECT_EQ(stats.exp, r.expAfter) << r.maxExp;
    }
}

// The player's level-ups reach the HUD: the badge's level, a notice for a while; another
// animal's do not.
TEST_F(Experience, ThePlayersLevelUpShowsOnTheBadge) {
    auto& badgeObject = object("LevelBadge");
    auto& label = badgeObject.addComponent<engine::Text>();
    auto& badge = badgeObject.addComponent<game::LevelBadge>();
    auto& notice = object("Notice");
    notice.transform().setParent(&badgeObject.transform());
    notice.setActive(false);
    badge.notice = notice.handle();
    auto& deer = object("Deer", {0, 0, 0}, "Enemy");
    // 500 points take the deer through three levels (100 + 125 + 156 = 381), so the notice staying
    // hidden is not for want of a level-up.
    deer.addComponent<StatusC>().gainEXP(500);
    EXPECT_FALSE(notice.activeSelf());
    stats.gainEXP(230); // 100 and 125: two levels at once
    EXPECT_EQ(label.text, "Lv 3");
    EXPECT_TRUE(notice.activeSelf());
    seconds(badge.noticeSeconds + 0.1);
    EXPECT_FALSE(notice.activeSelf());
}

} // namespace
