// Three companions (a mate, a cub, a summoned animal) fight beside the cat among 50 hostile
// animals. BM_CompanionFrame steps the world with the companions thinking and the same world with
// them switched off, in turn; "companion_ms" is the difference a frame (their choices, moves,
// bites and what those bites set off). BM_CompanionThink times only the companions' own per-frame
// decisions, called directly.

#include "engine/physics/character_mover.h"
#include "fight_ground.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/player/ai_friend_c.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace engine;

constexpr int kHostiles = 50;
constexpr int kCompanions = 3;

void undying(game::StatusC& s) {
    s.maxHealth = s.health = 1 << 30;
    s.def = 1000;
}

struct Fight : bench::FightGround {
    std::vector<game::AIfriendC*> companions;

    explicit Fight(bool thinking) {
        const auto bite = bench::strikeVolume("Bite", "Player", false);
        const auto swipe = bench::strikeVolume("Swipe", "Enemy", false);

        auto& cat = world.createObject("Cat");
        cat.setTag("Player");
        cat.addComponent<CharacterMover>().setCenter({0, 1, 0});
        undying(cat.addComponent<game::StatusC>());

        // Hostiles in a ring of groups round the cat, as a valley fight has them.
        for (int i = 0; i < kHostiles; ++i) {
            const float angle = static_cast<float>(i) * 0.7f;
            const float radius = 6.0f + static_cast<float>(i % 10) * 3.0f;
            auto& a = world.createObject("Wolf");
            a.setActive(false);
            a.setTag("Enemy");
            a.transform().setPosition({std::cos(angle) * radius, 0.05f, std::sin(angle) * radius});
            a.addComponent<CharacterMover>().setCenter({0, 1, 0});
            undying(a.addComponent<game::StatusC>());
            a.addComponent<game::AIsetC>().bulletTemplate = swipe;
            a.setActive(true);
        }
        for (int i = 0; i < kCompanions; ++i) {
            auto& c = world.createObject("Companion");
            c.setActive(false);
            c.transform().setPosition({static_cast<float>(i) * 2.0f - 2.0f, 0.05f, -2.0f});
            c.addComponent<CharacterMover>().setCenter({0, 1, 0});
            undying(c.addComponent<game::StatusC>());
            auto& ai = c.addComponent<game::AIfriendC>();
            ai.master = cat.handle();
            ai.attackAnimation = {"Attack", "Attack2"};
            ai.attackTemplate = bite;
            ai.speed = 8.0f;
            c.setActive(true);
            companions.push_back(&ai);
        }
        // Into the fight first; then, unless they think, they stand where it left them.
        for (int i = 0; i < 120; ++i) {
            frame();
        }
        for (auto* ai : companions) {
            ai->setEnabled(thinking);
        }
    }
};

void BM_CompanionFrame(benchmark::State& state) {
    Fight fighting(true);
    Fight still(false);
    const auto [withCompanions, without] = bench::stepInTurn(state, fighting, still);
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = withCompanions / frames * 1e3;
    state.counters["companion_ms"] = std::max(0.0, withCompanions - without) / frames * 1e3;
    // How many were at a fight (running at or biting an enemy) when it ended.
    int engaged = 0;
    for (const auto* ai : fighting.companions) {
        using S = game::AIfriendC::AIStatef;
        engaged += ai->followState == S::Moving || ai->followState == S::Pausing;
    }
    state.counters["engaged"] = engaged;
}
BENCHMARK(BM_CompanionFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CompanionThink(benchmark::State& state) {
    // Switched off, the world does not call them; the benchmark does, once each a frame.
    Fight fight(false);
    double thinking = 0.0;
    for (auto _ : state) {
        const double t0 = bench::threadSeconds();
        for (auto* ai : fight.companions) {
            ai->update();
        }
        const double t1 = bench::threadSeconds();
        fight.frame();
        thinking += t1 - t0;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["companion_ai_ms"] = thinking / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_CompanionThink)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
