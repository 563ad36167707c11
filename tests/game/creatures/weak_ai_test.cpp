#include "game/combat/combat_world.h"
#include "game/combat/status_c.h"
#include "game/creatures/weak_ai.h"

#include <gtest/gtest.h>
#include <set>

using namespace engine;
using combat_test::CombatWorld;
using game::StatusC;
using game::WeakAI;

namespace {

struct Prey : testing::Test, CombatWorld {
    GameObject& deer = animal("Deer", {0, 0, 0}, "Enemy");
    GameObject& model = world.createObject("Model", &deer.transform());
    StatusC& stats = deer.addComponent<StatusC>();
    WeakAI& ai = deer.addComponent<WeakAI>();

    Prey() : CombatWorld(true) { ai.mainModel = model.handle(); }

    // The cat stands `apart` units in front of the deer (centre to centre).
    GameObject& cat(float apart) { return animal("Cat", {0, 0, apart}, "Player"); }
};

TEST_F(Prey, BoltsWhenThePlayerReachesIntoItsSphereWhichGrowsOnceHurt) {
    struct Row {
        float apart;
        bool hurt;
        bool bolts;
    };
    // The cat's capsule is 0.5 wide: its surface is half a unit nearer than its centre.
    for (const Row r : {Row{14.0f, false, true}, Row{16.0f, false, false}, Row{110.0f, true, true},
                        Row{125.0f, true, false}}) {
        auto& c = cat(r.apart);
        stats.health = r.hurt ? 99 : 100;
        frames(2);
        EXPECT_EQ(ai.RunningInRange, r.bolts) << r.apart;
        EXPECT_EQ(ai.followState == WeakAI::AIState::Moving, r.bolts) << r.apart;
        EXPECT_EQ(ai.followTarget.get() == &c, r.bolts) << r.apart;
        world.destroy(c);
        seconds(4.5);
        ASSERT_FALSE(ai.RunningInRange);
        deer.transform().setPosition({0, 0, 0});
        frames(2);
    }
}

TEST_F(Prey, FleesStraightBackSixteenUnitsWithItsModelTurnedTheWayItRuns) {
    cat(10.0f);
    frame();
    ASSERT_TRUE(ai.RunningInRange);
    EXPECT_NEAR(model.transform().eulerAngles().y, 180.0f, 0.5f);
    const float start = deer.transform().position().z;
    seconds(2.0);
    EXPECT_NEAR(deer.transform().position().z - start, -8.0f, 0.2f);
    EXPECT_NEAR(deer.transform().forward().z, 1.0f, 1e-4f) << "the animal itself never turns";
    seconds(2.1);
    EXPECT_FALSE(ai.RunningInRange);
    EXPECT_EQ(ai.followState, WeakAI::AIState::Idle);
    EXPECT_NEAR(deer.transform().position().z - start, -16.0f, 0.25f);
    EXPECT_NEAR(std::abs(model.transform().eulerAngles().y), 0.0f, 0.5f);
    EXPECT_NEAR(deer.transform().position().x, 0.0f, 0.01f);
}

TEST_F(Prey, AnAnimalThatIsItsOwnModelStillRunsAwayFromTheCat) {
    ai.mainModel = deer.handle();
    model.setActive(false);
    cat(10.0f);
    frame();
    seconds(4.1);
    EXPECT_LT(deer.transform().position().z, -15.0f);
    EXPECT_NEAR(deer.transform().forward().z, 1.0f, 1e-3f) << "turned back when the flight ends";
}

TEST_F(Prey, AFlinchPushesItBackOneAndAFifthUnitsUnlessItIsStable) {
    frames(2);
    for (bool stable : {false, true}) {
        ai.stability = stable;
        const Vec3 from = deer.transform().position();
        ai.Flinch({1, 0, 0});
        EXPECT_EQ(ai.flinch, !stable);
        seconds(0.5);
        const float moved = from.z - deer.transform().position().z;
        EXPECT_NEAR(moved, stable ? 0.0f : 1.2f, 0.13f) << stable;
        EXPECT_NEAR(deer.transform().position().x, from.x, 0.01f) << "the hit's way is not used";
    }
}

TEST_F(Prey, AStunnedAnimalStillFleesAndFlinches) {
    stats.stun = stats.freeze = true;
    cat(10.0f);
    frame();
    EXPECT_TRUE(ai.RunningInRange);
    ai.Flinch({0, 0, 1});
    EXPECT_TRUE(ai.flinch);
}

TEST_F(Prey, ALateralFlightMayGoLeftOrRight) {
    ai.allowTurn = true;
    frames(2);
    std::set<int> angles;
    for (int i = 0; i < 30; ++i) {
        ai.randomDirection();
        angles.insert(ai.angle);
        const Vec3 d = ai.runDirection;
        if (ai.angle == 180) {
            EXPECT_EQ(d, Vec3(0, 0, -1));
        } else if (ai.angle == -90) {
            EXPECT_EQ(d, Vec3(-1, 0, 0));
        } else {
            EXPECT_EQ(d, Vec3(1, 0, 0));
        }
    }
    EXPECT_EQ(angles, (std::set<int>{-90, 90, 180}));
}

TEST_F(Prey, WithoutStatisticsItSaysSoAndStandsStill) {
    auto& rabbit = animal("Rabbit", {5, 0, 0}, "Enemy");
    rabbit.setActive(false);
    auto& lonely = rabbit.addComponent<WeakAI>();
    rabbit.setActive(true);
    cat(3.0f);
    frames(3);
    EXPECT_FALSE(lonely.enabled());
    EXPECT_FALSE(lonely.RunningInRange);
}

} // namespace
