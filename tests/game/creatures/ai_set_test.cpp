/*
 * Drives a single bear's AIsetC through chasing, striking, flinching, fleeing and skills, with a
 * cat tagged Player as its target. The fixture sets up the bear at the origin, and each test
 * places a cat, steps the world, then reads followState, the bear's health and the spawn times in
 * SpawnClock::made. Those times stand for strikes, since a strike spawns a clone of the Swipe
 * template. Components and templates are set while an animal is inactive, so that activation finds
 * them in place.
 */
#include "engine/core/log.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/combat_world.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/creatures/monster_skill_c.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using combat_test::SpawnClock;
using game::AIsetC;
using game::StatusC;

namespace {

// Construction order matters: the CombatWorld base comes first, then bear, stats and ai in the
// order they are declared, and the constructor body last. Moving bear below the other two would
// make them use it before it exists.
struct Hostile : testing::Test, CombatWorld {
    Hostile() : CombatWorld(true) {
        bear.setActive(false);
        ai.bulletTemplate = volume("Swipe", {{"shooterTag", "Enemy"}});
        bear.setActive(true);
    }

    GameObject& bear = animal("Bear", {0, 0, 0});
    StatusC& stats = bear.addComponent<StatusC>();
    AIsetC& ai = bear.addComponent<AIsetC>();

    GameObject& cat(Vec3 at) { return animal("Cat", at, "Player"); }
    // The list is static, so the count covers everything spawned since it was last cleared, not
    // just what the latest call did.
    std::size_t strikes() const { return SpawnClock::made.size(); }
};

TEST_F(Hostile, ChasesFromFourteenUnitsOnLevelGroundOrFromAfarOnceHurt) {
    struct Row {
        Vec3 at;
        bool hurt;
        bool chases;
    };
    // Height matters as well as distance: a cat at (0, 5, 10) is about 11.2 units away, inside
    // fourteen, yet it is ignored for being 5 units higher. Health of 50 out of 100 is what makes
    // the bear count as hurt.
    const Row rows[] = {
        {{0, 0, 14}, false, true},   {{0, 0, 16}, false, false}, {{0, 5, 10}, false, false},
        {{0, -5, 10}, false, false}, {{0, 0, 90}, true, true},
    };
    for (const Row& r : rows) {
        auto& c = cat(r.at);
        stats.health = r.hurt ? 50 : 100;
        ai.followState = AIsetC::AIState::Idle;
        // Hold the target where it is: only the state matters here.
        ai.speed = 0.0f;
        frames(2);
        EXPECT_EQ(ai.followState == AIsetC::AIState::Moving, r.chases) << r.at.y << " " << r.at.z;
        EXPECT_EQ(bear.tag(), "Enemy");
        world.destroy(c);
        // The old target is dropped and a frame run so that this row's cat cannot carry over into
        // the next one.
        ai.followTarget = {};
        frames(1);
    }
    // Hurt, it notices a target out to 118 units, but beyond lostSight the chase it starts is
    // given up on the next frame, and that restores its health.
    cat({0, 0, 110});
    stats.health = 50;
    ai.followState = AIsetC::AIState::Idle;
    frame();
    EXPECT_EQ(ai.followState, AIsetC::AIState::Moving);
    frame();
    EXPECT_EQ(ai.followState, AIsetC::AIState::Idle);
    EXPECT_EQ(stats.health, stats.maxHealth);
}

TEST_F(Hostile, StrikesAfterTheWindUpAndThenEveryPointEightSeconds) {
    cat({0, 0, 1.5f});
    frame();
    ASSERT_EQ(ai.followState, AIsetC::AIState::Moving);
    // The wind-up begins in the coming frame, whose time is one dt later than now. Strikes are
    // then due 0.3, 1.1 and 1.9 s after that, so 2.1 s holds three of them and the fourth, at 2.7
    // s, stays out.
    const double started = world.time().time + dt;
    frame();
    ASSERT_EQ(ai.followState, AIsetC::AIState::Pausing);
    ASSERT_TRUE(ai.attacking);
    seconds(2.1);
    ASSERT_EQ(strikes(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // A strike can fall only on a frame, so it may be up to one dt off its due time.
        EXPECT_NEAR(SpawnClock::made[i] - started, 0.3 + 0.8 * static_cast<double>(i), dt + 1e-6)
            << i;
    }
    auto* swipe = world.find("Swipe(Clone)");
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->getComponent<game::BulletStatusC>()->shooterTag, "Enemy");
    EXPECT_EQ(swipe->getComponent<game::BulletStatusC>()->shooter.get(), &bear);
}

TEST_F(Hostile, AFlinchDuringTheWindUpCancelsThatStrikeAndPushesItAway) {
    auto& c = cat({0, 0, 1.5f});
    frames(2);
    ASSERT_TRUE(ai.attacking);
    // Only a few frames pass, so the flinch falls inside the 0.3 s wind-up.
    frames(5);
    const Vec3 from = bear.transform().position();
    ai.Flinch({0, 0, 1});
    seconds(0.2);
    const float pushed = glm::length(bear.transform().position() - from);
    // A push of 1.2 units in 0.2 s averages 6 units a second. From about 1.5 units apart that
    // leaves roughly 2.7, which the next check confirms is away from the cat.
    EXPECT_NEAR(pushed, 1.2f, 0.15f);
    EXPECT_GT(glm::length(c.transform().position() - bear.transform().position()), 2.5f);
    EXPECT_EQ(ai.followState, AIsetC::AIState::Moving) << "back into the chase";
    // With the five frames and the 0.2 s above, this takes the clock past the moment the cancelled
    // strike was due.
    seconds(0.1);
    EXPECT_EQ(strikes(), 0u) << "the strike due at 0.3 s never came";
    EXPECT_FALSE(ai.attacking);
}

TEST_F(Hostile, GivesUpBeyondLostSightAndHealsFully) {
    auto& c = cat({0, 0, 14});
    frames(2);
    ASSERT_EQ(ai.followState, AIsetC::AIState::Moving);
    stats.health = 40;
    // With no speed the bear stays near the origin, so the cat's z is nearly the distance between
    // them: 99 keeps the chase going and 100.5 ends it.
    ai.speed = 0.0f;
    c.transform().setPosition({0, 0, 99});
    frames(2);
    EXPECT_EQ(ai.followState, AIsetC::AIState::Moving);
    c.transform().setPosition({0, 0, 100.5f});
    frames(1);
    EXPECT_EQ(ai.followState, AIsetC::AIState::Idle);
    EXPECT_EQ(stats.health, stats.maxHealth);
}

TEST_F(Hostile, InFleeModeItBacksAwayAndNeverStrikes) {
    ai.fleeModeOn = true;
    auto& c = cat({0, 0, 10});
    frames(2);
    const float before = glm::length(c.transform().position() - bear.transform().position());
    seconds(2.0);
    const float after = glm::length(c.transform().position() - bear.transform().position());
    // Backing off 8 units in 2 s means a speed of about 4 units a second.
    EXPECT_NEAR(after - before, 8.0f, 0.3f);
    EXPECT_EQ(strikes(), 0u);
    // At striking distance it only pauses.
    c.transform().setPosition(bear.transform().position() + Vec3(0, 0, 1.5f));
    seconds(2.0);
    EXPECT_EQ(strikes(), 0u);
}

TEST_F(Hostile, SkillsAreRefusedWhenSilencedStunnedCastingOrOutOfReach) {
    auto& c = cat({0, 0, 4.0f});
    frames(1);
    ai.speed = 0.0f;
    // A short approach distance keeps the cat, 4 units off, out of ordinary striking range, so any
    // strike counted here comes from the skill.
    ai.approachDistance = 0.5f;
    struct Row {
        const char* what;
        float apart;
        bool silence, stun, casting;
        bool casts;
    };
    // The reach passed to ActivateSkill is 4.5 and is exclusive: a target at 4.0 is hit, while one
    // at exactly 4.5 is refused.
    const Row rows[] = {
        {"in reach", 4.0f, false, false, false, true},
        {"at 4.5", 4.5f, false, false, false, false},
        {"silenced", 4.0f, true, false, false, false},
        {"stunned", 4.0f, false, true, false, false},
        {"already casting", 4.0f, false, false, true, false},
    };
    for (const Row& r : rows) {
        SpawnClock::made.clear();
        c.transform().setPosition(bear.transform().position() + Vec3(0, 0, r.apart));
        ai.followTarget = c.handle();
        stats.silence = r.silence;
        stats.freeze = r.stun;
        ai.castSkill = r.casting;
        ai.ActivateSkill({}, 0.5f, 1.5f, "Attack", 4.5f);
        // The stun is lifted before any time passes, so the refusal has to be decided inside the
        // call itself.
        stats.freeze = false;
        // A cast with a 0.5 s wind-up has struck by 0.6 s. The further 1.5 s goes past 0.5 + 1.5 =
        // 2.0 s, by when the bear must be free to move again.
        seconds(0.6);
        EXPECT_EQ(strikes(), r.casts ? 1u : 0u) << r.what;
        seconds(1.5);
        ai.castSkill = false;
        EXPECT_FALSE(ai.freeze) << r.what;
    }
}

TEST_F(Hostile, MonsterSkillsAreTriedEveryFewSecondsOnceStarted) {
    bear.setActive(false);
    auto& skills = bear.addComponent<game::MonsterSkillC>();
    skills.useSkill = true;
    skills.skillSet[0].castEffect = tmpl("Glow", nlohmann::json::object());
    bear.setActive(true);
    ai.speed = 0.0f;
    ai.approachDistance = 0.5f;
    cat({0, 0, 4.0f});
    // Skills start between 1.4 and 1.6 s after the cat appears. A cast must then be under way
    // within 2.1 s, showing its effect, and 0.6 s later it has struck and the effect is gone.
    seconds(1.4);
    EXPECT_FALSE(skills.begin);
    seconds(0.2);
    EXPECT_TRUE(skills.begin);
    seconds(2.1);
    EXPECT_TRUE(skills.onSkill);
    EXPECT_NE(world.find("Glow(Clone)"), nullptr);
    seconds(0.6);
    EXPECT_EQ(strikes(), 1u);
    EXPECT_EQ(world.find("Glow(Clone)"), nullptr);
    skills.skillSet.clear();
    LogCapture log;
    // Six seconds is long enough for another attempt, which must report the empty list instead of
    // indexing into it.
    seconds(6.0);
    EXPECT_TRUE(log.contains("skillSet is empty"));
}

TEST_F(Hostile, WithoutStatisticsItSaysSoAndStandsStill) {
    LogCapture log;
    auto& wolf = animal("Wolf", {30, 0, 0});
    wolf.setActive(false);
    auto& lonely = wolf.addComponent<AIsetC>();
    wolf.setActive(true);
    cat({30, 0, 4});
    frames(30);
    // The cat is 4 units away, near enough to be chased, so standing still shows that the
    // component switched itself off. The message must come once, not on each of the 30 frames.
    EXPECT_FALSE(lonely.enabled());
    EXPECT_EQ(log.count("Wolf: AIsetC: no StatusC; the animal stays still"), 1u);
    EXPECT_NEAR(wolf.transform().position().z, 0.0f, 1e-3f);
}

} // namespace
