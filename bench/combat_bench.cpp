// A fight in the open: N animals (half prey, half hostile) round the player cat, which attacks
// without pause while the hostiles near it close in and strike. "ai" 1 runs the creature AI and the
// attack controller; 0 is the same world with them switched off, so the difference is what AI and
// combat cost a frame (physics, the clock and everything else are in both). "spacing" is the
// distance between neighbours: 12 is a valley like the level's (groups of a few animals), 3 packs
// every animal round the cat, the worst case, where each move sweeps against many neighbours.
// BM_AiCombat reports the AI and combat share directly, with its cost per animal.

#include "engine/physics/character_mover.h"
#include "fight_ground.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/creatures/weak_ai.h"
#include "game/player/attack_trigger_c.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

using namespace engine;

struct Arena : bench::FightGround {
    std::vector<Component*> thinking;

    Arena(int animals, bool ai, float spacing) {
        const auto bite = bench::strikeVolume("Bite", "Player", true);
        const auto swipe = bench::strikeVolume("Swipe", "Enemy", true);

        auto& cat = world.createObject("Cat");
        cat.setActive(false);
        cat.setTag("Player");
        cat.addComponent<CharacterMover>().setCenter({0, 1, 0});
        auto& catStats = cat.addComponent<game::StatusC>();
        // Neither side can win: the fight goes on for as long as the benchmark runs.
        catStats.maxHealth = catStats.health = 1 << 30;
        catStats.def = 1000;
        auto& point = world.createObject("AttackPoint", &cat.transform());
        point.transform().setLocalPosition({0, 0.8f, 1.4f});
        auto& attack = cat.addComponent<game::AttackTriggerC>();
        attack.attackPoint = point.handle();
        attack.attackTemplate = bite;
        attack.attackCombo = {"Attack", "Attack2", "Attack3"};
        attack.whileAttack = game::whileAtk::Immobile;
        cat.setActive(true);
        thinking.push_back(&attack);

        // A square of animals round the cat, two units apart, hostiles and prey alternating.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(animals))));
        for (int i = 0; i < animals; ++i) {
            const float x = (static_cast<float>(i % side) - side * 0.5f + 0.5f) * spacing;
            const float z = (static_cast<float>(i / side) - side * 0.5f + 0.5f) * spacing;
            auto& a = world.createObject(i % 2 ? "Deer" : "Wolf");
            a.setActive(false);
            a.setTag("Enemy");
            a.transform().setPosition({x, 0.05f, z});
            a.addComponent<CharacterMover>().setCenter({0, 1, 0});
            auto& s = a.addComponent<game::StatusC>();
            s.maxHealth = s.health = 1 << 30;
            s.def = 1000;
            if (i % 2) {
                auto& prey = a.addComponent<game::WeakAI>();
                prey.turnDelay = 2;
                thinking.push_back(&prey);
            } else {
                auto& hunter = a.addComponent<game::AIsetC>();
                hunter.bulletTemplate = swipe;
                thinking.push_back(&hunter);
            }
            a.setActive(true);
        }
        for (auto* c : thinking) {
            c->setEnabled(ai);
        }
        input.pressKey("Left Ctrl");
        for (int i = 0; i < 120; ++i) {
            frame();
        }
    }
};

void BM_CombatFrame(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), state.range(1) != 0,
                static_cast<float>(state.range(2)));
    for (auto _ : state) {
        arena.frame();
    }
    state.counters["objects"] = static_cast<double>(arena.world.objectCount());
}
BENCHMARK(BM_CombatFrame)
    ->ArgNames({"animals", "ai", "spacing"})
    ->ArgsProduct({{100, 200, 400, 800}, {0, 1}, {12, 3}})
    ->Unit(benchmark::kMillisecond);

// What AI and combat alone cost a frame: the same fight with and without them, stepped in turn so
// both see the same load on a shared machine, timed frame by frame in thread CPU time (setup is
// outside the timing).
// "ai_combat_ms" is the difference; "us_per_animal" stays flat when the cost grows linearly.
void BM_AiCombat(benchmark::State& state) {
    const int animals = static_cast<int>(state.range(0));
    const auto spacing = static_cast<float>(state.range(1));
    Arena fighting(animals, true, spacing);
    Arena still(animals, false, spacing);
    const auto [withAi, without] = bench::stepInTurn(state, fighting, still);
    const double frames = static_cast<double>(state.iterations());
    const double cost = std::max(0.0, withAi - without) / frames;
    state.counters["frame_ms"] = withAi / frames * 1e3;
    state.counters["ai_combat_ms"] = cost * 1e3;
    state.counters["us_per_animal"] = cost * 1e6 / animals;
    state.counters["objects"] = static_cast<double>(fighting.world.objectCount());
}
BENCHMARK(BM_AiCombat)
    ->ArgNames({"animals", "spacing"})
    ->ArgsProduct({{100, 200, 400, 800}, {12, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
