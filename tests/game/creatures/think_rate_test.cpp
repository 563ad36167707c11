#include "game/combat/combat_world.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/creatures/think_rate.h"
#include "game/creatures/weak_ai.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using game::AIsetC;
using game::StatusC;
using game::WeakAI;

namespace {

// An AI that only counts when it thinks and the time it is handed.
struct Thinker : Component {
    game::creatures::ThinkRate rate;
    float sense = 15.0f;
    int runs = 0;
    double covered = 0.0;
    std::vector<std::int64_t> ranOn;
    void update() override {
        if (rate.due(gameObject(), sense, false)) {
            ++runs;
            covered += rate.elapsed();
            ranOn.push_back(world().time().frameCount);
        }
    }
};

struct Pacing : testing::Test, CombatWorld {
    Pacing() : CombatWorld(true) {}
    GameObject& cat = animal("Cat", {0, 0, 0}, "Player");
};

TEST_F(Pacing, FarAnimalsThinkLessOftenButAreHandedAllTheTime) {
    struct Row {
        float distance;
        float sense;
        int runsIn40;
    };
    const Row rows[] = {
        {10.0f, 15.0f, 40}, {34.0f, 15.0f, 40},  {50.0f, 15.0f, 20}, {69.0f, 15.0f, 20},
        {71.0f, 15.0f, 10}, {300.0f, 15.0f, 10}, {50.0f, 60.0f, 40}, {100.0f, 60.0f, 20},
    };
    for (const Row& r : rows) {
        auto& o = object("Far", {0, 0, r.distance});
        auto& t = o.addComponent<Thinker>();
        t.sense = r.sense;
        frames(40);
        EXPECT_EQ(t.runs, r.runsIn40) << r.distance << " m, senses " << r.sense << " m";
        // Whatever its pace it is never more than its stride behind the clock.
        EXPECT_NEAR(t.covered, 40.0 * dt, 3.0 * dt + 1e-6) << r.distance;
        world.destroy(o);
        frame();
    }
}

TEST_F(Pacing, AFarHerdTakesTurnsSoEachFrameCostsTheSame) {
    std::vector<Thinker*> herd;
    for (int i = 0; i < 8; ++i) {
        herd.push_back(&object("Far", {static_cast<float>(i), 0, 200}).addComponent<Thinker>());
    }
    frames(4);
    for (int f = 0; f < 8; ++f) {
        int before = 0;
        for (auto* t : herd) {
            before += t->runs;
        }
        frame();
        int after = 0;
        for (auto* t : herd) {
            after += t->runs;
        }
        EXPECT_EQ(after - before, 2) << "frame " << f;
    }
}

TEST_F(Pacing, WithoutAnythingWatchingEveryAnimalThinksEveryFrame) {
    world.destroy(cat);
    frame();
    auto& t = object("Alone", {0, 0, 500}).addComponent<Thinker>();
    frames(12);
    EXPECT_EQ(t.runs, 12);
}

// A far hunter or prey reacts on the first frame the cat comes within its senses, whichever of
// its off frames that falls on.
TEST_F(Pacing, AFarAnimalReactsTheFrameTheCatComesNear) {
    auto& bear = animal("Bear", {0, 0, 0}, "Enemy");
    bear.addComponent<StatusC>();
    auto& hunter = bear.addComponent<AIsetC>();
    hunter.speed = 0.0f;
    auto& deer = animal("Deer", {3, 0, 0}, "Enemy");
    deer.addComponent<StatusC>();
    auto& prey = deer.addComponent<WeakAI>();
    prey.speed = 0.0f;
    for (int wait = 0; wait < 4; ++wait) {
        cat.transform().setPosition({0, 0, 300});
        frames(8 + wait);
        ASSERT_EQ(hunter.followState, AIsetC::AIState::Idle);
        ASSERT_FALSE(prey.RunningInRange);
        cat.transform().setPosition({1.5f, 0, 10});
        frame();
        EXPECT_EQ(hunter.followState, AIsetC::AIState::Moving) << "after " << wait;
        EXPECT_TRUE(prey.RunningInRange) << "after " << wait;
        // Back to rest for the next row.
        cat.transform().setPosition({0, 0, 300});
        seconds(5.0);
        hunter.followTarget = {};
        hunter.followState = AIsetC::AIState::Idle;
    }
}

// Dropped from a height far from the cat, an animal comes down as fast as one beside it (a few
// frames behind at most) and ends on the ground the same.
TEST_F(Pacing, AFarAnimalSettlesOnTheGroundAsSoonAsANearOne) {
    const auto drop = [&](float distance) {
        auto& bear = animal("Bear", {0, 4, distance}, "Enemy");
        bear.addComponent<StatusC>();
        bear.addComponent<AIsetC>().speed = 0.0f;
        std::pair<float, float> heights;
        seconds(0.1);
        heights.first = bear.transform().position().y;
        seconds(1.0);
        heights.second = bear.transform().position().y;
        world.destroy(bear);
        frame();
        return heights;
    };
    // Beside the cat but out of its senses: it only falls.
    const auto near = drop(25.0f);
    ASSERT_LT(near.first, 3.5f) << "it falls";
    for (const float distance : {50.0f, 150.0f}) {
        const auto far = drop(distance);
        EXPECT_NEAR(far.first, near.first, 0.61f) << distance << " m";
        EXPECT_NEAR(far.second, near.second, 0.02f) << distance << " m";
    }
}

} // namespace
