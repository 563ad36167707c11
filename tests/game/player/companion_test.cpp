/*
 * Places a companion beside the animal it follows and checks how it changes state, picks enemies,
 * bites, flinches and stops. The fixture fills the AI's fields while the mate is inactive, then
 * wakes it and steps once. Tests place animals, often force followState and set speed to 0 so that
 * distances stay as placed, then step the world and read the state. Each bite spawns a volume, and
 * the spawn times in SpawnClock::made give both the number of bites and their rhythm.
 */
#include "engine/core/log.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/combat_world.h"
#include "game/combat/status_c.h"
#include "game/player/ai_friend_c.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using combat_test::SpawnClock;
using game::AIfriendC;
using game::StatusC;
using State = AIfriendC::AIStatef;

namespace {

struct Companion : testing::Test, CombatWorld {
    GameObject& cat = animal("Cat", {0, 0, 0}, "Player");
    GameObject& mate = animal("Mate", {0, 0, 2});
    StatusC& stats = mate.addComponent<StatusC>();
    AIfriendC* ai = nullptr;

    // The AI pointer stays valid for the whole test because the mate is never destroyed; the cat
    // is, in one test.
    Companion() {
        // Fields are set before it wakes, as a scene file does.
        mate.setActive(false);
        ai = &mate.addComponent<AIfriendC>();
        ai->master = cat.handle();
        // Two clips make a series of two bites; continueAttack is checked against this count.
        ai->attackAnimation = {"Attack", "Attack2"};
        ai->attackTemplate = volume("Bite");
        mate.setActive(true);
        // One step lets the AI's startup work finish before a test changes its fields.
        frame();
    }

    GameObject& enemy(Vec3 at, const std::string& tag = "Enemy") { return animal("Wolf", at, tag); }
    // Counts every recorded spawn since the list was last cleared, so a test with several rounds
    // clears it first.
    std::size_t strikes() const { return SpawnClock::made.size(); }
};

// The fixture sets no tag, model or attack point for the AI, so the values checked here are what
// it fills in by itself.
TEST_F(Companion, StartsFollowingTaggedAllyWithASeriesAsLongAsItsClips) {
    EXPECT_EQ(mate.tag(), "Ally");
    EXPECT_EQ(ai->continueAttack, 2);
    EXPECT_EQ(ai->mainModel.get(), &mate);
    EXPECT_EQ(ai->attackPoint.get(), &mate);
}

TEST_F(Companion, ChangesStateByTheDistancesToItsMasterAndTheEnemy) {
    struct Row {
        const char* what;
        State from;
        Vec3 mateAt;
        bool withEnemy;
        Vec3 enemyAt;
        // When false the mate keeps its state, whether an enemy is close or the master is 30 away.
        bool following;
        State to;
    };
    // The cat stays at the origin, so mateAt.z is the distance to the master and the enemy's
    // distance is the difference in z. In the first row it is 12 - 2 = 10, which starts a chase;
    // in the third it is 18 - 2 = 16, which does not. The second row keeps the 10 but adds 5 of
    // height, and that alone rules the enemy out.
    const Row rows[] = {
        {"enemy inside detectRange", State::Idle, {0, 0, 2}, true, {0, 0, 12}, true, State::Moving},
        {"enemy inside detectRange but 5 higher",
         State::Idle,
         {0, 0, 2},
         true,
         {0, 5, 12},
         true,
         State::Idle},
        {"enemy beyond detectRange, master near",
         State::Idle,
         {0, 0, 2},
         true,
         {0, 0, 18},
         true,
         State::Idle},
        {"no enemy, master 8 away", State::Idle, {0, 0, 8}, false, {}, true, State::FollowMaster},
        {"chasing, master 23 away",
         State::Moving,
         {0, 0, 23},
         true,
         {0, 0, 30},
         true,
         State::FollowMaster},
        {"chasing, enemy beyond lostSight",
         State::Moving,
         {0, 0, 10},
         true,
         {0, 0, 110},
         true,
         State::Idle},
        {"pausing, master 15 away",
         State::Pausing,
         {0, 0, 15},
         true,
         {0, 0, 16},
         true,
         State::FollowMaster},
        {"pausing, enemy walked off",
         State::Pausing,
         {0, 0, 5},
         true,
         {0, 0, 10},
         true,
         State::Moving},
        {"following, master within 5",
         State::FollowMaster,
         {0, 0, 4},
         false,
         {},
         true,
         State::Idle},
        {"told to stay, enemy close", State::Idle, {0, 0, 2}, true, {0, 0, 6}, false, State::Idle},
        {"told to stay, master far",
         State::FollowMaster,
         {0, 0, 30},
         false,
         {},
         false,
         State::FollowMaster},
    };
    // All rows share one mate, so each round sets again whatever the previous one may have
    // changed.
    for (const Row& r : rows) {
        GameObject* wolf = r.withEnemy ? &enemy(r.enemyAt) : nullptr;
        mate.transform().setPosition(r.mateAt);
        ai->followState = r.from;
        // Drops the old target, so that the row's own wolf has to be found within the single frame
        // below.
        ai->followTarget = {};
        ai->allowFollowing = r.following;
        ai->speed = 0.0f; // only the state matters here
        stats.health = 40;
        frame();
        EXPECT_EQ(ai->followState, r.to) << r.what;
        // Giving up a chase restores full health; 40 was set above so that the refill shows.
        if (r.to == State::Idle && r.from == State::Moving) {
            EXPECT_EQ(stats.health, stats.maxHealth) << r.what;
        }
        // The wolf must be gone before the next row, or it would be a second enemy there. The
        // frame below lets the removal take effect.
        if (wolf) {
            world.destroy(*wolf);
        }
        frame();
    }
}

// From the mate at z = 2 the distances are 10 for far, 4 for both side enemies and 1 for the
// inactive one, which must be passed over although it is nearest.
TEST_F(Companion, ChoosesTheNearestEnemyTheFirstFoundOnATie) {
    auto& far = enemy({0, 0, 12});
    auto& first = enemy({4, 0, 2});
    enemy({-4, 0, 2});
    auto& shown = enemy({0, 0, 3});
    shown.setActive(false);
    frame();
    EXPECT_EQ(ai->followTarget.get(), &first);
    world.destroy(first);
    frames(2);
    ASSERT_NE(ai->followTarget.get(), nullptr);
    EXPECT_NE(ai->followTarget.get(), &far);
    // The second of the tied pair was not kept in a variable; its x of -4 identifies it.
    EXPECT_EQ(ai->followTarget.get()->transform().position().x, -4.0f);
}

TEST_F(Companion, BitesAfterTheCastBetweenTheDelaysAndAgainAfterTheRest) {
    ai->speed = 0.0f;
    enemy({0, 0, 4});
    ai->followState = State::Moving;
    // The clock as it will stand after the next step, the one in which the state turns to Pausing.
    const double started = world.time().time + dt;
    frame();
    ASSERT_EQ(ai->followState, State::Pausing);
    EXPECT_TRUE(ai->freeze);
    // Ends shortly after the third bite at 4.1 s and before a fourth could come at 4.1 + 0.8 + 0.5
    // = 5.4 s.
    seconds(4.3);
    ASSERT_EQ(strikes(), 3u);
    // Cast 0.5, then 0.8 + 0.5 to the second bite; after the series 0.8 + 1 of rest.
    const double expected[] = {0.5, 1.8, 4.1};
    for (std::size_t i = 0; i < 3; ++i) {
        // Bites can only fall on whole steps, hence a tolerance of two steps.
        EXPECT_NEAR(SpawnClock::made[i] - started, expected[i], 2 * dt + 1e-6) << i;
    }
}

// The mate itself is tagged "Ally", yet its bite carries the tag "Player", while shooter still
// points at the mate.
TEST_F(Companion, HitsCountForThePlayersSide) {
    stats.atk = 30;
    ai->speed = 0.0f;
    enemy({0, 0, 4});
    ai->followState = State::Moving;
    // Just past the 0.5 s cast, so the first bite has been spawned.
    seconds(0.6);
    auto* bite = world.find("Bite(Clone)");
    ASSERT_NE(bite, nullptr);
    auto* damage = bite->getComponent<game::BulletStatusC>();
    EXPECT_EQ(damage->shooterTag, "Player");
    EXPECT_EQ(damage->shooter.get(), &mate);
}

TEST_F(Companion, KnockBackCancelsTheBiteUnlessItStandsFirm) {
    struct Row {
        bool stability;
        std::size_t strikes;
    };
    for (const Row& r : {Row{false, 0u}, Row{true, 1u}}) {
        // The list outlives a round, and the previous one may have left a bite in it.
        SpawnClock::made.clear();
        ai->stability = r.stability;
        ai->speed = 0.0f;
        mate.transform().setPosition({0, 0, 2});
        auto& wolf = enemy({0, 0, 4});
        ai->followState = State::Moving;
        frame();
        ASSERT_EQ(ai->followState, State::Pausing);
        // 0.2 s is inside the 0.5 s cast. The 0.4 s after the blow then run past the moment the
        // bite was due, so its absence means it was cancelled and not merely late.
        seconds(0.2);
        ai->Flinch({0, 0, 1});
        EXPECT_EQ(ai->flinch, !r.stability);
        seconds(0.4);
        EXPECT_EQ(strikes(), r.strikes) << r.stability;
        world.destroy(wolf);
        // Lets the series and its rest run out, so that the second blow lands outside them.
        seconds(3.0);
        // Outside a series the blow pushes it back for 0.2 s at 5 units a second.
        const Vec3 before = mate.transform().position();
        ai->Flinch({0, 0, 1});
        seconds(0.3);
        const float pushed = glm::length(mate.transform().position() - before);
        EXPECT_NEAR(pushed, r.stability ? 0.0f : 1.0f, 0.15f) << r.stability;
    }
}

TEST_F(Companion, NeverBitesAnAnimalOfThePlayersSide) {
    ai->speed = 0.0f;
    // The friendly animal is set as target by hand. The mate still goes into Pausing, but in 3 s,
    // time enough for two bites, it makes none.
    auto& friendly = enemy({0, 0, 4}, "Player");
    ai->followTarget = friendly.handle();
    ai->followState = State::Moving;
    frame();
    EXPECT_EQ(ai->followState, State::Pausing);
    seconds(3.0);
    EXPECT_EQ(strikes(), 0u);
}

TEST_F(Companion, JumpsToAFarMasterOnlyOnce) {
    // Without walking speed, any change of place must be the jump.
    ai->speed = 0.0f;
    cat.transform().setPosition({0, 0, 43});
    frame();
    // The landing place is the master's position plus (7.2, 1, 0).
    EXPECT_NEAR(glm::length(mate.transform().position() - Vec3(7.2f, 1.0f, 43.0f)), 0.0f, 1e-3f);
    EXPECT_FALSE(ai->Matepos);
    // Now more than 50 units away again, but Matepos is used up and the mate stays behind.
    cat.transform().setPosition({0, 0, 100});
    frame();
    EXPECT_LT(mate.transform().position().z, 50.0f);
}

TEST_F(Companion, KeepsPaceWithAWalkingMasterAndSettlesWhenItStands) {
    // Faster than the master's 6, so the mate closes the gap and then has to match pace instead of
    // stopping and starting again.
    ai->speed = 8.5f;
    int changes = 0;
    State last = ai->followState;
    for (int i = 0; i < 150; ++i) {
        cat.transform().setPosition(cat.transform().position() + Vec3(0, 0, 6.0f * dt));
        frame();
        changes += ai->followState != last;
        last = ai->followState;
    }
    EXPECT_LE(changes, 2) << "no stop and go at the edge of the distance";
    EXPECT_EQ(ai->followState, State::FollowMaster);
    EXPECT_LT(glm::length(cat.transform().position() - mate.transform().position()), 5.5f);
    frames(10);
    EXPECT_EQ(ai->followState, State::Idle);
}

TEST_F(Companion, StopsAtItsReachAndNeverInsideTheAnimalItRunsAt) {
    struct Row {
        float approach;
        float speed;
        float enemyRadius;
    };
    // The last three rows ask for an approach shorter than the two radii together, and the fastest
    // covers the 12 units between the animals in 0.06 s, so a step could carry it past the
    // stopping point.
    const Row rows[] = {
        {3.0f, 4.0f, 0.5f}, {0.5f, 4.0f, 0.9f}, {0.2f, 60.0f, 0.9f}, {1.0f, 200.0f, 1.5f}};
    for (const Row& r : rows) {
        mate.transform().setPosition({0, 0, 2});
        auto& wolf = enemy({0, 0, 14});
        wolf.getComponent<CharacterMover>()->setRadius(r.enemyRadius);
        ai->approachDistance = r.approach;
        ai->speed = r.speed;
        ai->followState = State::Moving;
        // The smallest distance between centres at which the two bodies do not overlap.
        const float bodies = AIfriendC::bodyRadius(mate) + r.enemyRadius;
        float closest = 1e9f;
        // The limit of 200 steps turns a chase that never arrives into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 200 && ai->followState == State::Moving; ++i) {
            frame();
            closest = std::min(
                closest, glm::length(wolf.transform().position() - mate.transform().position()));
        }
        EXPECT_EQ(ai->followState, State::Pausing) << r.approach << " " << r.speed;
        EXPECT_GE(closest, bodies) << r.approach << " " << r.speed;
        // The larger of the two distances decides: with an approach of 3 it is the reach, with 0.2
        // against a radius of 0.9 it is the bodies.
        EXPECT_LE(closest, std::max(r.approach, bodies) + 0.2f) << r.approach << " " << r.speed;
        world.destroy(wolf);
        seconds(4.0);
    }
}

// The wolf is 6 units away, near enough to be chased. The cat is destroyed before any step, so the
// mate must ignore the wolf from the start, and 60 frames must still give one message.
TEST_F(Companion, WithItsMasterGoneItStandsIdleAndSaysSoOnce) {
    LogCapture log;
    enemy({0, 0, 8});
    const Vec3 before = mate.transform().position();
    world.destroy(cat);
    frames(60);
    EXPECT_EQ(log.count("Mate: its master is gone; it stands idle"), 1u);
    EXPECT_EQ(mate.transform().position(), before);
    EXPECT_EQ(strikes(), 0u);
}

TEST(CompanionStart, WithoutAMasterItSaysSo) {
    CombatWorld w;
    LogCapture log;
    auto& pet = w.animal("Pet", {0, 0, 0});
    pet.setActive(false);
    pet.addComponent<AIfriendC>();
    pet.setActive(true);
    // Ten frames give a second message time to appear, if there were one.
    w.frames(10);
    EXPECT_EQ(log.count("Please Assign It's Master first"), 1u);
    EXPECT_EQ(log.count("Pet: its master is gone"), 0u) << "one message for one fault";
}

} // namespace
