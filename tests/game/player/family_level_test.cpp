// The family as the level has it: who follows whom from quest 13 on, the leave/call button on
// the den's pop-up, and the summoning roar.
#include "../quest/level_fixture.h"
#include "game/combat/bullet_status_c.h"
#include "game/player/ai_friend_c.h"
#include "game/player/attack_trigger_c.h"
#include "game/player/home_pop_up.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using game::AIfriendC;
using quest_test::Level;

namespace {

// Measures in three dimensions, so a difference in height counts towards the limits as well.
float apart(engine::GameObject& a, engine::GameObject& b) {
    return glm::length(a.transform().position() - b.transform().position());
}

TEST(FamilyInTheLevel, FromQuestThirteenTheMateAndCubFollowTheCatWhereverItStarts) {
    struct Row {
        int quest;
        bool family;
    };
    // Quest 12 and 13 stand on either side of the change; 16 shows that the family stays active
    // later on.
    for (const Row& r : {Row{12, false}, Row{13, true}, Row{16, true}}) {
        SCOPED_TRACE(r.quest);
        Level level({{"Tutorial", 1}, {"Quest", r.quest}});
        ASSERT_TRUE(level.loaded);
        level.seconds(3.0);
        auto& cat = level.at("SnowLeopard");
        auto& mate = level.at("Mate");
        auto& cub = level.at("Cub1");
        EXPECT_EQ(mate.activeSelf(), r.family);
        // Before quest 13 the mate is inactive, so there is no following to check and the row ends
        // here.
        if (!r.family) {
            continue;
        }
        EXPECT_EQ(mate.getComponent<AIfriendC>()->master.get(), &cat);
        // The family forms a chain: the cub's master is the mate, and the mate's is the cat. That
        // is why the cub gets the wider limit below, 16 units from the cat against 12 for the
        // mate.
        EXPECT_EQ(cub.getComponent<AIfriendC>()->master.get(), &mate);
        EXPECT_LT(apart(mate, cat), 12.0f);
        EXPECT_LT(apart(cub, cat), 16.0f);
        EXPECT_EQ(mate.tag(), "Ally");
    }
}

TEST(FamilyInTheLevel, TheDenButtonMakesTheFamilyStayAndComeAgain) {
    Level level({{"Tutorial", 1}, {"Quest", 13}});
    level.seconds(1.0);
    auto& mate = *level.at("Mate").getComponent<AIfriendC>();
    auto& cub = *level.at("Cub1").getComponent<AIfriendC>();
    auto& button = *level.at("canvas/HomePopUp/LeaveCallButton").getComponent<engine::Button>();
    // One listener exactly: with none a click would do nothing, and with the toggle bound twice
    // one click would make the family stay and come again at once.
    ASSERT_EQ(button.onClick.size(), 1u);
    // The pop-up the den shows.
    level.at("canvas/HomePopUp").setActive(true);
    EXPECT_EQ(level.text("canvas/HomePopUp/LeaveCallButton"), "Leave");
    button.click();
    EXPECT_FALSE(mate.allowFollowing || cub.allowFollowing);
    EXPECT_EQ(level.text("canvas/HomePopUp/LeaveCallButton"), "Call");
    button.click();
    EXPECT_TRUE(mate.allowFollowing && cub.allowFollowing);
    EXPECT_EQ(level.text("canvas/HomePopUp/LeaveCallButton"), "Leave");
}

TEST(FamilyInTheLevel, AQuestIsWonEvenWhenTheCubFellInTheFight) {
    Level level({{"Tutorial", 1}, {"Quest", 13}});
    level.seconds(1.0);
    level.world().destroy(level.at("Cub1"));
    // Lets the world run a frame without the cub before the quest is won, so the win has to cope
    // with a family member that no longer exists.
    level.frame();
    level.qm().questSuccessfull();
    level.seconds(9.0);
    EXPECT_TRUE(level.visible("panels/successBox"));
}

TEST(FamilyInTheLevel, TheShadowLeopardsRoarCallsAWolfThatFightsForIt) {
    Level level({{"Tutorial", 1}, {"Quest", 13}});
    level.seconds(1.0);
    auto& caster = level.at("SnowLeopard");
    // The roar is the first skill of the shadow leopard, but the snow leopard is passed as its
    // shooter, so the wolf has to follow the shooter and not the owner of the skill list.
    const auto& skills =
        level.at("ShadowLeopard").getComponent<game::AttackTriggerC>()->skillTemplates;
    ASSERT_FALSE(skills.empty());
    for (int i = 0; i < 2; ++i) {
        auto* volume = level.world().instantiate(skills[0], caster.transform().position(),
                                                 caster.transform().rotation());
        ASSERT_NE(volume, nullptr);
        volume->getComponent<game::BulletStatusC>()->Setting(1, 1, "Player", &caster);
        level.frames(2);
    }
    int wolves = 0;
    for (auto* ally : level.world().findWithTag("Ally")) {
        auto* ai = ally->getComponent<AIfriendC>();
        // The name has to be checked too, because from quest 13 the mate is also tagged Ally and
        // has this cat as its master. A prefix is enough, as the instantiated wolf may carry a
        // suffix.
        if (ally->name().starts_with("CompanionWolf") && ai && ai->master.get() == &caster) {
            ++wolves;
            EXPECT_EQ(caster.getComponent<game::AttackTriggerC>()->pet.get(), ally);
        }
    }
    EXPECT_EQ(wolves, 1) << "the second call replaces the first wolf";
}

} // namespace

namespace {

// Quest 15 lies in the range where the family is active, and the eight seconds let the level
// settle before the night begins.
TEST(FamilyInTheLevel, OnTheCubsNightTheFamilyLiesDownBesideTheSleepingCat) {
    Level level({{"Tutorial", 1}, {"Quest", 15}});
    level.seconds(8.0);
    auto& cat = level.at("SnowLeopard");
    auto& mate = level.at("Mate");
    ASSERT_TRUE(mate.activeInHierarchy());
    level.world().findObjectOfType<game::HomePopUp>()->SleepWakeUp();
    level.seconds(1.0);
    EXPECT_FALSE(mate.getComponent<AIfriendC>()->allowFollowing);
    // Much tighter than the 12 units allowed while following: lying beside the cat means within
    // 2.5 units, with following switched off.
    EXPECT_LT(apart(mate, cat), 2.5f);
    EXPECT_LT(apart(level.at("Cub1"), cat), 2.5f);
}

} // namespace
